// Knobs: a travel of 0..1 mapped to a value with the parameter's own skew (the host's
// slider and the knob put the same value at half travel).

/** Travel → value and back for min..max with the parameter's skew (travel = proportion^skew). */
export function skewed(min, max, skew) {
    return {
        value: (p) => min + (max - min) * Math.pow(Math.max(0, Math.min(1, p)), 1 / skew),
        travel: (v) => Math.pow(Math.max(0, Math.min(1, (v - min) / (max - min))), skew),
    };
}

const DEAD_ZONE = 3;
const DRAG_PX = 180;

/**
 * A knob in `el`: spec {label, min, max, skew, def, step, format, gestureId}; `read()`
 * gives the shown value, `send(value)` sets it, `gesture(starting)` wraps a drag.
 */
export function makeKnob(el, spec, page) {
    const map = skewed(spec.min, spec.max, spec.skew);
    el.tabIndex = 0;
    el.innerHTML = '<div class="dial"></div><div class="value"></div><div class="label"></div>';
    const [dial, valueEl, labelEl] = el.children;
    const round = (v) => Math.round(v / spec.step) * spec.step;
    const set = (p) => {
        const v = round(map.value(p));
        if (v !== spec.read()) spec.send(v);
    };
    let drag = null;
    el.addEventListener('pointerdown', (event) => {
        if (spec.enabled && !spec.enabled()) {
            if (spec.click) spec.click(event);
            return;
        }
        drag = { x: event.clientX, y: event.clientY, p: map.travel(spec.read()), moved: false };
        el.setPointerCapture(event.pointerId);
    });
    el.addEventListener('pointermove', (event) => {
        if (!drag) return;
        const scale = page.stageScale();
        const dx = (event.clientX - drag.x) / scale;
        const dy = (event.clientY - drag.y) / scale;
        if (!drag.moved) {
            if (Math.hypot(dx, dy) < DEAD_ZONE) return;
            drag.moved = true;
            if (spec.gestureId) page.backend.gesture(spec.gestureId, true);
        }
        set(drag.p + (dx - dy) / DRAG_PX);
    });
    const end = () => {
        if (!drag) return;
        const wasDrag = drag.moved;
        drag = null;
        if (wasDrag && spec.gestureId) page.backend.gesture(spec.gestureId, false);
        else if (!wasDrag && spec.click) spec.click();
    };
    el.addEventListener('pointerup', end);
    el.addEventListener('lostpointercapture', end);
    el.addEventListener('dblclick', () => spec.send(spec.def));
    el.addEventListener('wheel', (event) => {
        event.preventDefault();
        if (spec.enabled && !spec.enabled()) return;
        set(map.travel(spec.read()) + (event.deltaY < 0 ? 0.02 : -0.02));
    });
    el.addEventListener('keydown', (event) => {
        const d = { ArrowUp: 1, ArrowRight: 1, ArrowDown: -1, ArrowLeft: -1 }[event.key];
        if (!d || (spec.enabled && !spec.enabled())) return;
        event.preventDefault();
        event.stopPropagation();
        set(map.travel(spec.read()) + d * (event.shiftKey ? 0.005 : 0.02));
    });
    return {
        render() {
            const v = spec.read();
            const on = !spec.enabled || spec.enabled();
            el.classList.toggle('off', !on);
            dial.style.setProperty('--p', on ? map.travel(v) : 0);
            valueEl.textContent = spec.format(v);
            labelEl.textContent = spec.caption ? spec.caption() : spec.label;
        },
    };
}
