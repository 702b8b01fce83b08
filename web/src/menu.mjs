// One pop-up menu at a time, under the element that opened it; a press outside closes it.

const menuEl = () => document.getElementById('menu');
let closeHandler = null;

export function menuOpen() {
    return !menuEl().hidden;
}

export function closeMenu() {
    menuEl().hidden = true;
    menuEl().replaceChildren();
    if (closeHandler) document.removeEventListener('pointerdown', closeHandler, true);
    closeHandler = null;
}

function itemButton(item, mark) {
    const button = document.createElement('button');
    button.textContent = (mark && item.on ? '✓ ' : '') + item.label;
    button.classList.toggle('on', !mark && !!item.on);
    button.disabled = !!item.disabled;
    if (item.title) button.title = item.title;
    button.addEventListener('click', () => {
        closeMenu();
        item.action();
    });
    return button;
}

/**
 * Items: {label, action, disabled, on, title}, '-' for a rule, or {caption, columns, items}
 * for short items laid out as a compact grid under a caption (the picked one lit).
 */
export function showMenu(anchor, items, scale) {
    closeMenu();
    const el = menuEl();
    for (const item of items) {
        if (item === '-') {
            el.append(document.createElement('hr'));
        } else if (item.items) {
            const caption = document.createElement('div');
            caption.className = 'menu-caption';
            caption.textContent = item.caption || '';
            const grid = document.createElement('div');
            grid.className = 'menu-grid';
            grid.style.setProperty('--columns', String(item.columns || 4));
            grid.append(...item.items.map((i) => itemButton(i, false)));
            el.append(...(item.caption ? [caption] : []), grid);
        } else el.append(itemButton(item, true));
    }
    const app = document.getElementById('app').getBoundingClientRect();
    const r = anchor.getBoundingClientRect();
    el.style.left = (r.left - app.left) / scale + 'px';
    el.style.top = (r.bottom - app.top) / scale + 2 + 'px';
    el.hidden = false;
    const appWidth = app.width / scale;
    if (el.offsetLeft + el.offsetWidth > appWidth) el.style.left = appWidth - el.offsetWidth - 4 + 'px';
    // Near the bottom (the options row) the menu opens upward instead.
    if (el.offsetTop + el.offsetHeight > app.height / scale) el.style.top = Math.max(4, (r.top - app.top) / scale - el.offsetHeight - 2) + 'px';
    closeHandler = (event) => {
        if (!el.contains(event.target)) closeMenu();
    };
    document.addEventListener('pointerdown', closeHandler, true);
}
