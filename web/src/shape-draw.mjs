// Drawing a shape being edited: the block dimmed, its lag or level grid, the curve as it
// plays, the other repeats faint, the points as squares, a ring on each line, the chosen
// points lit and the box being dragged.

export const POINT = 8; // side of a point's square, px
export const RING = 5; // radius of a line's ring, px

/** Two "#rrggbb" colours mixed, `share` of the second; the first alone for other forms. */
function mix(base, over, share) {
    const rgb = (c) => (/^#[0-9a-f]{6}$/i.test(c) ? [1, 3, 5].map((i) => parseInt(c.slice(i, i + 2), 16)) : null);
    const [a, b] = [rgb(base), rgb(over)];
    if (!a || !b) return base;
    return `rgb(${a.map((v, i) => Math.round(v + (b[i] - v) * share)).join(', ')})`;
}

const SPRITE = 2 * RING + 4; // px square a ring's picture takes
const sprites = new Map();

/** A small canvas drawn once per colour and pixel ratio. */
function sprite(key, size, ratio, paint) {
    const id = `${key} ${size} ${ratio}`;
    let canvas = sprites.get(id);
    if (!canvas) {
        canvas = document.createElement('canvas');
        canvas.width = Math.ceil(size * ratio);
        canvas.height = Math.ceil(size * ratio);
        const c = canvas.getContext('2d');
        c.scale(ratio, ratio);
        paint(c);
        sprites.set(id, canvas);
    }
    return canvas;
}

const ringSprite = (colour, ratio) =>
    sprite(`ring ${colour}`, SPRITE, ratio, (c) => {
        c.strokeStyle = colour;
        c.lineWidth = 1.5;
        c.beginPath();
        c.arc(SPRITE / 2, SPRITE / 2, RING, 0, 2 * Math.PI);
        c.stroke();
    });

const pointSprite = (fill, edge, ratio) =>
    sprite(`point ${fill} ${edge}`, POINT, ratio, (c) => {
        c.fillStyle = fill;
        c.fillRect(0, 0, POINT, POINT);
        c.strokeStyle = edge;
        c.lineWidth = 1;
        c.strokeRect(0.5, 0.5, POINT - 1, POINT - 1);
    });

/** Where a curve of the shape lies on the canvas and how positions map to values. */
export function shapeFrame(geom, E, info, beats, ticks, cat) {
    const unit = cat.curveUnit;
    const top = geom.tops[E.lane] + 8;
    const bottom = geom.tops[E.lane] + geom.heights[E.lane] - 8;
    const ticksPerBeat = ticks / beats;
    // A cycled curve spans one cycle; the others repeat it.
    const span = info.cycle ? (info.cycle / cat.curveCycleUnit) * ticksPerBeat : E.end - E.start;
    const range = E.mode === 'custom' ? cat.curveMaxLag : unit;
    const x0 = geom.tickX(E.start);
    const x1 = geom.tickX(E.end);
    const xOf = (t, repeat = 0) => geom.tickX(E.start + repeat * span + (t / unit) * span);
    // Levels rise from the bottom; a lag hangs from the top, later further down.
    const yOf = (v) => (E.mode === 'custom' ? top + (v / range) * (bottom - top) : bottom - (v / range) * (bottom - top));
    const tOf = (x) => ((geom.xTick(x) - E.start) / span) * unit;
    const vOf = (y) => {
        const f = (y - top) / (bottom - top);
        return (E.mode === 'custom' ? f : 1 - f) * range;
    };
    return { top, bottom, x0, x1, span, range, unit, xOf, yOf, tOf, vOf, repeats: Math.max(1, Math.ceil((E.end - E.start) / span - 1e-9)) };
}

/** Line i's ring: the middle of the line as it plays. */
export function ringOf(frame, info, i) {
    const [t0] = info.points[i];
    const [t1] = info.points[i + 1];
    const mid = (t0 + t1) / 2;
    const n = info.values.length - 1;
    return { x: frame.xOf(mid), y: frame.yOf(info.values[Math.round((mid / frame.unit) * n)]) };
}

/** Lines that can bend: a run in t and a change in value. */
export const bendable = (info, i) => i + 1 < info.points.length && info.points[i + 1][0] > info.points[i][0] && info.points[i + 1][1] !== info.points[i][1];

export function drawShape(ctx, geom, state, tokens) {
    const { E, info, frame, box, free } = state;
    const { top, bottom, x0, x1 } = frame;
    ctx.save();
    // The block's face gives way to the shape: the lane's colour with a tint of the block's.
    ctx.fillStyle = mix(tokens.lane, state.colour, 0.1);
    ctx.fillRect(x0, geom.tops[E.lane], x1 - x0, geom.heights[E.lane]);
    ctx.beginPath();
    ctx.rect(x0, geom.tops[E.lane], x1 - x0, geom.heights[E.lane]);
    ctx.clip();

    // The grid the points snap to (eighths of the level, or steps of lag), every other line
    // left out until they stand at least 16 px apart.
    ctx.fillStyle = 'rgba(242, 239, 232, 0.07)';
    let step = state.stepV;
    while ((step / frame.range) * (bottom - top) < 16) step *= 2;
    for (let v = 0; v <= frame.range; v += step) ctx.fillRect(x0, Math.round(frame.yOf(v)), x1 - x0, 1);

    const colour = state.colour;
    const n = info.values.length - 1;
    for (let r = 0; r < frame.repeats; ++r) {
        ctx.strokeStyle = r === 0 ? colour : 'rgba(242, 239, 232, 0.28)';
        ctx.lineWidth = r === 0 ? 2 : 1.5;
        ctx.beginPath();
        info.values.forEach((v, i) => {
            const x = frame.xOf((i / n) * frame.unit, r);
            const y = frame.yOf(v);
            if (i === 0) ctx.moveTo(x, y);
            else ctx.lineTo(x, y);
        });
        ctx.stroke();
    }

    if (free && free.length) {
        ctx.strokeStyle = tokens.accent;
        ctx.lineWidth = 2;
        ctx.beginPath();
        let started = false;
        free.forEach((v, t) => {
            if (v === undefined) return;
            const x = frame.xOf(t);
            const y = frame.yOf(v);
            if (!started) ctx.moveTo(x, y);
            else ctx.lineTo(x, y);
            started = true;
        });
        ctx.stroke();
    }

    ctx.restore();

    // The block's edges, in the accent, so the edited block stands out in a wide view.
    ctx.fillStyle = tokens.accent;
    ctx.fillRect(x0, geom.tops[E.lane], 2, geom.heights[E.lane]);
    ctx.fillRect(x1 - 2, geom.tops[E.lane], 2, geom.heights[E.lane]);

    // Rings on the lines that can bend, then the points on top, whole even at the block's
    // edges. Both are stamped from small pictures drawn once, so a curve of many points
    // costs little to redraw on every step of a drag.
    const ratio = ctx.getTransform().a || 1;
    for (let i = 0; i + 1 < info.points.length; ++i) {
        if (!bendable(info, i)) continue;
        const ring = ringOf(frame, info, i);
        const sprite = ringSprite(info.points[i][2] !== 0 ? tokens.accent : 'rgba(242, 239, 232, 0.6)', ratio);
        ctx.drawImage(sprite, Math.round(ring.x - SPRITE / 2), Math.round(ring.y - SPRITE / 2), SPRITE, SPRITE);
    }
    const square = (i) => {
        const [t, v] = info.points[i];
        return [Math.round(frame.xOf(t) - POINT / 2), Math.round(frame.yOf(v) - POINT / 2)];
    };
    const plain = pointSprite(tokens.fg, tokens.ink, ratio);
    const lit = pointSprite(tokens.accent, tokens.ink, ratio);
    info.points.forEach((_, i) => {
        const [x, y] = square(i);
        ctx.drawImage(E.chosen.has(i) ? lit : plain, x, y, POINT, POINT);
    });
    if (E.picked >= 0 && E.picked < info.points.length) {
        const [x, y] = square(E.picked);
        ctx.strokeStyle = tokens.accent;
        ctx.lineWidth = 2;
        ctx.strokeRect(x - 2, y - 2, POINT + 4, POINT + 4);
    }

    if (box) {
        ctx.fillStyle = 'rgba(255, 179, 64, 0.12)';
        ctx.strokeStyle = tokens.accent;
        ctx.lineWidth = 1;
        const bx = Math.min(box.x0, box.x1);
        const by = Math.min(box.y0, box.y1);
        ctx.fillRect(bx, by, Math.abs(box.x1 - box.x0), Math.abs(box.y1 - box.y0));
        ctx.strokeRect(bx + 0.5, by + 0.5, Math.abs(box.x1 - box.x0), Math.abs(box.y1 - box.y0));
    }
}
