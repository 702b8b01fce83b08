// Editing a block's shape point by point: opening it (a double press on a block, or
// "Edit curve"), the gestures on its points and lines, its keys, and the end of the
// editing. Every change is a model call on the curve the gesture began with and one
// `setShape` on the pattern text; a finished drag is committed once, as the grid's are.
import { blockColour } from './colours.mjs';
import { bendable, drawShape, POINT, RING, ringOf, shapeFrame } from './shape-draw.mjs';
import { shapeOptions } from './shape-options.mjs';

const DOUBLE_PRESS_MS = 450;
const DOUBLE_PRESS_PX = 10;
const DELETE_PRESS_PX = 12; // a second press on a point this close deletes it
const DRAG_START = 3;
const HIT = 7; // px around a point or ring that grabs it
const OUTSIDE = 20; // px beside the block that still count as pressing it
const DRAW_STEPS_KEY = 'Vantrel.drawSteps';
const EDGE_T = 4; // curve units from the block's edge a freehand stroke snaps across

const EDITABLE = ['drawn', 'filterdrawn', 'custom', 'mute', 'filter', 'repeat', 'half', 'reverse', 'stop', 'start', 'scratch'];

function readDrawSteps() {
    try {
        return globalThis.localStorage?.getItem(DRAW_STEPS_KEY) !== 'false';
    } catch {
        return true;
    }
}

