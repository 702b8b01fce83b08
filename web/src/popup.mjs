// A small floating panel over the editor (the Plays and Rhythm pop-ups): one at a time,
// above the element that opened it, closed by a press outside it.

let current = null; // {el, onClose}

export function popupOpen() {
    return current !== null;
}

/** Closes the open pop-up; `how` ("keep" or "restore") goes to its close handler. */
export function closePopup(how = 'keep') {
    if (!current) return;
    const { el, onClose, outside } = current;
    current = null;
    document.removeEventListener('pointerdown', outside, true);
    el.remove();
    onClose(how);
}

/** Shows `el` above `anchor` (below it when there is no room) inside #app. */
export function openPopup(anchor, el, scale, onClose = () => {}) {
    closePopup();
    const app = document.getElementById('app');
    el.classList.add('popup');
    app.append(el);
    const box = app.getBoundingClientRect();
    const r = anchor.getBoundingClientRect();
    const width = box.width / scale;
    let left = (r.left - box.left) / scale;
    let top = (r.top - box.top) / scale - el.offsetHeight - 6;
    if (top < 0) top = (r.bottom - box.top) / scale + 6;
    left = Math.max(4, Math.min(left, width - el.offsetWidth - 4));
    el.style.left = left + 'px';
    el.style.top = top + 'px';
    const outside = (event) => {
        if (!el.contains(event.target) && !anchor.contains(event.target)) closePopup('keep');
    };
    current = { el, onClose, outside };
    document.addEventListener('pointerdown', outside, true);
}

/** Shakes a refused field. */
export function shake(el) {
    el.classList.remove('shake');
    void el.offsetWidth; // restart the animation
    el.classList.add('shake');
}
