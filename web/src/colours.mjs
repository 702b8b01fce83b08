// Colours the canvases use: the style sheet's tokens (app.css :root holds the named and mode
// colours once) and each block's colour. The shape groups' colours and the drawn volume
// block's are kept here only; the tool tiles, the finder and the loader import them.

export const VOLUME_GROUPS = {
    Level: '#a6d4ff', Fades: '#5ee6b8', Pumps: '#6ea8fe', Gates: '#4d74ff',
    'Trance & house': '#9b7bff', 'Saws & tremolos': '#d98cff',
};
export const FILTER_GROUPS = { Sweeps: '#d9b98c', Tones: '#ead27e', Wobbles: '#e8a273', Crush: '#e07a62', Drive: '#c25d55' };
export const DRAWN_VOLUME = '#dbe7ff';

export const TOKEN_NAMES = ['bg', 'panel', 'raised', 'edge', 'lane', 'step', 'beat', 'fg', 'muted', 'ink', 'accent', 'warn', 'good'];
export const MODE_TOKENS = ['repeat', 'half', 'reverse', 'scratch', 'stop', 'start', 'custom', 'mute', 'normal', 'filter'];

/** The style sheet's custom properties, read once. */
export function readTokens(root = document.documentElement) {
    const style = getComputedStyle(root);
    const get = (name) => style.getPropertyValue('--' + name).trim();
    const tokens = {};
    for (const name of TOKEN_NAMES) tokens[name] = get(name);
    for (const mode of MODE_TOKENS) tokens['m-' + mode] = get('m-' + mode);
    return tokens;
}

/** The colour a block is drawn in: its mode's, or for shapes the colour of their group. */
export function blockColour(block, cat, tokens) {
    const mode = cat.modes.find((m) => m.id === block.mode);
    const group = mode && mode.variants[block.variant] ? mode.variants[block.variant].group : '';
    if (block.mode === 'mute') return VOLUME_GROUPS[group] || tokens['m-mute'];
    if (block.mode === 'drawn') return DRAWN_VOLUME;
    if (block.mode === 'filter') return FILTER_GROUPS[group] || tokens['m-filter'];
    if (block.mode === 'filterdrawn') return FILTER_GROUPS[block.shape] || tokens['m-filter'];
    // A drawn time block that plays as a tool (a rhythm, a glide) keeps that tool's colour.
    if (block.mode === 'custom' && block.from) return tokens['m-' + block.from] || tokens['m-custom'];
    return tokens['m-' + block.mode] || tokens.fg;
}

/** A pattern's miniature: time blocks tall, volume and filter blocks as thin rows under them. */
export function drawMiniature(canvas, parsed, cat, tokens) {
    const ratio = Math.min(3, Math.max(1, globalThis.devicePixelRatio || 1));
    canvas.width = 40 * ratio;
    canvas.height = 10 * ratio;
    const ctx = canvas.getContext('2d');
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    ctx.fillStyle = tokens.lane;
    ctx.fillRect(0, 0, 40, 10);
    const ticks = cat.steps * cat.ticksPerStep;
    const rows = [[0, 6], [6, 2], [8, 2]];
    for (const block of parsed.blocks) {
        const [y, h] = rows[block.lane];
        ctx.fillStyle = blockColour(block, cat, tokens);
        ctx.fillRect((block.start / ticks) * 40, y, Math.max(1, (block.length / ticks) * 40 - 0.5), h);
    }
}
