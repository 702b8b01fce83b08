// The header: twelve slot buttons with miniatures, Preview, Chain, Undo, Redo, Settings.
import { drawMiniature } from './colours.mjs';

export function createHeader(page) {
    const { model, cat } = page;
    const $ = (id) => document.getElementById(id);
    const slots = [];
    for (let i = 0; i < cat.slots; ++i) {
        const b = document.createElement('button');
        b.dataset.slot = String(i);
        const number = document.createElement('span');
        number.textContent = String(i + 1);
        const mini = document.createElement('canvas');
        b.append(number, mini);
        b.addEventListener('click', () => page.showSlot(i));
        slots.push({ button: b, mini, drawn: null });
    }
    $('slots').replaceChildren(...slots.map((s) => s.button));
    $('previewButton').addEventListener('click', () => page.backend.setPreview(!page.S().preview));
    $('undo').addEventListener('click', () => page.undo());
    $('redo').addEventListener('click', () => page.redo());
    $('chainButton').addEventListener('click', () => page.chain.toggle());
    $('settingsButton').addEventListener('click', () => page.settings.toggle());

    return {
        render() {
            const S = page.S();
            slots.forEach((slot, i) => {
                slot.button.classList.toggle('on', i === S.slot);
                const text = S.slots[i].split(';')[0];
                if (slot.drawn !== text) {
                    drawMiniature(slot.mini, model.parse(text), cat, page.tokens);
                    slot.drawn = text;
                }
            });
            $('undo').disabled = !S.canUndo;
            $('redo').disabled = !S.canRedo;
            $('previewButton').firstChild.textContent = S.preview ? 'Playing' : 'Preview';
            $('previewButton').classList.toggle('on', S.preview);
            $('settingsButton').classList.toggle('on', page.settings.open());
        },
    };
}
