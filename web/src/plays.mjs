// The Plays and Wet knobs beside the options. Plays sets how often the selected blocks
// play: a click opens its pop-up (a share on "Rand", times of every n on "Inc"); the wheel
// and arrow keys step. Wet sets how much of the selected filter blocks is heard: a click
// steps down, a drag, the wheel or the arrow keys move in tens.
import { editEach } from './blockkinds.mjs';
import { closePopup, openPopup, popupOpen } from './popup.mjs';

const SHARE_PICKS = ['100', '75', '50', '25'];
const TIMES_PICKS = ['1/2', '2/2', '1/4', '4/4'];
const WET_CLICKS = [75, 50, 25];
const WET_DRAG_START = 6; // px before a press on Wet becomes a drag
const WET_DRAG_STEP = 8; // px of (right - up) movement per step of 10

/** The knob's face: a dial, the value and the caption. */
function face(el, caption) {
    el.tabIndex = 0;
    el.classList.add('mini-knob');
    el.innerHTML = `<div class="dial"></div><div class="words"><div class="value"></div><div class="label">${caption}</div></div>`;
    return { dial: el.querySelector('.dial'), value: el.querySelector('.value') };
}

/** Up (+1) or down (-1) from a wheel turn or an arrow key; 0 for other keys. */
function direction(event) {
    if (event.type === 'wheel') return event.deltaY < 0 ? 1 : event.deltaY > 0 ? -1 : 0;
    return { ArrowUp: 1, ArrowRight: 1, ArrowDown: -1, ArrowLeft: -1 }[event.key] || 0;
}

/** How much of the time a chance plays, 0..1, for the dial. */
function chanceShare(chance) {
    if (chance <= 100) return chance / 100;
    const count = chance >> 16;
    let set = 0;
    for (let k = 0; k < count; ++k) if (chance & (1 << k)) ++set;
    return set / count;
}

export function createPlays(page) {
    const { model } = page;
    const el = document.getElementById('plays');
    const { dial, value } = face(el, 'Plays');
    el.title = 'How often the selected blocks play: click to type it, or turn it';
    let selected = [];
    let typing = null; // while the pop-up is open: {before, text, chance}

    /** The text with every selected block playing `chance`. */
    const withChance = (text, chance) => editEach(model, text, selected, (t, index) => model.setChance(t, index, chance));
    const setChance = (chance) => page.setPattern(withChance(page.shownText(), chance));

    function step(event) {
        const d = direction(event);
        if (!d || selected.length === 0) return;
        event.preventDefault();
        event.stopPropagation();
        const next = model.stepChance(selected[0].chance, d > 0);
        if (next !== selected[0].chance || selected.some((b) => b.chance !== next)) setChance(next);
    }

    function openPop() {
        const before = page.shownText();
        const old = selected[0].chance;
        typing = { before, text: before, chance: old };
        const pop = document.createElement('div');
        pop.id = 'playsPop';
        pop.innerHTML = `<div class="pop-tabs"><button data-tab="rand">Rand</button><button data-tab="inc">Inc</button></div>
            <input class="pop-field" spellcheck="false" autocomplete="off"><div class="pop-picks"></div><div class="pop-note"></div>`;
        const input = pop.querySelector('input');
        const picks = pop.querySelector('.pop-picks');
        const note = pop.querySelector('.pop-note');
        let tab = old > 100 ? 'inc' : 'rand';
        const showTab = () => {
            for (const b of pop.querySelectorAll('.pop-tabs button')) b.classList.toggle('on', b.dataset.tab === tab);
            input.placeholder = tab === 'inc' ? '1,3/4' : '50%';
            note.textContent = tab === 'inc' ? 'Which times of every n: 2/4, 1,3/4 or 4/4' : 'A share of the times: 50, 50% or always';
            picks.replaceChildren(
                ...(tab === 'inc' ? TIMES_PICKS : SHARE_PICKS).map((text) => {
                    const b = document.createElement('button');
                    b.textContent = tab === 'inc' ? text : `${text}%`;
                    b.addEventListener('click', () => {
                        input.value = text;
                        typed();
                        closePopup('keep');
                    });
                    return b;
                }),
            );
        };
        /**
         * What is typed applies as it is typed: heard and shown at once, sent as one change when
         * the pop-up closes. A text that does not read is marked and left.
         */
        const typed = () => {
            const chance = model.typedChance(input.value, tab === 'inc', old);
            input.classList.toggle('bad', chance === 0 && input.value.trim() !== '');
            if (chance === 0) return;
            typing.chance = chance;
            typing.text = withChance(before, chance);
            page.audition(typing.text === before ? '' : typing.text);
            show(chance);
        };
        for (const b of pop.querySelectorAll('.pop-tabs button'))
            b.addEventListener('click', () => {
                tab = b.dataset.tab;
                input.value = '';
                input.classList.remove('bad');
                showTab();
                input.focus();
            });
        input.addEventListener('input', typed);
        input.addEventListener('keydown', (event) => {
            event.stopPropagation();
            if (event.key === 'Enter') closePopup('keep');
            else if (event.key === 'Escape') closePopup('restore');
        });
        showTab();
        input.value = model.chanceTypedText(old);
        openPopup(el, pop, page.stageScale(), (how) => {
            const { text } = typing;
            typing = null;
            if (text !== before) page.audition('');
            if (how === 'keep' && text !== before && page.shownText() === before) page.setPattern(text);
            else page.render();
        });
        input.focus();
        input.select();
    }

    el.addEventListener('click', () => {
        if (selected.length === 0) return;
        if (popupOpen() && document.getElementById('playsPop')) closePopup('keep');
        else openPop();
    });
    el.addEventListener('wheel', step, { passive: false });
    el.addEventListener('keydown', (event) => {
        if (event.key === 'Enter' && selected.length) openPop();
        else step(event);
    });

    function show(chance) {
        value.textContent = chance === null ? '—' : model.chanceLabel(chance);
        dial.style.setProperty('--p', chance === null ? 0 : chanceShare(chance));
    }

    return {
        render(current) {
            if (typing) return; // the pop-up shows what is typed until it closes
            selected = current;
            el.classList.toggle('off', selected.length === 0);
            show(selected.length ? selected[0].chance : null);
        },
    };
}

