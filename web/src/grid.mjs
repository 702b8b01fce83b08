// The pattern grid: three lanes under a ruler, drawn on a canvas, and the gestures that
// edit them. Every edit is one model call on the text the gesture began with, so
// dragging back and forth never accumulates; the result is committed once on release.
import { blockColour } from './colours.mjs';
import { shortShapeLabel } from './options.mjs';
import { speedLabel } from './speed.mjs';
import { createHold, grabZone, mayResize } from './touch.mjs';

export const RULER = 30;
const CURVE_MODES = ['custom', 'drawn', 'filterdrawn'];
export const LANE_GAP = 10;
export const BOTTOM = 8;
export const COLLAPSED = 34;
const DRAG_START = 3; // px of movement before a press becomes a drag
const DOUBLE_PRESS_MS = 450;
const EASE_MS = 200;
const LANE_NAMES = ['PATTERN', 'VOLUME', 'FILTER'];
const LABEL_FONT = '700 11px Sora, sans-serif';
const HANDLE_INSET = 6; // a resize handle's distance from its block's edge
const HANDLE_WIDTH = 4;

/** The lanes' top and height for a canvas of `height` px with `focus` open. */
export function laneHeights(height, focus) {
    const open = height - RULER - 2 * LANE_GAP - BOTTOM - 2 * COLLAPSED;
    return [0, 1, 2].map((lane) => (lane === focus ? open : COLLAPSED));
}

export function laneTops(heights) {
    const tops = [];
    let y = RULER;
    for (const h of heights) {
        tops.push(y);
        y += h + LANE_GAP;
    }
    return tops;
}

const laneMask = (lane) => 1 << lane;

