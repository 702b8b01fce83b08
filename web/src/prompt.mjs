// The name prompt: one sheet for saving a pattern, a layer, a gate or the selected
// blocks under a name, with the category chips where the saved thing has a category.
// Own block categories carry a colour, chosen from a fixed palette.
import { rhythmOf } from './rhythm.mjs';

export const MAX_NAME_TYPED = 48; // what the field takes; the library keeps 40
export const MAX_NAME = 40;
export const MAX_BLOCK_CATEGORIES = 4;
export const CATEGORY_COLOURS = ['#ff8a3d', '#ffd84d', '#9be36b', '#3fd4a2', '#5cc8ff', '#7d8bff', '#c77dff', '#ff6fa8'];
export const MY_PATTERNS = 'My patterns';
export const MY_GATES = 'My gates';

// The categories saved blocks go in when they are not in one of the user's own.
export const TOOL_CATEGORIES = ['repeat', 'half', 'reverse', 'scratch', 'stop', 'custom', 'mute', 'filter'];

const NOTES = {
    patterns: 'It shows in that category in the presets, in every project. Saving over a name replaces it.',
    gates: "It shows under My gates, in every project, and drops onto any pattern's volume lane. Saving over a name replaces it.",
    blocks: 'They show in that category, in every project: pick them, then click a step to stamp them. Saving over a name replaces it.',
};

/** A name as the library keeps it: trimmed, at most 40 characters. */
export const cleanName = (text) => String(text).trim().slice(0, MAX_NAME).trim();
const same = (a, b) => a.toLowerCase() === b.toLowerCase();

/** The first palette colour no own category uses yet (the first one when all are taken). */
export function nextColour(blockcats) {
    const used = new Set(blockcats.map((c) => c.text.toLowerCase()));
    return CATEGORY_COLOURS.find((c) => !used.has(c)) || CATEGORY_COLOURS[0];
}

/** `stem` and the count plus one, counting on while that name is taken. */
function numbered(stem, list) {
    for (let n = list.length + 1; ; ++n) {
        const name = `${stem} ${n}`;
        if (!list.some((e) => same(e.name, name))) return name;
    }
}

/** The category saved blocks belong to by their tool: the first time block's, else volume, else filter. */
export function runCategory(blocks) {
    const time = blocks.find((b) => b.lane === 0);
    if (time) {
        if (time.mode === 'start') return 'stop';
        if (time.mode === 'custom' && TOOL_CATEGORIES.includes(time.from)) return time.from;
        return TOOL_CATEGORIES.includes(time.mode) ? time.mode : 'custom';
    }
    return blocks.some((b) => b.lane === 1) ? 'mute' : 'filter';
}

