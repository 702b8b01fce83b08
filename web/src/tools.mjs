// The tool row: what a drag in the open lane draws. The time lane has a tile per drawing
// tool ("Tape stop" standing for both tape modes) and Slice; the volume and filter lanes
// have a tile per shape group (volume also "Draw" for levels) and Slice. The options row
// and the Plays and Wet knobs under the pattern are rebuilt with it on every render.
import { kindOf, selectedBlocks } from './blockkinds.mjs';
import { FILTER_GROUPS, VOLUME_GROUPS } from './colours.mjs';
import { createOptions } from './options.mjs';
import { createPlays, createWet } from './plays.mjs';
import { paintWithTool } from './toolpaint.mjs';

export const SHORT_GROUPS = { 'Trance & house': 'Trance', 'Saws & tremolos': 'Saws' };
const LEVEL = 'Level'; // the volume group that "Draw" stands for
const LANE_MODES = { 1: 'mute', 2: 'filter' };

/** The shape groups of a lane's mode, in catalog order. */
export function groupsOf(cat, modeId) {
    const mode = cat.modes.find((m) => m.id === modeId);
    return mode ? [...new Set(mode.variants.map((v) => v.group).filter(Boolean))] : [];
}

/** The tool a page starts with: Repeat in the time lane, each mode at its default variant. */
export function firstTool(cat) {
    const modeOf = (id) => cat.modes.find((m) => m.id === id);
    const variants = Object.fromEntries(cat.modes.map((m) => [m.id, m.defaultVariant]));
    const groupOf = (modeId) => modeOf(modeId)?.variants[variants[modeId]]?.group || '';
    return {
        mode: 'repeat',
        variants,
        speed: null,
        keep: false,
        glide: null,
        refresh: 0,
        rhythm: null,
        customKeep: false,
        drawLevels: true,
        curve: cat.curves.length ? cat.curves[0].text : `0~0/${cat.curveUnit}~0`,
        tape: 'stop',
        // What the volume and filter lanes draw: "draw" (volume levels), a shape group, "normal" (Slice) or null.
        lanes: { 1: groupOf('mute') === LEVEL ? 'draw' : groupOf('mute'), 2: groupOf('filter') },
        stamp: null, // the saved blocks a click stamps, while they are picked
    };
}

