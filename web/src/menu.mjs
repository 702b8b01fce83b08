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

/** Items: {label, action, disabled, on, title} or '-' for a rule. */
export function showMenu(anchor, items, scale) {
    closeMenu();
    const el = menuEl();
    for (const item of items) {
        if (item === '-') {
            el.append(document.createElement('hr'));
            continue;
        }
        const button = document.createElement('button');
        button.textContent = (item.on ? '✓ ' : '') + item.label;
        button.disabled = !!item.disabled;
        if (item.title) button.title = item.title;
        button.addEventListener('click', () => {
            closeMenu();
            item.action();
        });
        el.append(button);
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
