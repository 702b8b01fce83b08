// The pattern model compiled to WebAssembly (model.js defines DezozedOzore). Every
// pattern meaning comes from here; the page only draws and forwards. Query answers are
// cached by their input text so a redraw every frame parses nothing new.

const CACHE_SIZE = 600;
const TIMELINE_CACHE_SIZE = 64;

/** A cache by text key that empties itself when full before taking the next entry. */
function cached(limit, compute) {
    const entries = new Map();
    return (key, ...args) => {
        let value = entries.get(key);
        if (value === undefined) {
            if (entries.size >= limit) entries.clear();
            value = compute(...args);
            entries.set(key, value);
        }
        return value;
    };
}

/** Wraps a loaded module: parsed JSON answers for the queries, texts for the edits. */
export function wrapModel(module) {
    const stats = { calls: 0 };
    const call = (name, ...args) => {
        stats.calls++;
        return module[name](...args);
    };
    const parse = cached(CACHE_SIZE, (text) => JSON.parse(call('parse', text)));
    const parseSnippet = cached(CACHE_SIZE, (text) => JSON.parse(call('parseSnippet', text)));
    const glyph = cached(CACHE_SIZE, (mode, variant, beats, points) => JSON.parse(call('glyph', mode, variant, beats, points)));
    const blockGlyph = cached(CACHE_SIZE, (text, index, points) => JSON.parse(call('blockGlyph', text, index, points)));
    const timeline = cached(TIMELINE_CACHE_SIZE, (text, points) => JSON.parse(call('timeline', text, points)));
    const beatLabel = cached(CACHE_SIZE, (beats, step) => call('beatLabel', beats, step));
    const curveJson = cached(CACHE_SIZE, (text, n) => JSON.parse(call('curveJson', text, n)));
    const model = {
        stats,
        catalog: JSON.parse(call('catalog')),
        parse: (text) => parse(text, text),
        parseSnippet: (text) => parseSnippet(text, text),
        glyph: (mode, variant, beats, points) => glyph(`${mode}\n${variant}\n${beats}\n${points}`, mode, variant, beats, points),
        /** A block's glyph as it plays in its layer's text; `key` names what it depends on, for the cache. */
        blockGlyph: (key, text, index, points) => blockGlyph(key, text, index, points),
        timeline: (text, points) => timeline(`${points}\n${text}`, text, points),
        /** The ruler's label over a step of a pattern `beats` long. */
        beatLabel: (beats, step) => beatLabel(`${beats}\n${step}`, beats, step),
        shapeOf: (text, index) => JSON.parse(call('shapeOf', text, index)),
        curveJson: (text, n) => curveJson(`${n}\n${text}`, text, n),
    };
    for (const name of ['paint', 'paintCustom', 'erase', 'stamp', 'lift', 'resize', 'slice', 'setLength', 'setVariant',
        'setSpeed', 'setChance', 'setWet', 'setRefresh', 'setCurve', 'setDrawn', 'fitDrawn', 'drawnFrom',
        'filterDrawnFrom', 'customFrom', 'dice', 'vary',
        'chanceLabel', 'typedChance', 'stepChance', 'typedSpeed', 'speedVariant', 'rhythmText', 'rhythmCurve', 'glideCurve',
        'chanceTypedText', 'pasteText', 'setShape', 'movePoints', 'addPoint', 'deletePoints', 'bendLine', 'setSpan', 'setCurveOption',
        'bakeRepeats'])
        model[name] = (...args) => call(name, ...args);
    return model;
}

/** Awaits the module that model.js defines. */
export async function loadModel(scope = globalThis) {
    if (typeof scope.DezozedOzore !== 'function') throw new Error('model.js did not load');
    return wrapModel(await scope.DezozedOzore());
}
