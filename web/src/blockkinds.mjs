// What kind of block the options row talks about, the selected blocks, and the edits
// that apply one option to all of them as one text (so one setPattern, one undo step).

const laneMask = (lane) => 1 << lane;

/** The option kind of a block: its mode, "tape" for both tape modes, "volume" and "filter" for their lanes. */
export function kindOf(block) {
    if (block.lane === 1) return 'volume';
    if (block.lane === 2) return 'filter';
    // A drawn time block that still plays as a tool (a rhythm, a glide, an edited block) is that tool's.
    const mode = block.mode === 'custom' && block.from ? block.from : block.mode;
    return mode === 'stop' || mode === 'start' ? 'tape' : mode;
}

/** The option kind a mode id stands for. */
export function kindOfMode(mode) {
    return kindOf({ lane: mode === 'mute' ? 1 : mode === 'filter' ? 2 : 0, mode });
}

/** The selected blocks of `parsed` with their indices, in pattern order. */
export function selectedBlocks(parsed, sel) {
    if (!sel) return [];
    const out = [];
    parsed.blocks.forEach((b, index) => {
        if (sel.lanes & laneMask(b.lane) && b.start >= sel.start && b.start + b.length <= sel.end) out.push({ ...b, index });
    });
    return out;
}

/** Index of the block of `lane` starting at `start` in `text`, or -1. */
export function indexAt(model, text, lane, start) {
    return model.parse(text).blocks.findIndex((b) => b.lane === lane && b.start === start);
}

/**
 * Runs `edit(text, index, block)` on each of `blocks` (found again by lane and start, since
 * an edit may change the order) and gives the final text.
 */
export function editEach(model, text, blocks, edit) {
    for (const b of blocks) {
        const index = indexAt(model, text, b.lane, b.start);
        if (index >= 0) text = edit(text, index, b);
    }
    return text;
}

/** Puts back a block's Plays, Wet and Refresh after it was drawn anew. */
export function keepFields(model, text, block) {
    const index = indexAt(model, text, block.lane, block.start);
    if (index < 0) return text;
    if (block.chance !== 100) text = model.setChance(text, index, block.chance);
    if (block.lane === 2 && block.wet !== 100) text = model.setWet(text, index, block.wet);
    if (block.refresh) text = model.setRefresh(text, index, block.refresh);
    return text;
}

/** The block drawn again as a plain block of `mode` and `variant`, keeping Plays, Wet and Refresh. */
export function replain(model, text, block, mode, variant) {
    return keepFields(model, model.paint(text, block.start, block.start + block.length, mode, variant), block);
}

/** The block drawn again as a custom block playing `curve`, keeping Plays, Wet and Refresh. */
export function recurve(model, text, block, curve) {
    return keepFields(model, model.paintCustom(text, block.start, block.start + block.length, curve), block);
}