export function createShape(page) {
    const { model, cat } = page;
    const TICKS = cat.steps * cat.ticksPerStep;
    const UNIT = cat.curveUnit; // a curve's t span and its full level
    const VALUES = UNIT; // samples the curve is drawn with: one a curve unit
    const canvas = document.getElementById('grid');
    let E = null; // the shape being edited
    let lastPress = null; // for opening by a double press: {time, p, index, clean}
    let lastPointPress = null; // for deleting a point by a second press: {time, p, index}
    let drawSteps = readDrawSteps();
    // Two presses are a double press only with nothing between them: a key, or a press
    // anywhere off the grid (a button, a prompt), starts the count again.
    const forgetPress = (event) => {
        if (event.type === 'keydown' || event.target !== canvas) lastPress = null;
    };
    document.addEventListener('pointerdown', forgetPress, true);
    document.addEventListener('keydown', forgetPress, true);

    const text = () => page.shownText();
    const parsed = () => model.parse(text());
    const blockIndex = (t = text()) => model.parse(t).blocks.findIndex((b) => b.lane === E.lane && b.start === E.start);
    const info = (curve) => model.curveJson(curve, VALUES);
    const shownCurve = () => (page.G && page.G.kind === 'shape' ? page.G.curve : E.curve);

    function frame(curve = shownCurve()) {
        return shapeFrame(page.grid.geometry(), E, info(curve), parsed().beats, TICKS, cat);
    }

    /** The step and lag grids, in curve units: a pattern step across, a step of lag or an eighth of the level down. */
    function grid(f) {
        const stepT = (cat.ticksPerStep / f.span) * UNIT;
        const stepV = E.mode === 'custom' ? (info(E.curve).fine ? 24 : stepT) : 24;
        return { stepT, stepV };
    }
    const snapTo = (value, step, fine) => (fine ? Math.round(value) : Math.round(Math.round(value / step) * step));

    /** The ticks the grid shows while a short block is edited: it fills at least a quarter of the view. */
    function viewOf() {
        if (!E) return null;
        const length = E.end - E.start;
        if (length * 4 >= TICKS) return null;
        const span = length * 4;
        const from = Math.max(0, Math.min(TICKS - span, (E.start + E.end) / 2 - span / 2));
        return { from, to: from + span };
    }

    // Opening and closing -------------------------------------------------------------

    function open(index) {
        const t = text();
        const block = model.parse(t).blocks[index];
        if (!block || !EDITABLE.includes(block.mode)) return false;
        const shape = model.shapeOf(t, index);
        if (shape.curve === undefined) return false;
        if (page.G) page.grid.cancel();
        E = {
            slot: page.S().slot,
            layer: page.layer(),
            lane: shape.lane,
            start: shape.start,
            end: shape.end,
            mode: shape.mode,
            curve: shape.curve || (shape.mode === 'custom' ? `0~0/${UNIT}~0` : `0~${UNIT}/${UNIT}~${UNIT}`),
            chosen: new Set(),
            picked: -1,
        };
        if (page.ui.focus !== E.lane) {
            page.store.update('view', { focus: E.lane });
            page.grid.refocus();
        }
        page.store.update('view', { sel: { start: E.start, end: E.end, lanes: 1 << E.lane } });
        page.render();
        return true;
    }

    function close() {
        if (!E) return;
        if (page.G && page.G.kind === 'shape') page.grid.cancel();
        E = null;
        canvas.style.cursor = '';
        page.render();
    }

    /** Follows the pattern: the shape's curve as it now stands, or the end of the editing when it is gone. */
    function follow() {
        if (!E) return;
        const gone = () => {
            E = null;
            canvas.style.cursor = '';
        };
        if (page.S().slot !== E.slot || page.layer() !== E.layer || page.ui.focus !== E.lane) return gone();
        const index = blockIndex();
        if (index < 0) return gone();
        const shape = model.shapeOf(text(), index);
        if (shape.curve === undefined || shape.mode !== E.mode) return gone();
        // A shape left flat at a level joins the levels touching it.
        E.start = shape.start;
        E.end = shape.end;
        if (shape.curve && shape.curve !== E.curve) {
            E.curve = shape.curve;
            const count = info(E.curve).points.length;
            E.chosen = new Set([...E.chosen].filter((i) => i < count));
            if (E.picked >= count) E.picked = -1;
        }
    }

    // Edits -------------------------------------------------------------------------

    /** The pattern with the shape's curve replaced. */
    const withCurve = (original, curve) => model.setShape(original, E.start, E.end, E.lane, curve);

    /** One change of the curve, committed at once as one step. */
    function apply(curve) {
        if (!curve || curve === E.curve) return false;
        const next = withCurve(text(), curve);
        if (next === text()) return false;
        E.curve = curve;
        page.setPattern(next);
        return true;
    }

    function deleteChosen() {
        const list = E.chosen.size ? [...E.chosen] : E.picked >= 0 ? [E.picked] : [];
        if (!list.length) return false;
        E.chosen = new Set();
        E.picked = -1;
        apply(model.deletePoints(E.curve, list.join(',')));
        return true;
    }

    // Gestures ------------------------------------------------------------------------

    function hitPoint(f, inf, p) {
        let best = -1;
        let bestDistance = HIT + POINT / 2;
        inf.points.forEach(([t, v], i) => {
            const d = Math.max(Math.abs(f.xOf(t) - p.x), Math.abs(f.yOf(v) - p.y));
            if (d <= bestDistance) {
                best = i;
                bestDistance = d;
            }
        });
        return best;
    }

    function hitRing(f, inf, p) {
        for (let i = 0; i + 1 < inf.points.length; ++i) {
            if (!bendable(inf, i)) continue;
            const r = ringOf(f, inf, i);
            if (Math.hypot(r.x - p.x, r.y - p.y) <= RING + HIT - 2) return i;
        }
        return -1;
    }

    /** A press on the grid: true when the shape took it. */
    function press(event, p, lane) {
        if (E) {
            const f = frame(E.curve);
            if (lane === E.lane && p.x >= f.x0 - OUTSIDE && p.x <= f.x1 + OUTSIDE) return pressOnShape(event, p, f);
            // A press elsewhere ends the editing and does what it does on the grid; in a
            // widened view it only ends it, as the grid goes back to the whole pattern.
            const widened = viewOf() !== null;
            close();
            if (widened) {
                event.preventDefault();
                return true;
            }
        }
        // A double press on a block of the open lane opens its shape.
        const now = performance.now();
        const blocks = parsed().blocks;
        const tick = page.grid.geometry().xTick(p.x);
        const index = lane === page.ui.focus ? blocks.findIndex((b) => b.lane === lane && tick >= b.start && tick < b.start + b.length) : -1;
        const prior = lastPress;
        lastPress = { time: now, p, index, clean: false };
        if (event.button === 0 && index >= 0 && prior && prior.clean && prior.index === index && now - prior.time < DOUBLE_PRESS_MS &&
            Math.hypot(p.x - prior.p.x, p.y - prior.p.y) < DOUBLE_PRESS_PX) {
            lastPress = null;
            event.preventDefault();
            return open(index);
        }
        return false;
    }

    function pressOnShape(event, p, f) {
        if (event.button === 1) return true;
        event.preventDefault();
        const inf = info(E.curve);
        const point = hitPoint(f, inf, p);
        const now = performance.now();
        const G = { kind: 'shape', original: text(), preview: text(), curve: E.curve, press: p, dragging: false, shift: event.shiftKey, button: event.button };
        if (point >= 0) {
            const again = lastPointPress && lastPointPress.index === point && now - lastPointPress.time < DOUBLE_PRESS_MS &&
                Math.hypot(p.x - lastPointPress.p.x, p.y - lastPointPress.p.y) < DELETE_PRESS_PX;
            lastPointPress = { time: now, p, index: point };
            if (event.button === 2 || again) {
                lastPointPress = null;
                E.chosen = new Set();
                E.picked = point;
                deleteChosen();
                return true;
            }
            const group = E.chosen.has(point) && E.chosen.size > 1 ? [...E.chosen] : [point];
            if (!E.chosen.has(point)) E.chosen = new Set();
            E.picked = point;
            Object.assign(G, { op: 'points', point, group, from: inf.points[point] });
        } else if (event.button === 0 && hitRing(f, inf, p) >= 0) {
            const line = hitRing(f, inf, p);
            Object.assign(G, { op: 'bend', line, a: inf.points[line], b: inf.points[line + 1] });
        } else if (event.button === 0 && event.altKey && E.mode !== 'custom') {
            Object.assign(G, { op: 'free', samples: [], last: null });
        } else if (E.mode === 'custom' && drawSteps && (event.button === 2 || (event.button === 0 && !event.shiftKey))) {
            // With Draw steps a drag draws the lag as steps; Shift still drags a box that adds points.
            Object.assign(G, { op: 'steps', steps: new Map(), back: event.button === 2 });
        } else if (event.button === 0) {
            Object.assign(G, { op: 'add' });
        } else return true;
        page.G = G;
        canvas.setPointerCapture(event.pointerId);
        if (G.op === 'free' || G.op === 'steps') move(event, p);
        page.requestDraw();
        return true;
    }

    /** The curve a gesture leaves with the pointer at p. */
    function gestureCurve(G, p, shift) {
        const f = frame(G.curve0);
        const { stepT, stepV } = grid(f);
        const start = G.curve0;
        if (G.op === 'points') {
            const t = Math.max(0, Math.min(UNIT, snapTo(f.tOf(p.x), stepT, shift)));
            const v = Math.max(0, Math.min(f.range, snapTo(f.vOf(p.y), stepV, shift)));
            return model.movePoints(start, E.mode, G.group.join(','), t - G.from[0], v - G.from[1]);
        }
        if (G.op === 'bend') {
            // The bend that puts the line's middle under the pointer.
            const [, va] = G.a;
            const [, vb] = G.b;
            const q = Math.max(0.001, Math.min(0.999, (f.vOf(p.y) - va) / (vb - va)));
            const bend = Math.round(Math.max(-100, Math.min(100, 20 * Math.log(1 / q - 1))));
            return model.bendLine(start, G.line, bend);
        }
        if (G.op === 'steps') {
            const t = f.tOf(p.x);
            if (t >= 0 && t < UNIT) {
                const k = Math.floor(t / stepT);
                G.steps.set(k, G.back ? 0 : Math.max(0, Math.min(f.range, snapTo(f.vOf(p.y), stepV, shift))));
            }
            let curve = start;
            for (const [k, v] of G.steps) curve = model.setSpan(curve, E.mode, Math.round(k * stepT), Math.min(UNIT, Math.round((k + 1) * stepT)), v);
            return curve;
        }
        if (G.op === 'free') {
            const t = Math.max(0, Math.min(UNIT, Math.round(f.tOf(p.x))));
            const v = Math.max(0, Math.min(f.range, f.vOf(p.y)));
            // Fill in between pointer positions so a fast stroke leaves no gaps.
            if (G.last) {
                const [t0, v0] = G.last;
                const n = Math.abs(t - t0);
                for (let k = 1; k < n; ++k) G.samples[t0 + Math.sign(t - t0) * k] = v0 + ((v - v0) * k) / n;
            }
            G.samples[t] = v;
            G.last = [t, v];
            return start;
        }
        return start;
    }

    /** The pointer's look over the open shape: a point grabs, a ring bends, elsewhere adds. */
    function hover(p) {
        let cursor = '';
        if (E) {
            const f = frame(E.curve);
            const inf = info(E.curve);
            if (p.x >= f.x0 - OUTSIDE && p.x <= f.x1 + OUTSIDE && page.grid.geometry().tops[E.lane] <= p.y)
                cursor = hitPoint(f, inf, p) >= 0 ? 'move' : hitRing(f, inf, p) >= 0 ? 'ns-resize' : 'crosshair';
        }
        if (canvas.style.cursor !== cursor) canvas.style.cursor = cursor;
    }

    function move(event, p) {
        const G = page.G;
        if (!G || G.kind !== 'shape') {
            if (!G) hover(p);
            return false;
        }
        if (!G.dragging) {
            if (Math.hypot(p.x - G.press.x, p.y - G.press.y) < DRAG_START && G.op !== 'free' && G.op !== 'steps') return true;
            G.dragging = true;
        }
        G.curve0 ??= E.curve;
        if (G.op === 'add' || G.op === 'box') {
            G.op = 'box';
            G.box = { x0: G.press.x, y0: G.press.y, x1: p.x, y1: p.y };
        } else {
            G.curve = gestureCurve(G, p, event.shiftKey);
            G.preview = G.curve === G.curve0 ? G.original : withCurve(G.original, G.curve);
            if (G.preview !== G.original) {
                G.auditioned = true;
                page.audition(G.preview);
            }
        }
        page.requestDraw();
        return true;
    }

    /** The release of a press: true when the shape's gesture ended with it. */
    function release(event, p) {
        const G = page.G;
        if (!E || !G || G.kind !== 'shape') {
            if (lastPress && G && !G.dragging) lastPress.clean = true;
            return false;
        }
        move(event, p);
        end(true, event.shiftKey);
        return true;
    }

    /** Ends the shape's gesture: commits the drag once, or does what a press without a drag does. */
    function end(commit, shift = false) {
        const G = page.G;
        if (!G || G.kind !== 'shape') return;
        page.G = null;
        if (G.auditioned) page.audition('');
        if (commit && E) {
            const f = frame(E.curve);
            if (G.op === 'add' && !G.dragging) {
                const { stepT, stepV } = grid(f);
                const t = Math.max(0, Math.min(UNIT, snapTo(f.tOf(G.press.x), stepT, G.shift)));
                const v = Math.max(0, Math.min(f.range, snapTo(f.vOf(G.press.y), stepV, G.shift)));
                const curve = model.addPoint(E.curve, E.mode, t, v);
                E.chosen = new Set();
                E.picked = info(curve).points.findIndex(([pt, pv]) => pt === t && pv === v);
                if (apply(curve)) return;
            } else if (G.op === 'box') {
                const inf = info(E.curve);
                const [xa, xb] = [Math.min(G.box.x0, G.box.x1), Math.max(G.box.x0, G.box.x1)];
                const [ya, yb] = [Math.min(G.box.y0, G.box.y1), Math.max(G.box.y0, G.box.y1)];
                const chosen = G.shift || shift ? new Set(E.chosen) : new Set();
                inf.points.forEach(([t, v], i) => {
                    const x = f.xOf(t);
                    const y = f.yOf(v);
                    if (x >= xa && x <= xb && y >= ya && y <= yb) chosen.add(i);
                });
                E.chosen = chosen;
                E.picked = -1;
            } else if (G.op === 'free' && G.samples.length) {
                // A stroke that starts or ends within a few units of the block's edge reaches it;
                // stretches it never touched keep the values the shape had there.
                const touched = Object.keys(G.samples).map(Number);
                const [first, last] = [Math.min(...touched), Math.max(...touched)];
                for (let t = 0; t < first && first <= EDGE_T; ++t) G.samples[t] = G.samples[first];
                for (let t = UNIT; t > last && last >= UNIT - EDGE_T; --t) G.samples[t] = G.samples[last];
                const values = info(E.curve).values;
                const samples = Array.from({ length: UNIT + 1 }, (_, t) => Math.round(G.samples[t] ?? values[Math.round((t / UNIT) * (values.length - 1))]));
                const fitted = model.fitDrawn(samples.join(','), info(E.curve).cycle, cat.curveFitPoints);
                E.chosen = new Set();
                E.picked = -1;
                if (fitted && apply(fitted)) return;
            } else if (G.preview !== G.original) {
                if (G.op === 'points' && G.group.length === 1) E.picked = -1;
                E.curve = G.curve;
                page.setPattern(G.preview);
                return;
            }
        }
        page.render();
    }

    // Keys --------------------------------------------------------------------------

    /** Keys while a shape is open (outside text fields): true when the shape took the key. */
    function key(event) {
        if (!E) return false;
        const mod = event.ctrlKey || event.metaKey;
        if (page.G) return false;
        if (event.key === 'Delete' || event.key === 'Backspace') {
            deleteChosen();
            return true;
        }
        if (mod && event.key.toLowerCase() === 'a') {
            E.chosen = new Set(info(E.curve).points.map((_, i) => i));
            page.requestDraw();
            return true;
        }
        if (event.key === 'Enter') {
            close();
            return true;
        }
        return false;
    }

    /** Escape: drops the chosen points, then closes. False when no shape is open. */
    function escape() {
        if (!E) return false;
        if (E.chosen.size || E.picked >= 0) {
            E.chosen = new Set();
            E.picked = -1;
            page.render();
        } else close();
        return true;
    }

    globalThis.addEventListener('blur', () => close());

    const shape = {
        open,
        close,
        isOpen: () => E !== null,
        state: () => E && { ...E, chosen: [...E.chosen], curve: shownCurve() },
        press,
        move,
        release,
        end,
        key,
        escape,
        view: () => viewOf(),
        draw(ctx, geom) {
            if (!E) return;
            const curve = shownCurve();
            const inf = info(curve);
            const f = shapeFrame(geom, E, inf, parsed().beats, TICKS, cat);
            const G = page.G && page.G.kind === 'shape' ? page.G : null;
            const block = model.parse(G ? G.preview : text()).blocks.find((b) => b.lane === E.lane && b.start === E.start);
            const colour = block ? blockColour(block, cat, page.tokens) : page.tokens.fg;
            const { stepV } = grid(f);
            drawShape(ctx, geom, { E, info: inf, frame: f, box: G && G.box, free: G && G.op === 'free' ? G.samples : null, colour, stepV }, page.tokens);
        },
        follow,
        /** The options row while a shape is edited ({what, items}), else null. */
        rowItems: () => (E ? shapeOptions(page, shape) : null),
        /** Where on the canvas a point, a line's ring or a (t, value) of the open shape lies (for tests and tools). */
        locate({ point, ring, t, v }) {
            if (!E) return null;
            const inf = info(E.curve);
            const f = frame(E.curve);
            if (point !== undefined) return { x: f.xOf(inf.points[point][0]), y: f.yOf(inf.points[point][1]) };
            if (ring !== undefined) return ringOf(f, inf, ring);
            return { x: f.xOf(t), y: f.yOf(v) };
        },
        // For the options row.
        curve: () => E && E.curve,
        mode: () => E && E.mode,
        lane: () => E && E.lane,
        ticks: () => E && E.end - E.start,
        hasChosen: () => !!E && (E.chosen.size > 0 || E.picked >= 0),
        apply,
        deleteChosen,
        drawSteps: () => drawSteps,
        setDrawSteps(on) {
            drawSteps = on;
            try {
                globalThis.localStorage?.setItem(DRAW_STEPS_KEY, on ? 'true' : 'false');
            } catch {
                // Storage may be off; the switch still holds for this page.
            }
            page.render();
        },
    };
    return shape;
}
