// The time strip: how far behind the input the output plays, hanging from a top edge,
// with silent stretches hatched and the playhead over it.

/** The depth the strip's full height stands for: 1/4 beat, doubled until it holds `deepest`. */
export function depthScale(deepest) {
    let scale = 0.25;
    while (scale < deepest) scale *= 2;
    return scale;
}

export function drawTimeStrip(canvas, page) {
    const scale = page.stageScale();
    const rect = canvas.getBoundingClientRect();
    const width = Math.round(rect.width / scale);
    const height = rect.height / scale;
    const ratio = Math.min(3, Math.max(1, (globalThis.devicePixelRatio || 1) * scale));
    if (canvas.width !== Math.round(width * ratio)) {
        canvas.width = Math.round(width * ratio);
        canvas.height = Math.round(height * ratio);
    }
    const ctx = canvas.getContext('2d');
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    const t = page.tokens;
    const text = page.G ? page.G.preview : (page.ui.peek ?? page.shownText());
    const parsed = page.model.parse(text);
    // While the grid shows a stretch of the pattern (a short block's shape edited), so does the strip.
    const ticks = page.cat.steps * page.cat.ticksPerStep;
    const view = (page.shape && page.shape.view()) || { from: 0, to: ticks };
    const whole = Math.min(4096, Math.round((width * ticks) / (view.to - view.from)));
    const skip = Math.round((view.from / ticks) * whole);
    const lags = whole === width ? page.model.timeline(text, width) : page.model.timeline(text, whole).slice(skip, skip + width);
    const top = 6;
    const depth = height - top - 2;
    const full = depthScale(Math.max(0, ...lags));
    ctx.fillStyle = t.bg;
    ctx.fillRect(0, 0, width, height);
    ctx.fillStyle = t.accent;
    ctx.beginPath();
    ctx.moveTo(0, top);
    lags.forEach((lag, x) => ctx.lineTo(x, top + (Math.max(0, lag) / full) * depth));
    ctx.lineTo(width, top);
    ctx.fill();
    // Silence: hatched in the muted colour.
    ctx.strokeStyle = t.muted;
    ctx.lineWidth = 1;
    ctx.beginPath();
    lags.forEach((lag, x) => {
        if (lag < 0 && x % 6 === 0) {
            ctx.moveTo(x, height);
            ctx.lineTo(x + 6, top);
        }
    });
    ctx.stroke();
    ctx.fillStyle = t.fg;
    ctx.fillRect(0, top, width, 2);
    ctx.font = '900 10px Unbounded, "Arial Black", sans-serif';
    ctx.fillStyle = t.fg;
    ctx.fillText('TIME', 4, top + 14);
    const playTick = page.playTick(parsed.beats);
    if (playTick !== null) {
        ctx.fillRect(((playTick - view.from) / (view.to - view.from)) * width - 1, 0, 2, height);
    }
}
