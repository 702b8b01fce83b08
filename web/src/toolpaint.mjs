// What a drag over empty steps draws with the picked tool, from the text the drag began
// with: the tool's block with its options (typed speed, keep pitch, glide, rhythm,
// refresh, curve), volume levels set by the pointer's height, or nothing.
import { indexAt } from './blockkinds.mjs';

const LEVEL_IDS = ['silent', 'duck', 'level50', 'level75']; // 0, 1/4, 1/2 and 3/4; full is no block

/** The curve text of Repeat's rhythm for a block of `beats`, or "" when it does not fit. */
export function rhythmCurveFor(model, rhythm, beats) {
    return rhythm ? model.rhythmCurve(rhythm, beats) : '';
}

function paintTime(page, original, from, to) {
    const { model, cat, tool } = page;
    const mode = tool.mode;
    const TICKS = cat.steps * cat.ticksPerStep;
    const beats = ((to - from) / TICKS) * model.parse(original).beats;
    if (mode === 'repeat') {
        const curve = rhythmCurveFor(model, tool.rhythm, beats);
        let text = curve ? model.paintCustom(original, from, to, curve) : model.paint(original, from, to, 'repeat', tool.variants.repeat);
        if (tool.refresh) text = model.setRefresh(text, indexAt(model, text, 0, from), tool.refresh);
        return text;
    }
    if (mode === 'half') {
        if (tool.glide) return model.paintCustom(original, from, to, model.glideCurve(tool.glide, tool.keep));
        const text = model.paint(original, from, to, 'half', tool.variants.half);
        return tool.speed !== null || tool.keep ? model.setSpeed(text, indexAt(model, text, 0, from), tool.speed ?? 0, tool.keep) : text;
    }
    if (mode === 'custom') return model.paintCustom(original, from, to, model.glideCurve(tool.curve, tool.customKeep));
    return model.paint(original, from, to, mode, mode === 'normal' ? -1 : tool.variants[mode] ?? -1);
}

/** Volume levels: each step the pointer passed gets the level of its height, filled in a line between moves. */
function paintLevels(page, G, original, step, height) {
    const { model, cat } = page;
    const STEP = cat.ticksPerStep;
    const level = Math.round(Math.max(0, Math.min(1, height)) * 4);
    G.levels ??= new Map();
    const last = G.lastLevel ?? { step, level };
    const span = Math.abs(step - last.step);
    for (let i = 0; i <= span; ++i) {
        const s = last.step + Math.sign(step - last.step) * i;
        G.levels.set(s, span === 0 ? level : Math.round(last.level + ((level - last.level) * i) / span));
    }
    G.lastLevel = { step, level };
    const variants = cat.modes.find((m) => m.id === 'mute').variants;
    const steps = [...G.levels.keys()].sort((a, b) => a - b);
    let text = original;
    for (let i = 0; i < steps.length; ) {
        // A run of neighbouring steps at one level is one block.
        let j = i;
        while (j + 1 < steps.length && steps[j + 1] === steps[j] + 1 && G.levels.get(steps[j + 1]) === G.levels.get(steps[i])) ++j;
        const from = steps[i] * STEP;
        const to = (steps[j] + 1) * STEP;
        const lv = G.levels.get(steps[i]);
        text = lv >= 4 ? model.erase(text, from, to, 2) : model.paint(text, from, to, 'mute', variants.findIndex((v) => v.id === LEVEL_IDS[lv]));
        i = j + 1;
    }
    G.sel = { start: steps[0] * STEP, end: (steps.at(-1) + 1) * STEP, lanes: 2 };
    return text;
}

/**
 * The text a painting drag leaves over [from, to) of its lane; `pointer` is the step under
 * the pointer and its height in the lane (0 bottom, 1 top), for volume levels.
 */
export function paintWithTool(page, G, original, from, to, pointer) {
    const { model, tool } = page;
    const lane = G.lane;
    if (lane === 0) return tool.mode ? paintTime(page, original, from, to) : original;
    const picked = tool.lanes[lane];
    if (!picked) return original;
    if (picked === 'normal') return model.erase(original, from, to, 1 << lane);
    if (lane === 1 && picked === 'draw' && tool.drawLevels) return paintLevels(page, G, original, pointer.step, pointer.height);
    const mode = lane === 1 ? 'mute' : 'filter';
    return model.paint(original, from, to, mode, tool.variants[mode]);
}