export function createPrompt(page) {
    const { model, cat } = page;
    const TICKS = cat.steps * cat.ticksPerStep;
    const $ = (id) => document.getElementById(id);
    const sheet = $('prompt');
    const input = $('promptName');
    const chips = $('promptChips');
    const swatches = $('promptSwatches');
    const save = $('promptSave');
    input.maxLength = MAX_NAME_TYPED;

    let job = null; // {kind, text, category, categories, own, colours}
    const library = () => page.backend.library;
    const modeLabel = (id) => (cat.modes.find((m) => m.id === id) || { label: id }).label;
    const ownCats = () => library().blockcats || [];

    /** What each use saves and suggests: the text, the name offered, the categories offered. */
    function describe(kind, layer) {
        const lib = library();
        if (kind === 'gates') {
            const text = model.erase(page.shownText(), 0, TICKS, 1);
            const lane = (t) => model.parseSnippet(model.lift(t, 0, TICKS, 2)).text;
            const hit = (lib.gates || []).find((g) => lane(g.text) === lane(text));
            return { kind, title: 'Save gate', text, name: hit ? hit.name : numbered('My gate', lib.gates || []), category: null };
        }
        if (kind === 'blocks') {
            const sel = page.ui.sel;
            const text = model.lift(page.shownText(), sel.start, sel.end, sel.lanes);
            const snippet = model.parseSnippet(text);
            const hit = (lib.blocks || []).find((b) => model.parseSnippet(b.text).text === snippet.text);
            const category = hit ? hit.category || runCategory(snippet.blocks) : runCategory(snippet.blocks);
            const name = hit ? hit.name : blockName(snippet.blocks) || numbered('My blocks', lib.blocks || []);
            const tool = TOOL_CATEGORIES.includes(category) ? category : runCategory(snippet.blocks);
            return { kind, title: 'Save blocks', text, name, category, tool };
        }
        // A pattern: the whole slot, or one layer of it.
        const S = page.S();
        const text = layer === undefined ? S.slots[S.slot] : page.shownText();
        const normal = text.split(';').map((t) => model.parse(t).text).join(';');
        const hit = (lib.patterns || []).find((p) => p.text.split(';').map((t) => model.parse(t).text).join(';') === normal);
        const shown = page.ui.category || MY_PATTERNS;
        return {
            kind: 'patterns',
            title: layer === undefined ? 'Save pattern' : `Save layer ${layer + 1}`,
            text,
            name: hit ? hit.name : numbered('My pattern', lib.patterns || []),
            category: hit ? hit.category || MY_PATTERNS : shown,
        };
    }

    /** One block's own name: its rhythm, its typed speed, its curve's name, else its variant. */
    function blockName(blocks) {
        if (blocks.length !== 1) return '';
        const b = blocks[0];
        const mode = cat.modes.find((m) => m.id === b.mode);
        if (b.curve) {
            // A glide played keeping the pitch carries "-k" after its own text.
            const curves = [...(library().curves || []), ...cat.curves, ...cat.glides];
            const hit = curves.find((c) => c.text === b.curve || c.text + '-k' === b.curve);
            if (hit) return hit.name;
            if (b.from === 'repeat') {
                const rhythm = rhythmOf(page, b);
                return rhythm ? `Rhythm ${rhythm}` : 'Rhythm';
            }
            return mode ? mode.label : '';
        }
        if (b.mode === 'half' && b.typed) return `Speed ${b.speed}x`;
        return mode && mode.variants[b.variant] ? mode.variants[b.variant].label : mode ? mode.label : '';
    }

    /** The chips: for patterns every category the user has plus the one offered; for blocks the tool's and the own ones. */
    function renderChips() {
        chips.replaceChildren();
        swatches.replaceChildren();
        if (!job.category) {
            chips.hidden = swatches.hidden = true;
            return;
        }
        chips.hidden = false;
        const chip = (label, value, colour) => {
            const b = document.createElement('button');
            b.className = 'chip';
            b.dataset.category = value;
            b.textContent = label;
            if (colour) b.style.setProperty('--chip', colour);
            b.classList.toggle('on', value === job.category);
            b.addEventListener('click', () => {
                job.category = value;
                renderChips();
            });
            return b;
        };
        if (job.kind === 'blocks') {
            chips.append(chip(modeLabel(job.tool), job.tool, `var(--m-${job.tool}, var(--fg))`));
            for (const c of job.own) chips.append(chip(c.name, c.name, job.colours[c.name] || c.text));
        } else for (const name of job.categories) chips.append(chip(name, name));
        chips.append(newChip());
        // The picked own category's colour, chosen from the palette.
        const own = job.kind === 'blocks' && job.own.find((c) => c.name === job.category);
        swatches.hidden = !own;
        if (own)
            for (const colour of CATEGORY_COLOURS) {
                const s = document.createElement('button');
                s.className = 'swatch';
                s.title = colour;
                s.style.setProperty('--chip', colour);
                s.classList.toggle('on', (job.colours[own.name] || own.text) === colour);
                s.addEventListener('click', () => {
                    job.colours[own.name] = colour;
                    renderChips();
                });
                swatches.append(s);
            }
    }

    /** "+ New": a field for a new category's name; blocks may have at most four own categories. */
    function newChip() {
        const b = document.createElement('button');
        b.className = 'chip new';
        b.id = 'promptNew';
        b.textContent = '+ New';
        const full = job.kind === 'blocks' && job.own.length >= MAX_BLOCK_CATEGORIES;
        b.disabled = full;
        b.title = full ? `At most ${MAX_BLOCK_CATEGORIES} own categories: delete the blocks of one to make room` : 'A new category';
        b.addEventListener('click', () => {
            const field = document.createElement('input');
            field.id = 'promptNewName';
            field.maxLength = MAX_NAME_TYPED;
            field.placeholder = 'Category';
            field.spellcheck = false;
            const done = (keep) => {
                if (!field.isConnected) return;
                const name = cleanName(field.value);
                if (keep && name) addCategory(name);
                renderChips();
                input.focus();
            };
            field.addEventListener('keydown', (event) => {
                event.stopPropagation();
                if (event.key === 'Enter') done(true);
                else if (event.key === 'Escape') done(false);
            });
            field.addEventListener('blur', () => done(true));
            b.replaceWith(field);
            field.focus();
        });
        return b;
    }

    function addCategory(name) {
        if (job.kind !== 'blocks') {
            const hit = job.categories.find((c) => same(c, name));
            if (!hit) job.categories.push(name);
            job.category = hit || name;
            return;
        }
        const hit = job.own.find((c) => same(c.name, name));
        if (hit) return void (job.category = hit.name);
        const tool = TOOL_CATEGORIES.find((id) => same(id, name) || same(modeLabel(id), name));
        if (tool) return void (job.category = tool);
        if (job.own.length >= MAX_BLOCK_CATEGORIES) return; // a fifth cannot be added
        const colour = nextColour(job.own);
        job.own.push({ name, text: colour, fresh: true });
        job.category = name;
    }

    function open(kind, { layer } = {}) {
        if (kind === 'blocks' && !page.ui.sel) return;
        job = describe(kind, layer);
        job.own = ownCats().map((c) => ({ ...c }));
        job.colours = {};
        const lib = library();
        const mine = (lib.patterns || []).map((p) => p.category || MY_PATTERNS);
        job.categories = [...new Set([MY_PATTERNS, ...mine, job.category].filter(Boolean))];
        $('promptTitle').textContent = job.title;
        $('promptNote').textContent = NOTES[job.kind];
        input.value = job.name;
        renderChips();
        sheet.hidden = false;
        input.focus();
        input.select();
        save.disabled = !cleanName(input.value);
    }

    function close() {
        // The keys that follow are the page's again, not the hidden field's.
        if (sheet.contains(document.activeElement)) document.activeElement.blur();
        sheet.hidden = true;
        job = null;
    }

    async function commit() {
        const name = cleanName(input.value);
        if (!job || !name) return;
        const { kind, text, category } = job;
        const own = job.kind === 'blocks' ? job.own.find((c) => c.name === category) : null;
        const colour = own ? job.colours[own.name] || own.text : '';
        close();
        // The library's mirror takes each save at once, so the page moves on without waiting
        // for the answers (and never overrides what the user does meanwhile).
        if (kind === 'blocks') {
            const filled = page.saved.filledCategories();
            const saves = [];
            if (own && (own.fresh || colour !== own.text)) saves.push(page.backend.libraryCall('save', 'blockcats', own.name, colour, ''));
            saves.push(page.libraryCall('save', 'blocks', name, text, category));
            page.saved.startStamping({ name, text, category });
            await Promise.all(saves);
            await page.saved.dropEmptied(filled); // saved over a name, the blocks may have left their category
            return;
        }
        if (kind === 'gates') return page.libraryCall('save', 'gates', name, text, '');
        page.store.update('view', { tab: 'patterns' });
        page.store.update('view', { category });
        // "My patterns" is the library's empty category.
        return page.libraryCall('save', 'patterns', name, text, category === MY_PATTERNS ? '' : category);
    }

    input.addEventListener('input', () => (save.disabled = !cleanName(input.value)));
    input.addEventListener('keydown', (event) => {
        event.stopPropagation();
        if (event.key === 'Enter') commit();
        else if (event.key === 'Escape') close();
    });
    save.addEventListener('click', commit);
    $('promptCancel').addEventListener('click', close);

    return { open, close, isOpen: () => !sheet.hidden };
}