/** The wet value `steps` tens away: from a value between, to the next multiple of 10 that way. */
export function stepWet(wet, steps) {
    if (steps === 0) return wet;
    const first = steps > 0 ? Math.floor(wet / 10) * 10 + 10 : Math.ceil(wet / 10) * 10 - 10;
    return Math.max(10, Math.min(100, Math.round(first + (steps - Math.sign(steps)) * 10)));
}

export function createWet(page) {
    const { model } = page;
    const el = document.getElementById('wet');
    const { dial, value } = face(el, 'Wet');
    el.title = 'How much of the selected filter blocks is heard: click to step, drag or turn it';
    let filters = [];
    let drag = null;

    const withWet = (wet) => editEach(model, page.shownText(), filters, (text, index) => model.setWet(text, index, wet));
    const show = (wet) => {
        value.textContent = `${wet}%`;
        dial.style.setProperty('--p', wet / 100);
    };

    el.addEventListener('pointerdown', (event) => {
        if (filters.length === 0 || event.button !== 0) return;
        drag = { x: event.clientX, y: event.clientY, wet: filters[0].wet, moved: false, text: null };
        el.setPointerCapture(event.pointerId);
    });
    el.addEventListener('pointermove', (event) => {
        if (!drag) return;
        const scale = page.stageScale();
        const along = (event.clientX - drag.x - (event.clientY - drag.y)) / scale;
        if (!drag.moved && Math.abs(event.clientX - drag.x) / scale + Math.abs(event.clientY - drag.y) / scale < WET_DRAG_START) return;
        drag.moved = true;
        const wet = stepWet(drag.wet, Math.trunc(along / WET_DRAG_STEP));
        drag.text = withWet(wet);
        show(wet);
        page.audition(drag.text);
    });
    const end = () => {
        if (!drag) return;
        const { moved, text, wet } = drag;
        drag = null;
        if (!moved) {
            // A click steps down through 75, 50 and 25, then back to 100.
            page.setPattern(withWet(WET_CLICKS.find((w) => w < wet) ?? 100));
            return;
        }
        page.audition('');
        if (text && text !== page.shownText()) page.setPattern(text);
        else page.render();
    };
    el.addEventListener('pointerup', end);
    el.addEventListener('lostpointercapture', end);
    const step = (event) => {
        const d = direction(event);
        if (!d || filters.length === 0) return;
        event.preventDefault();
        event.stopPropagation();
        const wet = stepWet(filters[0].wet, d);
        page.setPattern(withWet(wet));
    };
    el.addEventListener('wheel', step, { passive: false });
    el.addEventListener('keydown', step);

    return {
        render(selected) {
            if (drag && drag.moved) return; // the drag shows its own value until it ends
            filters = selected.filter((b) => b.lane === 2);
            const on = filters.length > 0;
            el.classList.toggle('off', !on);
            if (on) show(filters[0].wet);
            else {
                value.textContent = '—';
                dial.style.setProperty('--p', 0);
            }
        },
    };
}
