// What the page's keys, menus and buttons ask for, each by one name. Several controls ask
// for the same thing (the Delete key and the Delete button, the `{` key and the layer
// menu), so an intent is written here once and every control calls it; no module sets a
// hook on the page for another to find.
import { layersOf, MAX_LAYERS } from './layers.mjs';

/** How each layer action changes the slot's layers, and which layer shows afterwards. */
const LAYER_EDITS = {
    add: (layers, shown, model) => {
        layers.push(model.parse(model.parse(layers[shown]).length + '|').text);
        return layers.length - 1;
    },
    duplicate: (layers, shown) => {
        layers.splice(shown + 1, 0, layers[shown]);
        return shown + 1;
    },
    remove: (layers, shown) => {
        layers.splice(shown, 1);
        return Math.max(0, shown - 1);
    },
    left: (layers, shown) => {
        layers.splice(shown - 1, 0, layers.splice(shown, 1)[0]);
        return shown - 1;
    },
    right: (layers, shown) => {
        layers.splice(shown + 1, 0, layers.splice(shown, 1)[0]);
        return shown + 1;
    },
};

/** Whether a layer action can be done on a slot of `count` layers showing layer `shown`. */
export function layerActionAllowed(action, count, shown) {
    return (
        {
            add: count < MAX_LAYERS,
            duplicate: count < MAX_LAYERS,
            remove: count > 1,
            left: shown > 0,
            right: shown < count - 1,
        }[action] ?? false
    );
}

/**
 * The page's actions. `page` gives the model, the processor's state (`S`, `layer`,
 * `shownText`), the view state (`ui`) and the setters that send an edit on
 * (`setPattern`, `setSlotText`, `setLayer`); `page.tools` answers for the options row.
 */
export function createActions(page) {
    const { model, cat } = page;
    const ticks = cat.steps * cat.ticksPerStep;
    const slotText = () => page.S().slots[page.S().slot];

    return {
        /** Every block of the shown layer moved by `by` ticks (negative: left), wrapping round the pattern's end. */
        nudge(by) {
            const text = page.shownText();
            const right = ((by % ticks) + ticks) % ticks;
            if (right === 0) return;
            const cut = ticks - right;
            const head = model.lift(model.erase(text, cut, ticks, 7), 0, ticks, 7);
            const tail = model.lift(model.erase(text, 0, cut, 7), cut, ticks, 7);
            let moved = model.parse(model.parse(text).length + '|').text;
            if (model.parseSnippet(head).text) moved = model.stamp(moved, head, right);
            if (model.parseSnippet(tail).text) moved = model.stamp(moved, tail, 0);
            page.ui.sel = null;
            page.setPattern(moved);
        },

        /** Erases what the selection covers in its lanes; nothing without a selection. */
        deleteSelection() {
            const sel = page.ui.sel;
            if (!sel) return;
            const text = page.shownText();
            page.ui.sel = null;
            page.setPattern(model.erase(text, sel.start, sel.end, sel.lanes));
        },

        /** "add", "duplicate", "remove", "left" or "right" on the shown layer, when it can be done. */
        layerAction(action) {
            const layers = layersOf(slotText());
            if (!layerActionAllowed(action, layers.length, page.layer())) return;
            const shown = LAYER_EDITS[action](layers, page.layer(), model);
            page.setLayer(shown);
            page.setSlotText(layers.join(';'));
        },

        /** Puts a repeat rhythm on the picked repeat blocks; false when none is picked (the tool then takes it). */
        applyRhythm(text) {
            return page.tools.applyRhythm(text);
        },
    };
}
