// Keyboard shortcuts outside text fields.
import { closeMenu, menuOpen } from './menu.mjs';
import { closePicker, pickerOpen } from './picker.mjs';
import { closePopup, popupOpen } from './popup.mjs';

export function installKeys(page) {
    const { model, cat } = page;
    const TICKS = cat.steps * cat.ticksPerStep;

    /** Escape closes the innermost open thing. */
    function escape() {
        if (page.G) return page.grid.cancel();
        if (menuOpen()) return closeMenu();
        if (pickerOpen()) return closePicker();
        if (popupOpen()) return closePopup('restore');
        if (page.namePrompt.isOpen()) return page.namePrompt.close();
        if (page.settings.open()) return page.settings.toggle(false);
        if (page.presets.open()) return page.presets.toggle(false);
        if (page.chain.open()) return page.chain.toggle(false);
        if (page.saved.stamping()) return page.saved.stopStamping();
        if (page.shape && page.shape.escape()) return;
        if (page.ui.sel) {
            page.store.update('view', { sel: null });
            page.render();
        }
    }

    function withSelection(action) {
        const sel = page.ui.sel;
        if (!sel) return;
        const text = page.shownText();
        action(text, sel);
    }

    const remove = () => page.actions.deleteSelection();
    const copy = () => withSelection((text, sel) => page.store.update('view', { snippet: model.lift(text, sel.start, sel.end, sel.lanes) }));
    /** A snippet lands at the step under the pointer, else right after the selection, else at the start. */
    function paste(snippet = page.ui.snippet, atPointer = true) {
        if (!snippet) return;
        const span = model.parseSnippet(snippet).span || 0;
        const sel = page.ui.sel;
        const hover = atPointer ? page.ui.hoverTick : null;
        const at = hover !== null && hover !== undefined ? hover : sel && sel.end + span <= TICKS ? sel.end : 0;
        page.store.update('view', { sel: { start: at, end: at + span, lanes: sel ? sel.lanes : 7 } });
        page.setPattern(model.stamp(page.shownText(), snippet, at));
    }

    addEventListener('keydown', (event) => {
        const target = event.target;
        if (target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement) {
            if (event.key === 'Escape') target.blur();
            return;
        }
        const mod = event.ctrlKey || event.metaKey;
        const key = event.key.toLowerCase();
        if (page.namePrompt.isOpen() && event.key !== 'Escape') return; // the prompt's buttons have the keys
        if (page.shape && event.key !== 'Escape' && page.shape.key(event)) event.preventDefault();
        else if (event.key === 'Escape') escape();
        else if (mod && key === 'z') event.shiftKey ? page.redo() : page.undo();
        else if (mod && key === 'y') page.redo();
        else if (page.G) return;
        else if (event.key === '/' || (mod && key === 'f')) page.find.open();
        else if (mod && key === 'o') page.loader.open();
        else if (event.key === 'Delete' || event.key === 'Backspace') remove();
        else if (mod && key === 'd') {
            const snippet = page.ui.sel && model.lift(page.shownText(), page.ui.sel.start, page.ui.sel.end, page.ui.sel.lanes);
            paste(snippet, false); // a duplicate goes right after the original
        } else if (mod && key === 'c') copy();
        else if (mod && key === 'x') {
            copy();
            remove();
        } else if (mod && key === 'v') paste();
        else if (event.altKey && (event.key === 'ArrowLeft' || event.key === 'ArrowRight'))
            page.actions.nudge((event.key === 'ArrowLeft' ? -1 : 1) * (event.shiftKey ? 1 : cat.ticksPerStep));
        else if (event.key === '[') step(-1);
        else if (event.key === ']') step(1);
        else if (event.key === '{') page.actions.layerAction('left');
        else if (event.key === '}') page.actions.layerAction('right');
        else return;
        event.preventDefault();
    });

    function step(delta) {
        const count = page.S().slots[page.S().slot].split(';').length;
        const next = page.layer() + delta;
        if (next < 0 || next >= count) return;
        page.setLayer(next);
        page.render();
    }
}
