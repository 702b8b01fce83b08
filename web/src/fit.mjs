// Fitting the stage: the page is laid out at least 1040 × 660 and scaled to the window.

export const STAGE_WIDTH = 1040;
export const STAGE_HEIGHT = 660;

/**
 * The stage scale and the size it is laid out at for a window of `width` × `height`
 * with the size factor `size`. A tall window does not stretch the editor past about
 * two thirds of its width.
 */
export function fit(width, height, size) {
    const scale = Math.min(size, width / STAGE_WIDTH, height / STAGE_HEIGHT);
    const laidWidth = width / scale;
    let laidHeight = height / scale;
    if (laidHeight > 0.8 * laidWidth) laidHeight = Math.max(STAGE_HEIGHT, Math.min(laidHeight, 0.66 * laidWidth));
    return { scale, width: laidWidth, height: laidHeight };
}

/** Applies the fit to the stage element. */
export function fitStage(stage, size, view = globalThis) {
    const f = fit(view.innerWidth, view.innerHeight, size);
    stage.style.width = f.width + 'px';
    stage.style.height = f.height + 'px';
    stage.style.transform = `scale(${f.scale})`;
    return f;
}