/** The tool row; `sources` are the saved blocks and the shape editing, which add tiles and options of their own. */
export function createTools(page, sources) {
    const { cat, actions } = page;
    const modeOf = (id) => cat.modes.find((m) => m.id === id);
    const groupOfVariant = (modeId, v) => modeOf(modeId)?.variants[v]?.group || '';

    const tiles = document.getElementById('tools');
    const what = document.getElementById('what');
    const options = createOptions(page, sources);
    const plays = createPlays(page);
    const wet = createWet(page);
    const deleteButton = document.getElementById('deleteBlocks');
    deleteButton.addEventListener('click', () => page.actions.deleteSelection());

    const selection = () => selectedBlocks(page.model.parse(page.shownText()), page.ui.sel);

    /** Picking a tool drops the selection, so the options row shows the tool's own options. */
    function pick(lane, id) {
        page.store.update('view', { sel: null });
        if (lane === 0) {
            actions.setTool({ ...(id === 'stop' || id === 'start' ? { tape: id } : {}), mode: page.tool.mode === id ? null : id });
        } else {
            const picked = page.tool.lanes[lane] === id ? null : id;
            actions.setLaneTool(lane, picked);
            // A group's tile draws its picked shape, or the group's first when another group's is picked.
            const modeId = LANE_MODES[lane];
            const group = id === 'draw' ? LEVEL : id;
            if (picked && id !== 'normal' && groupOfVariant(modeId, page.tool.variants[modeId]) !== group) {
                const first = modeOf(modeId).variants.findIndex((v) => v.group === group);
                if (first >= 0) actions.setToolVariant(modeId, first);
            }
        }
        page.render();
    }

    function tile(label, colour, on, lane, id) {
        const b = document.createElement('button');
        b.textContent = label;
        b.dataset.tool = id;
        b.dataset.lane = String(lane);
        if (lane === 0) b.dataset.mode = id;
        b.style.setProperty('--tile', colour);
        b.classList.toggle('on', on);
        b.addEventListener('click', () => pick(lane, id === 'stop' ? page.tool.tape : id));
        return b;
    }

    function timeTiles() {
        const out = [];
        for (const m of cat.modes) {
            if (!m.tool || m.lane !== 0 || m.id === 'normal' || m.id === 'start') continue;
            if (m.id === 'stop') {
                const label = page.tool.tape === 'start' ? 'Tape start' : 'Tape stop';
                const on = page.tool.mode === 'stop' || page.tool.mode === 'start';
                const b = tile(label, `var(--m-${page.tool.tape})`, on, 0, 'stop');
                b.title = modeOf(page.tool.tape).help || '';
                out.push(b);
                continue;
            }
            const b = tile(m.label, `var(--m-${m.id}, var(--fg))`, page.tool.mode === m.id, 0, m.id);
            b.title = m.help || '';
            out.push(b);
        }
        out.push(tile('Slice', 'var(--m-normal)', page.tool.mode === 'normal', 0, 'normal'));
        return out;
    }

    function laneTiles(lane) {
        const modeId = LANE_MODES[lane];
        const colours = lane === 1 ? VOLUME_GROUPS : FILTER_GROUPS;
        const picked = page.tool.lanes[lane];
        const out = [];
        if (lane === 1) out.push(tile('Draw', colours[LEVEL], picked === 'draw', lane, 'draw'));
        for (const group of groupsOf(cat, modeId))
            if (group !== LEVEL) out.push(tile(SHORT_GROUPS[group] || group, colours[group], picked === group, lane, group));
        out.push(tile('Slice', 'var(--m-normal)', picked === 'normal', lane, 'normal'));
        return out;
    }

    /** The name of what the options row is about: the selection's first block, else the tool. */
    function whatName(first, lane) {
        if (first) {
            const kind = kindOf(first);
            if (kind === 'tape') return modeOf(first.mode === 'custom' ? first.from : first.mode).label;
            if (kind === 'volume') return 'Volume';
            if (kind === 'filter') return 'Filter';
            return modeOf(kind)?.label || '';
        }
        if (lane === 0) return page.tool.mode === 'normal' ? 'Slice' : page.tool.mode ? modeOf(page.tool.mode).label : '';
        const picked = page.tool.lanes[lane];
        return picked === 'normal' ? 'Slice' : lane === 1 ? 'Volume' : 'Filter';
    }

    return {
        /** What a drag in `lane` draws: a mode id, "draw", a group, "normal" for Slice, or null for nothing. */
        laneTool(lane) {
            return lane === 0 ? page.tool.mode : page.tool.lanes[lane];
        },
        paint: (G, original, from, to, pointer) => paintWithTool(page, G, original, from, to, pointer),
        render() {
            const selected = selection();
            // Blocks are picked in the open lane, so its row is the one that shows.
            const lane = page.ui.focus;
            tiles.dataset.lane = String(lane);
            const own = lane === 0 ? timeTiles() : laneTiles(lane);
            // Stamping saved blocks takes over from the tool: no tool tile is lit meanwhile.
            if (sources.saved.stamping()) for (const b of own) b.classList.remove('on');
            // Saved blocks' tiles stand before Slice, the last tile of every row.
            tiles.replaceChildren(...own.slice(0, -1), ...sources.saved.tiles(lane), own[own.length - 1]);
            what.textContent = options.render(selected, lane) ?? whatName(selected[0], lane);
            plays.render(selected);
            wet.render(selected);
            deleteButton.disabled = selected.length === 0;
        },
    };
}
