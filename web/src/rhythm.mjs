// Repeat's rhythms: the "Rhythm" pop-up where a rhythm is typed ("3 3 2": lengths in
// 16ths) or picked from the catalog's, and kept among the user's rhythms.
import { closePopup, openPopup, shake } from './popup.mjs';

/** The rhythm a Repeat block plays, when its curve is one a known or the tool's rhythm draws; else null. */
export function rhythmOf(page, block) {
    if (block.mode !== 'custom' || !block.curve) return null;
    const { model, cat, tool } = page;
    const beats = (block.length / (cat.steps * cat.ticksPerStep)) * model.parse(page.shownText()).beats;
    const candidates = [tool.rhythm, ...(page.backend.library.rhythms || []).map((r) => r.text), ...cat.rhythms.map((r) => r.text)];
    for (const r of candidates) {
        const text = r && model.rhythmText(r);
        if (text && model.rhythmCurve(text, beats) === block.curve) return text;
    }
    return null;
}

/** Opens the pop-up over `anchor`; `pick(rhythm)` gets the accepted rhythm text. */
export function openRhythm(page, anchor, current, pick) {
    const { model, cat } = page;
    const el = document.createElement('div');
    el.id = 'rhythmPop';
    el.innerHTML = `<div class="pop-title">Rhythm</div>
        <div class="pop-row"><input class="pop-field" spellcheck="false" autocomplete="off" placeholder="3 3 2"><button class="apply">Apply</button><button class="keep" title="Keep it among your rhythms">Save</button></div>
        <div class="pop-note">Lengths in 16ths, up to 32 each: 3 3 2</div><div class="pop-picks"></div>`;
    const input = el.querySelector('input');
    input.value = current || '';
    const accepted = () => {
        const text = model.rhythmText(input.value);
        if (!text) shake(input);
        return text;
    };
    const apply = () => {
        const text = accepted();
        if (!text) return;
        closePopup();
        pick(text);
    };
    el.querySelector('.apply').addEventListener('click', apply);
    el.querySelector('.keep').addEventListener('click', () => {
        const text = accepted();
        if (!text) return;
        closePopup();
        page.libraryCall('save', 'rhythms', text, text, '');
        pick(text);
    });
    input.addEventListener('keydown', (event) => {
        event.stopPropagation();
        if (event.key === 'Enter') apply();
        else if (event.key === 'Escape') closePopup();
    });
    const picks = el.querySelector('.pop-picks');
    for (const r of cat.rhythms) {
        const b = document.createElement('button');
        b.textContent = r.name;
        const lengths = document.createElement('span');
        lengths.className = 'muted';
        lengths.textContent = r.text;
        b.append(lengths);
        b.classList.toggle('on', model.rhythmText(r.text) === current);
        b.addEventListener('click', () => {
            closePopup();
            pick(model.rhythmText(r.text));
        });
        picks.append(b);
    }
    openPopup(anchor, el, page.stageScale());
    input.focus();
    input.select();
}
