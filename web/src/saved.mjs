// Saved blocks: the tiles of the user's own block categories (and "Saved" in the volume
// and filter rows), the saved entries at the front of the options row, and stamping:
// with saved blocks picked, a click on the grid stamps them at the pressed step.
import { blockColour } from './colours.mjs';
import { TOOL_CATEGORIES } from './prompt.mjs';

const same = (a, b) => a.toLowerCase() === b.toLowerCase();

export function createSaved(page) {
    const { model, cat } = page;
    const tiles = document.getElementById('tools');
    const options = document.getElementById('options');
    const forget = document.getElementById('forgetSaved');
    const saveBlocks = document.getElementById('saveBlocks');
    let forgetShown = false;

    const library = () => page.backend.library;
    const blocksIn = (category) => (library().blocks || []).filter((b) => (b.category || '') === category);
    const stamp = () => page.tool.stamp || null;
    const laneCategory = () => (page.ui.focus === 1 ? 'mute' : page.ui.focus === 2 ? 'filter' : null);

    function startStamping(entry) {
        page.actions.setTool({ stamp: { entries: [entry], category: entry.category } });
        page.store.update('view', { sel: null }); // the options row shows what is stamped, not a selection
        page.render();
    }

    function stopStamping() {
        if (!page.tool.stamp) return;
        page.actions.setTool({ stamp: null });
        page.render();
    }

    /** Starts stamping the category's first saved blocks (or stops, when they are the ones stamped). */
    function pickCategory(category) {
        const s = stamp();
        if (s && s.category === category) return stopStamping();
        const first = blocksIn(category)[0];
        if (first) startStamping(first);
    }

    /** The own categories that hold saved blocks now. */
    const filledCategories = () => (library().blockcats || []).map((c) => c.name).filter((name) => blocksIn(name).length > 0);

    /** Removes the own categories among `filled` whose last blocks are gone. */
    async function dropEmptied(filled) {
        for (const name of filled) if (blocksIn(name).length === 0) await page.libraryCall('remove', 'blockcats', name, '', '');
    }

    /** Deletes the stamped blocks; an own category left without blocks goes too. */
    async function forgetStamped() {
        const s = stamp();
        if (!s) return;
        const filled = filledCategories();
        page.actions.setTool({ stamp: null });
        await page.libraryCall('remove', 'blocks', s.entries[0].name, '', '');
        await dropEmptied(filled);
    }
    /** Deletes the user's curve the Custom options show lit; blocks playing it keep it. */
    async function forgetCurve() {
        const name = page.store.get('options').userCurve;
        if (name) await page.libraryCall('remove', 'curves', name, '', '');
    }
    forget.addEventListener('click', () => (stamp() ? forgetStamped() : forgetCurve()));
    // Picking a tool or one of its options ends stamping: the next drag draws again.
    const endOnPick = (event) => {
        if (event.target.closest('button:not(.saved-tile):not(.saved-entry)')) page.actions.setTool({ stamp: null });
    };
    tiles.addEventListener('click', endOnPick, true);
    options.addEventListener('click', endOnPick, true);
    saveBlocks.addEventListener('click', () => page.prompt('blocks'));

    /** Saved blocks deleted elsewhere stop being stamped; saved over, the new blocks are stamped. */
    function followLibrary() {
        const s = stamp();
        if (!s) return;
        const entry = s.entries[0];
        const now = (library().blocks || []).find((b) => same(b.name, entry.name));
        if (!now) page.actions.setTool({ stamp: null });
        else if (now.text !== entry.text || (now.category || '') !== entry.category)
            page.actions.setTool({ stamp: { entries: [{ ...now, category: now.category || '' }], category: now.category || '' } });
    }

    function tile(label, category, colour) {
        const b = document.createElement('button');
        b.className = 'saved-tile';
        b.textContent = label;
        b.dataset.category = category;
        b.title = `Your saved blocks: ${label}`;
        if (colour) b.style.setProperty('--tile', colour);
        b.classList.toggle('on', !!stamp() && stamp().category === category);
        b.addEventListener('click', () => pickCategory(category));
        return b;
    }

    /** The kind whose saved entries the options row shows: the selection's first block's, else the tool's. */
    function shownCategory() {
        const s = stamp();
        if (s) return s.category;
        const sel = page.ui.sel;
        if (sel) {
            const b = model.parse(page.shownText()).blocks.find((o) => sel.lanes & (1 << o.lane) && o.start >= sel.start && o.start + o.length <= sel.end);
            if (b) {
                if (b.lane === 1) return 'mute';
                if (b.lane === 2) return 'filter';
                if (b.mode === 'start') return 'stop';
                return b.mode === 'custom' && TOOL_CATEGORIES.includes(b.from) ? b.from : b.mode;
            }
        }
        const lane = laneCategory();
        if (lane) return lane;
        return page.tool.mode === 'start' ? 'stop' : page.tool.mode;
    }

    /** The saved blocks' tiles of the tool row of `lane`: the own categories' for the time lane, "Saved" for the others. */
    function laneTiles(lane) {
        if (lane === 0) return (library().blockcats || []).map((c) => tile(c.name, c.name, c.text));
        const category = lane === 1 ? 'mute' : 'filter';
        return blocksIn(category).length ? [tile('Saved', category, '')] : [];
    }

    /**
     * The saved entries the options row shows in front, for the kind it is about; `only` when
     * they are all it shows (an own category has no tool options), and the row's name while stamping.
     */
    function rowEntries() {
        const s = stamp();
        const entries = blocksIn(shownCategory()).map((entry) => {
            const b = document.createElement('button');
            b.className = 'saved-entry';
            b.textContent = entry.name;
            b.title = 'Pick, then click a step to stamp them';
            b.classList.toggle('on', !!s && same(s.entries[0].name, entry.name));
            b.addEventListener('click', () => startStamping({ ...entry, category: entry.category || '' }));
            return b;
        });
        if (!s) return { entries, only: false, what: null };
        const own = (library().blockcats || []).find((c) => c.name === s.category);
        return { entries, only: !!own, what: own ? own.name : 'Saved' };
    }

    /** The buttons under the pattern that act on saved things, and the grid's stamping cursor. */
    function render() {
        const s = stamp();
        saveBlocks.disabled = !page.ui.sel;
        const userCurve = page.store.get('options').userCurve;
        if (s) {
            forget.hidden = false;
            forget.textContent = 'Delete curve';
            forget.title = `Delete the saved blocks “${s.entries[0].name}”`;
            forgetShown = true;
        } else if (userCurve) {
            forget.hidden = false;
            forget.textContent = 'Delete curve';
            forget.title = `Delete your curve “${userCurve}”`;
            forgetShown = true;
        } else if (forgetShown) {
            forget.hidden = true;
            forgetShown = false;
        }
        page.grid.canvas.style.cursor = s ? 'copy' : '';
    }

    /** Where the stamped blocks would land: their outlines at the step under the pointer. */
    function drawCursor(ctx, { tops, heights, tickX }) {
        const s = stamp();
        const at = page.ui.hoverTick;
        if (!s || at === null || at === undefined || page.G) return;
        const snippet = model.parseSnippet(s.entries[0].text);
        const start = landing(at, snippet.span || 0);
        for (const b of snippet.blocks || []) {
            const x0 = tickX(start + b.start);
            const x1 = tickX(start + b.start + b.length) - 1;
            const top = tops[b.lane];
            const h = heights[b.lane];
            ctx.globalAlpha = 0.35;
            ctx.fillStyle = blockColour(b, cat, page.tokens);
            ctx.fillRect(x0, top + 2, x1 - x0, h - 4);
            ctx.globalAlpha = 1;
            ctx.setLineDash([5, 4]);
            ctx.strokeStyle = page.tokens.fg;
            ctx.lineWidth = 2;
            ctx.strokeRect(x0 + 1, top + 1, x1 - x0 - 2, h - 2);
            ctx.setLineDash([]);
        }
    }

    /** The tick stamped blocks start at for a press at `tick`: its step, kept inside the pattern. */
    function landing(tick, span) {
        const ticks = cat.steps * cat.ticksPerStep;
        const step = Math.floor(tick / cat.ticksPerStep) * cat.ticksPerStep;
        return Math.max(0, Math.min(step, ticks - span));
    }

    /** The pattern with the stamped blocks at the step under `tick`. */
    function stampedAt(text, tick) {
        const s = stamp();
        const snippet = s.entries[0].text;
        return model.stamp(text, snippet, landing(tick, model.parseSnippet(snippet).span || 0));
    }

    return {
        follow: followLibrary,
        tiles: laneTiles,
        rowEntries,
        render,
        startStamping, stopStamping, filledCategories, dropEmptied, stamping: () => !!stamp(), drawCursor, stampedAt, landing };
}