export function createGrid(canvas, page) {
    const { model, cat } = page;
    const STEP = cat.ticksPerStep;
    const TICKS = cat.steps * STEP;
    let width = 0;
    let height = 0;
    let heights = null; // drawn heights, eased toward the focus lane's
    let ease = null; // {from, to, start}
    let lastPress = { lane: -1, time: 0 };

    // The ticks in view: all of them, or a stretch around a short block whose shape is edited.
    const view = () => (page.shape && page.shape.view()) || { from: 0, to: TICKS };
    const tickX = (tick) => {
        const v = view();
        return ((tick - v.from) / (v.to - v.from)) * width;
    };
    const wide = (ticks) => tickX(ticks) - tickX(0); // px that a number of ticks spans
    const xTick = (x) => {
        const v = view();
        return Math.max(0, Math.min(TICKS, v.from + (x / width) * (v.to - v.from)));
    };
    const target = () => laneHeights(height, page.ui.focus);

    function layout() {
        const rect = canvas.getBoundingClientRect();
        const scale = page.stageScale();
        width = rect.width / scale;
        height = rect.height / scale;
        const ratio = Math.min(3, Math.max(1, (globalThis.devicePixelRatio || 1) * scale));
        canvas.width = Math.round(width * ratio);
        canvas.height = Math.round(height * ratio);
        canvas.getContext('2d').setTransform(ratio, 0, 0, ratio, 0, 0);
        heights = target();
        ease = null;
    }

    /** Starts easing the lanes toward the focus lane's layout. */
    function refocus() {
        const to = target();
        const reduced = globalThis.matchMedia && matchMedia('(prefers-reduced-motion: reduce)').matches;
        if (!heights || reduced) heights = to;
        else ease = { from: heights.slice(), to, start: performance.now() };
    }

    function currentHeights(now) {
        if (!ease) return heights;
        const t = Math.min(1, (now - ease.start) / EASE_MS);
        const k = 1 - Math.pow(1 - t, 3);
        heights = ease.from.map((h, i) => h + (ease.to[i] - h) * k);
        if (t >= 1) ease = null;
        return heights;
    }

    /** Lane under a y position, or -1 above the lanes or between them. */
    function laneAt(y) {
        const tops = laneTops(heights);
        for (let lane = 0; lane < 3; ++lane) if (y >= tops[lane] && y < tops[lane] + heights[lane]) return lane;
        return -1;
    }

    function blockAt(blocks, lane, tick) {
        return blocks.findIndex((b) => b.lane === lane && tick >= b.start && tick < b.start + b.length);
    }

    const selected = (b, sel) => sel && sel.lanes & laneMask(b.lane) && b.start >= sel.start && b.start + b.length <= sel.end;

    // Drawing ---------------------------------------------------------------------

    function drawPeaks(ctx, top, h, blocks, text, beats) {
        const peaks = page.peaks;
        if (!peaks || peaks.length !== TICKS) return;
        const mid = top + h / 2;
        const amp = h / 2 - 3;
        ctx.fillStyle = 'rgba(242, 239, 232, 0.12)';
        ctx.beginPath();
        for (let t = 0; t < TICKS; ++t) {
            const a = (peaks[t] / 99) * amp;
            ctx.rect(tickX(t), mid - a, tickX(t + 1) - tickX(t) + 0.5, 2 * a);
        }
        ctx.fill();
        // What the time blocks play: the input peak at the position the output reads from.
        const timeBlocks = blocks.filter((b) => b.lane === 0);
        if (timeBlocks.length === 0) return;
        const points = 2 * TICKS;
        const lags = model.timeline(text, points);
        const ticksPerBeat = TICKS / beats;
        ctx.save();
        ctx.beginPath();
        for (const b of timeBlocks) ctx.rect(tickX(b.start), top, tickX(b.start + b.length) - tickX(b.start), h);
        ctx.clip();
        ctx.fillStyle = 'rgba(18, 19, 23, 0.16)';
        ctx.beginPath();
        const source = (i) => (((i / 2 - lags[i] * ticksPerBeat) % TICKS) + TICKS) % TICKS;
        for (let i = 0; i < points; ++i) {
            if (lags[i] < 0) continue;
            const from = source(i);
            let peak = peaks[Math.floor(from)];
            if (i + 1 < points && lags[i + 1] >= 0) {
                const to = source(i + 1);
                if (Math.abs(to - from) <= 8)
                    for (let t = Math.ceil(Math.min(from, to)); t <= Math.max(from, to) && t < TICKS; ++t) peak = Math.max(peak, peaks[t]);
            }
            const a = (peak / 99) * amp;
            ctx.rect(tickX(i / 2), mid - a, wide(0.5) + 0.5, 2 * a);
        }
        ctx.fill();
        ctx.restore();
    }

    function drawBlock(ctx, b, top, h, parsed, index, t, handles) {
        const beats = parsed.beats;
        const x0 = tickX(b.start);
        const w = Math.max(2, tickX(b.start + b.length) - x0 - 1);
        const colour = blockColour(b, cat, t);
        if (b.lane === 0) {
            // Standing up: a hard darker side under and to the right of the face.
            const side = 3;
            ctx.fillStyle = 'rgba(0, 0, 0, 0.45)';
            ctx.fillRect(x0 + side, top + side, w, h - side);
            ctx.fillStyle = colour;
            ctx.fillRect(x0, top, w - side, h - side);
        } else {
            ctx.fillStyle = colour;
            ctx.fillRect(x0, top + 2, w, h - 4);
        }
        // The shape the block plays, in ink.
        if (w > 10 && h > 2 * COLLAPSED) {
            const blockBeats = (b.length / TICKS) * beats;
            // A typed speed goes to the glyph as a negative variant: -(thousandths × 2 + keep) - 1.
            const variant = b.mode === 'half' && b.typed ? -(Math.round(b.speed * 1000) * 2 + (b.keep ? 1 : 0)) - 1 : b.variant;
            // A curve block draws its own curve, asked for by content so a redraw reuses the answer.
            const points = CURVE_MODES.includes(b.mode)
                ? model.blockGlyph(`${b.mode}\n${b.curve}\n${b.shape}\n${blockBeats}\n24`, parsed.text, index, 24)
                : model.glyph(b.mode, variant, blockBeats, 24);
            if (Array.isArray(points) && points.length > 1) {
                ctx.strokeStyle = 'rgba(18, 19, 23, 0.7)';
                ctx.lineWidth = 1.5;
                ctx.beginPath();
                const gx = x0 + 4;
                const gw = w - 11;
                const gy = top + 22; // under the label
                const gh = h - 30;
                points.forEach(([px, py], i) => {
                    const x = gx + px * gw;
                    const y = gy + (1 - Math.max(0, Math.min(1, py))) * gh;
                    if (i === 0) ctx.moveTo(x, y);
                    else ctx.lineTo(x, y);
                });
                ctx.stroke();
            }
        }
        if (h <= 24) return;
        // The label never squeezes: the longest of its names that fits, else none. A block
        // selected alone keeps its label clear of its resize handles.
        ctx.font = LABEL_FONT;
        const inset = handles ? HANDLE_INSET + HANDLE_WIDTH + 4 : 5;
        const room = w - 2 * inset - (b.lane === 0 ? 3 : 0);
        const label = labelsOf(b).find((l) => ctx.measureText(l).width <= room);
        if (!label) return;
        const y = h > 2 * COLLAPSED ? top + 15 : top + h / 2 + 4;
        ctx.fillStyle = t.ink;
        ctx.fillText(label, x0 + inset, y);
    }

    /** A block's names, longest first: its variant's (or typed speed's), the variant's short one, its mode's. */
    function labelsOf(b) {
        const mode = cat.modes.find((m) => m.id === (b.mode === 'custom' && b.from ? b.from : b.mode));
        if (!mode) return [b.mode];
        const variant = b.mode !== 'custom' && mode.variants[b.variant];
        const names = [];
        if (b.mode === 'half' && b.typed) names.push(speedLabel(b.speed));
        else if (variant) names.push(variant.label, variant.group ? shortShapeLabel(variant.label, variant.group) : variant.label);
        names.push(mode.label);
        return [...new Set(names)];
    }

    function draw(now = performance.now()) {
        if (!heights) layout();
        const ctx = canvas.getContext('2d');
        const t = page.tokens;
        const text = page.G ? page.G.preview : (page.ui.peek ?? page.shownText());
        const parsed = model.parse(text);
        const sel = page.G ? page.G.sel || page.ui.sel : page.ui.sel;
        const hs = currentHeights(now);
        const tops = laneTops(hs);
        const chosen = parsed.blocks.filter((b) => selected(b, sel));
        const handled = chosen.length === 1 && tickX(chosen[0].start + chosen[0].length) - 1 - tickX(chosen[0].start) > 30 ? chosen[0] : null;
        ctx.fillStyle = t.bg;
        ctx.fillRect(0, 0, width, height);

        // Ruler: beat numbers over every fourth step, dots over the others.
        for (let s = 0; s < cat.steps; ++s) {
            const x = tickX(s * STEP);
            if (s % 4 === 0) {
                ctx.fillStyle = s === 0 ? t.fg : t.muted;
                ctx.font = '900 13px Unbounded, "Arial Black", sans-serif';
                ctx.fillText(model.beatLabel(parsed.beats, s), x + 4, 20);
            } else {
                ctx.fillStyle = t.muted;
                ctx.fillRect(x + wide(STEP) / 2 - 1.5, 14, 3, 3);
            }
        }

        for (let lane = 0; lane < 3; ++lane) {
            const top = tops[lane];
            const h = hs[lane];
            ctx.fillStyle = t.lane;
            ctx.fillRect(0, top, width, h);
            ctx.fillStyle = 'rgba(255, 255, 255, 0.025)';
            for (let g = 1; g < cat.steps / 4; g += 2) ctx.fillRect(tickX(g * 4 * STEP), top, wide(4 * STEP), h);
            for (let s = 1; s < cat.steps; ++s) {
                const beat = s % 4 === 0;
                ctx.fillStyle = beat ? t.beat : t.step;
                ctx.fillRect(Math.round(tickX(s * STEP)) - (beat ? 1 : 0), top, beat ? 2 : 1, h);
            }
            if (lane === 0) drawPeaks(ctx, top, h, parsed.blocks, text, parsed.beats);
            parsed.blocks.forEach((b, index) => b.lane === lane && drawBlock(ctx, b, top, h, parsed, index, t, handled === b));

            // The lane's name, unless a block lies under it.
            ctx.font = '900 11px Unbounded, "Arial Black", sans-serif';
            const open = lane === page.ui.focus;
            const nameWidth = ctx.measureText(LANE_NAMES[lane]).width;
            const nx = open ? 8 : width / 2 - nameWidth / 2;
            const covered = parsed.blocks.some((b) => b.lane === lane && tickX(b.start) < nx + nameWidth && tickX(b.start + b.length) > nx);
            if (!covered) {
                ctx.fillStyle = t.muted;
                ctx.fillText(LANE_NAMES[lane], nx, open ? top + 16 : top + h / 2 + 4);
            }
        }

        // The selection: outlines, resize handles on a block selected alone, a bar under a run.
        for (const b of chosen) {
            const x0 = tickX(b.start);
            const x1 = tickX(b.start + b.length) - 1;
            const top = tops[b.lane];
            const h = hs[b.lane];
            ctx.strokeStyle = t.fg;
            ctx.lineWidth = 3;
            ctx.strokeRect(x0 + 1.5, top + 1.5, x1 - x0 - 3, h - 3);
            if (b === handled) {
                ctx.fillStyle = t.fg;
                for (const x of [x0 + HANDLE_INSET, x1 - HANDLE_INSET - HANDLE_WIDTH]) ctx.fillRect(x, top + h / 2 - 8, HANDLE_WIDTH, 16);
            }
        }
        if (chosen.length > 1) {
            const last = Math.max(...chosen.map((b) => b.lane));
            ctx.fillStyle = t.fg;
            ctx.fillRect(tickX(sel.start), tops[last] + hs[last] + 2, tickX(sel.end) - tickX(sel.start), 4);
        }

        if (page.saved) page.saved.drawCursor(ctx, { tops, heights: hs, tickX });
        if (page.shape) page.shape.draw(ctx, geometry());

        const playTick = page.playTick(parsed.beats);
        if (playTick !== null) {
            ctx.fillStyle = t.fg;
            ctx.fillRect(tickX(playTick) - 1, RULER, 2, tops[2] + hs[2] - RULER);
        }
        return ease !== null;
    }

    // Gestures --------------------------------------------------------------------

    function point(event) {
        const rect = canvas.getBoundingClientRect();
        const scale = page.stageScale();
        return { x: (event.clientX - rect.left) / scale, y: (event.clientY - rect.top) / scale };
    }

    const snap = (tick, fine) => (fine ? Math.round(tick) : Math.round(tick / STEP) * STEP);

    /** The text the gesture would leave with the pointer at `p`. */
    function preview(G, p, shift, alt) {
        const original = G.original;
        const tick = xTick(p.x);
        if (G.kind === 'stamping') {
            G.sel = null;
            return page.saved.stampedAt(original, tick);
        }
        if (G.kind === 'painting') {
            const step = Math.min(cat.steps - 1, Math.floor(tick / STEP));
            const from = Math.min(step, G.anchor) * STEP;
            const to = (Math.max(step, G.anchor) + 1) * STEP;
            G.sel = { start: from, end: to, lanes: laneMask(G.lane) };
            const height = 1 - (p.y - laneTops(heights)[G.lane]) / heights[G.lane];
            return page.tools.paint(G, original, from, to, { step, height });
        }
        if (G.kind === 'moving' || G.kind === 'movingRun') {
            const { start, end, lanes } = G.range;
            const span = end - start;
            const at = Math.max(0, Math.min(TICKS - span, snap(tick - G.grab, shift)));
            // What is lifted and what stays behind do not depend on the pointer: work them out once.
            G.snippet ??= model.lift(original, start, G.kind === 'movingRun' ? end : start + 1, lanes);
            G.erased ??= model.erase(original, start, end, lanes);
            const snippet = G.snippet;
            const base = alt ? original : G.erased;
            G.sel = { start: at, end: at + span, lanes };
            return at === start && !alt ? original : model.stamp(base, snippet, at);
        }
        if (G.kind === 'resizingStart' || G.kind === 'resizingEnd') {
            const b = G.block;
            let start = b.start;
            let end = b.start + b.length;
            if (G.kind === 'resizingStart') start = Math.max(0, Math.min(end - 1, snap(tick, shift)));
            else end = Math.min(TICKS, Math.max(start + 1, snap(tick, shift)));
            G.sel = { start, end, lanes: laneMask(b.lane) };
            return model.resize(original, G.index, start, end);
        }
        return original;
    }

    function update(event) {
        if (page.shape && page.shape.move(event, point(event))) return;
        const G = page.G;
        if (G && event.pointerId !== G.pointerId) return; // another finger
        if (!G) {
            // Where a pasted snippet lands: the step under the pointer.
            const p = point(event);
            page.store.update('view', { hoverTick: laneAt(p.y) >= 0 ? Math.min(cat.steps - 1, Math.floor(xTick(p.x) / STEP)) * STEP : null });
            if (page.saved && page.saved.stamping()) page.requestDraw(); // the stamp cursor follows
            return;
        }
        const p = point(event);
        hold.move(p);
        if (!G.dragging) {
            if (Math.hypot(p.x - G.press.x, p.y - G.press.y) < DRAG_START && G.kind !== 'painting' && G.kind !== 'stamping') return;
            G.dragging = true;
        }
        G.preview = preview(G, p, event.shiftKey, event.altKey);
        if (G.preview !== G.original) {
            G.auditioned = true;
            page.audition(G.preview);
        }
        page.requestDraw();
    }

    /** Ends the gesture: commits its preview once, or selects what a click pressed. */
    function finish(commit) {
        const G = page.G;
        if (!G) return;
        if (G.kind === 'shape') return page.shape.end(commit);
        page.G = null;
        hold.cancel();
        if (G.auditioned) page.audition('');
        if (!commit) {
            page.requestDraw();
            return;
        }
        if (!G.dragging && G.kind !== 'painting' && G.kind !== 'stamping') {
            const b = G.block;
            const own = { start: b.start, end: b.start + b.length, lanes: laneMask(b.lane) };
            const sel = page.ui.sel;
            page.ui.sel =
                G.shift && sel
                    ? { start: Math.min(sel.start, own.start), end: Math.max(sel.end, own.end), lanes: sel.lanes | own.lanes }
                    : own;
            page.render();
            return;
        }
        page.store.update('view', { sel: G.kind === 'stamping' ? null : G.sel || page.ui.sel }); // the next click stamps again
        if (G.preview !== G.original) page.setPattern(G.preview);
        else page.render();
    }

    function press(event) {
        if (event.button === 1 || page.G) return;
        const p = point(event);
        const lane = laneAt(p.y);
        if (lane < 0) return;
        if (page.shape && page.shape.press(event, p, lane)) return;
        const text = page.shownText();
        const blocks = model.parse(text).blocks;
        const tick = xTick(p.x);
        const index = blockAt(blocks, lane, tick);
        event.preventDefault();

        if (event.button === 2) {
            if (index >= 0) {
                const b = blocks[index];
                page.store.update('view', { sel: null });
                page.setPattern(model.erase(text, b.start, b.start + b.length, laneMask(lane)));
            }
            return;
        }
        if (lane !== page.ui.focus) {
            const now = performance.now();
            if (lastPress.lane === lane && now - lastPress.time < DOUBLE_PRESS_MS) {
                page.store.update('view', { focus: lane });
                // The options row must talk about the lane now open, so a pick never edits a
                // block of a lane the user is not looking at: other lanes' blocks leave the selection.
                const sel = page.ui.sel;
                if (sel) page.store.update('view', { sel: sel.lanes & laneMask(lane) ? { ...sel, lanes: laneMask(lane) } : null });
                refocus();
                page.render();
            }
            lastPress = { lane, time: now };
            return;
        }
        const stamping = page.saved && page.saved.stamping();
        const tool = page.tools.laneTool(lane);
        if (!stamping && tool === 'normal' && index >= 0) {
            // Slice cuts the block at the nearest step line inside it (a quarter step, then a tick, in short blocks).
            const b = blocks[index];
            const inside = (t) => t > b.start && t < b.start + b.length;
            const at = [STEP, STEP / 4, 1].map((unit) => Math.round(tick / unit) * unit).find((t) => inside(t) && !event.shiftKey);
            const cut = at ?? Math.round(tick);
            if (inside(cut)) page.setPattern(model.slice(text, cut, laneMask(lane)));
            return;
        }
        if (!stamping && !tool && index < 0) {
            // With no tool picked a press only selects and moves.
            page.store.update('view', { sel: null });
            page.render();
            return;
        }
        const G = { original: text, preview: text, lane, press: p, dragging: false, shift: event.shiftKey, auditioned: false, pointerId: event.pointerId };
        if (stamping) {
            G.kind = 'stamping';
        } else if (index >= 0) {
            const b = blocks[index];
            const x0 = tickX(b.start);
            const x1 = tickX(b.start + b.length);
            const zone = grabZone(event, x1 - x0);
            Object.assign(G, { block: b, index, grab: tick - b.start });
            const sel = page.ui.sel;
            const chosen = selected(b, sel) ? blocks.filter((o) => selected(o, sel)).length : 0;
            const edges = mayResize(event, chosen === 1);
            if (chosen > 1) Object.assign(G, { kind: 'movingRun', range: { ...sel }, grab: tick - sel.start });
            else if (edges && p.x - x0 < zone) G.kind = 'resizingStart';
            else if (edges && x1 - p.x < zone) G.kind = 'resizingEnd';
            else Object.assign(G, { kind: 'moving', range: { start: b.start, end: b.start + b.length, lanes: laneMask(lane) } });
        } else {
            Object.assign(G, { kind: 'painting', anchor: Math.min(cat.steps - 1, Math.floor(tick / STEP)) });
        }
        page.G = G;
        canvas.setPointerCapture(event.pointerId);
        if (G.kind === 'painting' || G.kind === 'stamping') update(event);
        else hold.start(event, p);
    }

    // A touch held still on a block adds it to the selection, as Shift-click does, and
    // leaves the pattern as it was; the release that follows finds no gesture.
    const hold = createHold(() => {
        const G = page.G;
        if (!G || !G.block) return;
        Object.assign(G, { dragging: false, preview: G.original, shift: true });
        finish(true);
    });

    canvas.addEventListener('pointerdown', press);
    canvas.addEventListener('pointermove', update);
    canvas.addEventListener('pointerup', (event) => {
        if (page.G && event.pointerId !== page.G.pointerId) return; // another finger lifted
        if (page.shape && page.shape.release(event, point(event))) return;
        if (page.G) update(event);
        finish(true);
    });
    // A release that never arrives ends the drag where it was.
    canvas.addEventListener('lostpointercapture', () => finish(true));
    globalThis.addEventListener('blur', () => finish(true));
    document.addEventListener('visibilitychange', () => document.hidden && finish(true));
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    canvas.addEventListener('pointerleave', () => {
        page.store.update('view', { hoverTick: null });
        page.requestDraw();
    });

    function geometry() {
        return { tickX, xTick, tops: laneTops(heights), heights: heights.slice(), width };
    }

    return { canvas, draw, layout, refocus, cancel: () => finish(false), tickX, laneTops: () => laneTops(heights), geometry };
}
