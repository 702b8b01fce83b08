// The pattern loader (Ctrl or Cmd with O): the patterns or the gates of every category in
// one picker. Hovering a tile shows that pattern on the grid until the loader closes (in a
// browser the preview also hears it); a click loads it.
import { VOLUME_GROUPS, blockColour } from './colours.mjs';
import { openPicker } from './picker.mjs';
import { factoryGates, withGate } from './presets.mjs';
import { MY_GATES, MY_PATTERNS } from './prompt.mjs';

const MIN_GRID = 230; // px the grid keeps while the loader is open: every lane stays readable
const LOADER_ROOM = 200; // px the grid gives the loader, when it has them

export function createLoader(page) {
    const { model, cat } = page;
    const gates = factoryGates(cat, model);
    // The user's own groups are headed in the accent, the factory's gates in the Gates shapes' colour.
    const userColour = page.tokens.accent;

    /** What the grid and the preview show while a tile is hovered. */
    function peek(text) {
        page.store.update('view', { peek: model.parse(text.split(';')[0]).text });
        if (!page.backend.native) page.audition(page.ui.peek);
        page.requestDraw();
    }

    /** A factory category's heading takes the colour of its first pattern's first block. */
    function leadColour(entries) {
        const first = entries.length ? model.parse(entries[0].text.split(';')[0]).blocks[0] : null;
        return first ? blockColour(first, cat, page.tokens) : page.tokens.muted;
    }

    /** One group a category: the user's own categories first, then the factory's, each with the user's patterns filed in it first. */
    function patternGroups() {
        const mine = page.backend.library.patterns || [];
        const categoryOf = (p) => p.category || MY_PATTERNS;
        const own = [...new Set([MY_PATTERNS, ...mine.map(categoryOf)])].filter((c) => !cat.categories.includes(c));
        const groups = own.map((category) => ({ title: category, colour: userColour, entries: mine.filter((p) => categoryOf(p) === category) }));
        for (const category of cat.categories) {
            const factory = cat.patterns.filter((p) => p.category === category);
            groups.push({ title: category, colour: leadColour(factory), entries: [...mine.filter((p) => categoryOf(p) === category), ...factory] });
        }
        return groups.map((g) => ({
            title: g.title,
            colour: g.colour,
            items: g.entries.map((p) => ({
                label: p.name,
                text: p.text,
                hover: () => peek(p.text),
                pick: () => {
                    page.store.update('view', { sel: null });
                    page.store.update('view', { tab: 'patterns' });
                    page.store.update('view', { category: g.title });
                    page.setPattern(p.text);
                },
            })),
        }));
    }

    function gateGroups() {
        const all = { ...gates, [MY_GATES]: page.backend.library.gates || [] };
        return Object.entries(all).map(([title, entries]) => ({
            title,
            colour: title === MY_GATES ? userColour : VOLUME_GROUPS.Gates,
            items: entries.map((g) => ({
                label: g.name,
                text: g.text,
                hover: () => peek(withGate(model, cat, page.shownText(), g.text)),
                pick: () => {
                    page.store.update('view', { sel: null });
                    page.setPattern(withGate(model, cat, page.shownText(), g.text));
                },
            })),
        }));
    }

    /**
     * While the loader is open the grid gives up some height and the panel sits under it,
     * so the pattern a hovered tile shows is never covered.
     */
    function makeRoom(on) {
        const app = document.getElementById('app');
        const wrap = document.querySelector('.grid-wrap');
        if (on) {
            const height = Math.max(MIN_GRID, wrap.offsetHeight - LOADER_ROOM);
            app.style.setProperty('--loader-grid', `${height}px`);
            app.style.setProperty('--loader-top', `${wrap.offsetTop + height + 6}px`);
        }
        app.classList.toggle('loading', on);
        page.grid.layout();
        page.requestDraw();
    }

    function open() {
        if (page.G) return;
        openPicker(page, {
            id: 'loader',
            title: 'Load',
            tabs: [
                { id: 'patterns', label: 'Patterns' },
                { id: 'gates', label: 'Gates' },
            ],
            tab: page.ui.tab === 'gates' ? 'gates' : 'patterns',
            groups: (tab) => (tab === 'gates' ? gateGroups() : patternGroups()),
            onClose: () => {
                makeRoom(false);
                if (page.ui.peek === undefined) return;
                page.store.update('view', { peek: undefined });
                if (!page.backend.native) page.audition('');
                page.requestDraw();
            },
        });
        makeRoom(true); // after opening: opening closes a loader already open, which gives the room back
    }

    return { open };
}
