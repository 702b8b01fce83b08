// A picker: a floating panel of tiles grouped under coloured headings, with optional
// tabs and a search field that filters the tiles by label. Enter picks the first tile
// shown, the arrow keys walk the tiles (a focused tile counts as hovered); Escape, the
// close button or a press outside closes it.
import { drawMiniature } from './colours.mjs';

let current = null; // the open picker's close function
let pointerAt = null; // where the pointer last moved, in client pixels
for (const type of ['pointermove', 'pointerdown']) addEventListener(type, (event) => (pointerAt = { x: event.clientX, y: event.clientY }), true);

export const pickerOpen = () => current !== null;
export function closePicker() {
    if (current) current();
}

/**
 * Opens the picker. `groups(tab)` gives [{title, colour, items: [{label, colour, text,
 * pick(), hover()}]}]; an item with `text` shows the pattern's miniature.
 */
export function openPicker(page, { id, title, tabs = [], tab = '', groups, onClose = () => {} }) {
    closePicker();
    const panel = document.getElementById('picker');
    panel.dataset.picker = id;
    const head = document.createElement('div');
    head.className = 'picker-head';
    const heading = document.createElement('h2');
    heading.textContent = title;
    const tabRow = document.createElement('div');
    tabRow.className = 'picker-tabs';
    const search = document.createElement('input');
    search.className = 'picker-search';
    search.placeholder = 'Search';
    search.spellcheck = false;
    search.autocomplete = 'off';
    const closeButton = document.createElement('button');
    closeButton.className = 'picker-close';
    closeButton.title = 'Close (Escape)';
    closeButton.textContent = '×';
    head.append(heading, tabRow, search, closeButton);
    const body = document.createElement('div');
    body.className = 'picker-body';
    panel.replaceChildren(head, body);

    let shownTab = tab;
    let tiles = []; // [{element, item}] in order
    // A tile that opens under a resting pointer is not hovered: the browser tells the page
    // the pointer entered it without a move. Hovering starts once the pointer moves.
    let restAt = pointerAt;
    let moved = false;
    let hovered = null;
    function hover(event, item) {
        if (event && !moved) {
            const at = { x: event.clientX, y: event.clientY };
            // Where the pointer rests is unknown when the page has seen none yet: a move tells.
            if (!restAt) {
                if (event.type !== 'pointermove') return;
                if (!event.movementX && !event.movementY) restAt = at;
            }
            if (restAt && at.x === restAt.x && at.y === restAt.y) return;
            moved = true; // from now on every entry counts
        }
        if (hovered === item) return;
        hovered = item;
        if (item.hover) item.hover();
    }

    function fill() {
        tabRow.replaceChildren(
            ...tabs.map((t) => {
                const b = document.createElement('button');
                b.textContent = t.label;
                b.dataset.tab = t.id;
                b.classList.toggle('on', t.id === shownTab);
                b.addEventListener('click', () => {
                    shownTab = t.id;
                    fill();
                    search.focus();
                });
                return b;
            }),
        );
        tiles = [];
        const sections = [];
        for (const group of groups(shownTab)) {
            if (group.items.length === 0) continue;
            const section = document.createElement('section');
            const h = document.createElement('h3');
            h.textContent = group.title;
            h.style.setProperty('--group', group.colour || 'var(--muted)');
            const grid = document.createElement('div');
            grid.className = 'picker-tiles';
            for (const item of group.items) {
                const b = document.createElement('button');
                b.className = 'picker-tile';
                b.style.setProperty('--group', item.colour || group.colour || 'var(--muted)');
                if (item.text !== undefined) {
                    const mini = document.createElement('canvas');
                    drawMiniature(mini, page.model.parse(item.text.split(';')[0]), page.cat, page.tokens);
                    b.append(mini);
                }
                const label = document.createElement('span');
                label.textContent = item.label;
                b.append(label);
                if (item.hint) b.title = item.hint;
                b.addEventListener('pointerenter', (event) => {
                    // A label cut to the tile's width reads whole in the tooltip.
                    if (!item.hint) b.title = label.scrollWidth > label.clientWidth ? item.label : '';
                    hover(event, item);
                });
                b.addEventListener('pointermove', (event) => hover(event, item));
                b.addEventListener('focus', () => hover(null, item));
                b.addEventListener('keydown', (event) => moveFocus(event, b));
                b.addEventListener('click', () => choose(item));
                grid.append(b);
                tiles.push({ element: b, item, section });
            }
            section.append(h, grid);
            sections.push(section);
        }
        body.replaceChildren(...sections);
        filter();
    }

    function filter() {
        const words = search.value.trim().toLowerCase();
        for (const t of tiles) t.element.hidden = words !== '' && !t.item.label.toLowerCase().includes(words);
        for (const section of body.children) section.hidden = !section.querySelector('.picker-tile:not([hidden])');
    }

    /** Arrow keys walk the tiles shown (up and down by a row); Escape closes; other keys go to the search. */
    function moveFocus(event, from) {
        const shown = tiles.filter((t) => !t.element.hidden).map((t) => t.element);
        const at = shown.indexOf(from);
        const columns = Math.max(1, Math.round(from.parentElement.clientWidth / from.offsetWidth));
        const step = { ArrowRight: 1, ArrowLeft: -1, ArrowDown: columns, ArrowUp: -columns }[event.key];
        event.stopPropagation();
        if (event.key === 'Escape') return close();
        if (step === undefined) {
            if (event.key.length === 1) search.focus(); // typing goes on filtering
            return;
        }
        event.preventDefault();
        const next = at + step;
        if (next < 0) search.focus();
        else shown[Math.min(shown.length - 1, next)].focus();
    }

    function choose(item) {
        close();
        item.pick();
    }

    function outside(event) {
        if (!panel.contains(event.target)) close();
    }

    function close() {
        if (current !== close) return;
        current = null;
        panel.hidden = true;
        panel.replaceChildren();
        document.removeEventListener('pointerdown', outside, true);
        onClose();
    }

    search.addEventListener('input', filter);
    search.addEventListener('keydown', (event) => {
        event.stopPropagation();
        if (event.key === 'Escape') close();
        else if (event.key === 'Enter') {
            const first = tiles.find((t) => !t.element.hidden);
            if (first) choose(first.item);
        } else if (event.key === 'ArrowDown') {
            event.preventDefault();
            const first = tiles.find((t) => !t.element.hidden);
            if (first) first.element.focus();
        }
    });
    closeButton.addEventListener('click', close);
    current = close;
    fill();
    panel.hidden = false;
    document.addEventListener('pointerdown', outside, true);
    search.focus();
    return { close };
}
