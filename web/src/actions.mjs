// What the page's keys, menus and buttons ask for, each by one name. Several controls ask
// for the same thing (the Delete key and the Delete button, the `{` key and the layer
// menu), so an intent is written here once and every control calls it; no module sets a
// hook on the page for another to find.
import { editEach, kindOf, recurve, selectedBlocks } from './blockkinds.mjs';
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
 * `shownText`), the store (`store`, read through `ui` and `tool`) and the setters that send
 * an edit on (`setPattern`, `setSlotText`, `setLayer`, `render`).
 */
export function createActions(page) {
    const { model, cat } = page;
    const ticks = cat.steps * cat.ticksPerStep;
    const slotText = () => page.S().slots[page.S().slot];
    const selected = () => selectedBlocks(model.parse(page.shownText()), page.ui.sel);
    const beatsOf = (b) => (b.length / ticks) * model.parse(page.shownText()).beats;

    const actions = {
        /** Changes the tool's fields (the mode, a lane's pick, an option); the next drag draws with them. */
        setTool(fields) {
            page.store.update('tool', fields);
        },

        /** Makes `variant` the tool's variant of mode `modeId`. */
        setToolVariant(modeId, variant) {
            page.store.update('tool', (tool) => ({ ...tool, variants: { ...tool.variants, [modeId]: variant } }));
        },

        /** What a drag in volume or filter lane `lane` draws: "draw", a shape group, "normal" or null. */
        setLaneTool(lane, picked) {
            page.store.update('tool', (tool) => ({ ...tool, lanes: { ...tool.lanes, [lane]: picked } }));
        },

        /**
         * Runs `edit(text, index, block)` on the selected blocks of option kind `kind` and sends the
         * result as one edit; with none of that kind selected the page only renders (the tool changed).
         */
        editSelected(kind, edit) {
            const blocks = selected().filter((b) => kindOf(b) === kind);
            if (blocks.length === 0) return page.render();
            page.setPattern(editEach(model, page.shownText(), blocks, edit));
        },

        /** Makes rhythm `r` the tool's and draws it into the selected Repeat blocks. */
        pickRhythm(r) {
            actions.setTool({ rhythm: r });
            actions.editSelected('repeat', (text, index, b) => {
                const curve = model.rhythmCurve(r, beatsOf(b));
                return curve ? recurve(model, text, b, curve) : text;
            });
        },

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
            page.store.update('view', { sel: null });
            page.setPattern(moved);
        },

        /** Erases what the selection covers in its lanes; nothing without a selection. */
        deleteSelection() {
            const sel = page.ui.sel;
            if (!sel) return;
            const text = page.shownText();
            page.store.update('view', { sel: null });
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

        /** Puts a repeat rhythm on the selected Repeat blocks; false when none is selected (the tool then takes it). */
        applyRhythm(text) {
            const r = model.rhythmText(text);
            if (!r || !selected().some((b) => kindOf(b) === 'repeat')) return false;
            actions.pickRhythm(r);
            return true;
        },
    };
    return actions;
}
