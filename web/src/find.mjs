// Find ("/" or Ctrl with F): every kind the open lane can draw, in one picker. A pick
// applies to the selected blocks of that lane (one setPattern), or with none selected
// it becomes the tool for the next drag.
import { FILTER_GROUPS, VOLUME_GROUPS } from './colours.mjs';
import { openPicker } from './picker.mjs';

const LANE_MODES = ['repeat', 'half', 'reverse', 'scratch', 'stop', 'start', 'custom'];

export function createFind(page) {
    const { model, cat } = page;
    const modeOf = (id) => cat.modes.find((m) => m.id === id);
    const colourOf = (id) => page.tokens['m-' + id] || page.tokens.fg;

    /** Indexes of the selected blocks in `lane`, in the shown text. */
    function selectedIn(text, lane) {
        const sel = page.ui.sel;
        if (!sel || !(sel.lanes & (1 << lane))) return [];
        return model
            .parse(text)
            .blocks.map((b, i) => ({ b, i }))
            .filter(({ b }) => b.lane === lane && b.start >= sel.start && b.start + b.length <= sel.end);
    }

    /**
     * Turns every selected block of `lane` into what `change(text, index, block)` makes of
     * it, in one setPattern; false when nothing of that lane is selected.
     */
    function applyToSelection(lane, change) {
        let text = page.shownText();
        const chosen = selectedIn(text, lane);
        if (chosen.length === 0) return false;
        // Each change may renumber the blocks: find each one again by where it starts.
        for (const { b } of chosen) {
            const index = model.parse(text).blocks.findIndex((o) => o.lane === lane && o.start === b.start);
            if (index >= 0) text = change(text, index, model.parse(text).blocks[index]);
        }
        page.setPattern(text);
        return true;
    }

    /** A block repainted as something else keeps its Plays, Wet and Refresh. */
    function keepFields(text, old) {
        const index = model.parse(text).blocks.findIndex((o) => o.lane === old.lane && o.start === old.start);
        if (index < 0) return text;
        if (old.chance !== 100) text = model.setChance(text, index, old.chance);
        if (old.wet !== 100) text = model.setWet(text, index, old.wet);
        if (old.refresh) text = model.setRefresh(text, index, old.refresh);
        return text;
    }

    const asVariant = (mode, variant) => (text, index, b) =>
        b.mode === mode ? model.setVariant(text, index, variant) : keepFields(model.paint(text, b.start, b.start + b.length, mode, variant), b);
    const asCurve = (curve) => (text, index, b) =>
        b.mode === 'custom' ? model.setCurve(text, index, curve) : keepFields(model.paintCustom(text, b.start, b.start + b.length, curve), b);

    function setTool(changes) {
        page.actions.setTool({ stamp: null });
        Object.assign(page.tool, changes);
        page.store.update('view', { sel: null });
        page.render();
    }

    function variantItems(mode) {
        const m = modeOf(mode);
        return m.variants
            .map((v, i) => ({ v, i }))
            .filter(({ v }) => !(mode === 'half' && v.id === 'keep')) // Speed's Keep pitch is a toggle, not a variant
            .map(({ v, i }) => ({
                label: v.label,
                hint: m.label,
                group: v.group,
                pick: () => {
                    const lane = m.lane;
                    if (applyToSelection(lane, asVariant(mode, i))) return;
                    const variants = { ...page.tool.variants, [mode]: i };
                    const changes = { variants };
                    if (lane === 0) Object.assign(changes, { mode, glide: mode === 'half' ? null : page.tool.glide, rhythm: mode === 'repeat' ? null : page.tool.rhythm });
                    setTool(changes);
                },
            }));
    }

    function timeGroups() {
        const groups = [];
        const lib = page.backend.library;
        for (const mode of LANE_MODES) {
            const m = modeOf(mode);
            if (!m) continue;
            if (m.variants.length) groups.push({ title: m.label, colour: colourOf(mode), items: variantItems(mode) });
            if (mode === 'repeat') {
                const rhythms = [...(lib.rhythms || []).map((r) => ({ name: r.name, text: r.text })), ...cat.rhythms];
                groups.push({
                    title: 'Repeat rhythms',
                    colour: colourOf('repeat'),
                    items: rhythms.map((r) => ({
                        label: r.name === r.text ? r.text : `${r.name} (${r.text})`,
                        pick: () => {
                            // A rhythm's staircase is the options row's to draw; with nothing it can apply, the tool takes it.
                            if (page.actions.applyRhythm(r.text)) return;
                            setTool({ mode: 'repeat', rhythm: r.text });
                        },
                    })),
                });
            }
            if (mode === 'half')
                groups.push({
                    title: 'Speed glides',
                    colour: colourOf('half'),
                    items: cat.glides.map((g) => ({
                        label: g.name,
                        hint: g.speeds,
                        pick: () => {
                            const keep = (b) => (b.keep ? g.text + '-k' : g.text);
                            if (applyToSelection(0, (text, index, b) => asCurve(keep(b))(text, index, b))) return;
                            setTool({ mode: 'half', glide: g.text });
                        },
                    })),
                });
        }
        const curves = [...(lib.curves || []), ...cat.curves];
        groups.push({
            title: 'Custom curves',
            colour: colourOf('custom'),
            items: curves.map((c) => ({
                label: c.name,
                pick: () => {
                    if (applyToSelection(0, asCurve(c.text))) return;
                    setTool({ mode: 'custom', curve: c.text });
                },
            })),
        });
        return groups;
    }

    /** The lane's shapes, one group per shape group in catalog order. */
    function shapeGroups(mode, colours) {
        const m = modeOf(mode);
        const items = variantItems(mode);
        const titles = [...new Set(m.variants.map((v) => v.group))];
        return titles.map((title) => ({ title, colour: colours[title], items: items.filter((item) => item.group === title) }));
    }

    function open() {
        if (page.G) return;
        const lane = page.ui.focus;
        openPicker(page, {
            id: 'find',
            title: 'Find',
            groups: () => (lane === 1 ? shapeGroups('mute', VOLUME_GROUPS) : lane === 2 ? shapeGroups('filter', FILTER_GROUPS) : timeGroups()),
        });
    }

    return { open };
}
