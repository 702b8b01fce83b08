// The page's actions and store under Node, on the real pattern model (build/web/model.js, made by
// scripts/build-web.sh) and a page of plain state: no browser.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { createActions, layerActionAllowed } from '../../web/src/actions.mjs';
import { layersOf, withLayer } from '../../web/src/layers.mjs';
import { wrapModel } from '../../web/src/model.mjs';
import { createStore } from '../../web/src/store.mjs';
import { firstTool } from '../../web/src/tools.mjs';

const modelJs = fileURLToPath(new URL('../../build/web/model.js', import.meta.url));
const model = wrapModel(await createRequire(import.meta.url)(modelJs)());
const STEP = model.catalog.ticksPerStep;

/** A page showing one slot, as the editor's actions see it. */
function pageOn(slotText, { layer = 0, sel = null } = {}) {
    const S = { slots: [slotText], slot: 0 };
    let shown = layer;
    const store = createStore({ view: { sel }, tool: { rhythm: null } });
    const page = {
        model,
        cat: model.catalog,
        store,
        get ui() {
            return store.get('view');
        },
        get tool() {
            return store.get('tool');
        },
        renders: 0,
        render: () => ++page.renders,
        S: () => S,
        layer: () => shown,
        setLayer: (l) => (shown = l),
        shownText: () => layersOf(S.slots[0])[shown],
        setSlotText: (text) => (S.slots[0] = text),
        setPattern: (text) => (S.slots[0] = withLayer(S.slots[0], shown, model.parse(text).text)),
    };
    return { page, actions: createActions(page), slot: () => S.slots[0], shown: () => shown };
}

/** A text's blocks as mode@start+length in steps, sorted. */
const blocks = (text) => model.parse(text).blocks.map((b) => `${b.mode}@${b.start / STEP}+${b.length / STEP}`).sort();

test('nudge moves every block of the shown layer, a block across the end splitting round it', () => {
    const text = '1bar|0+2:mute:silent,15+1:repeat:1/16';
    const cases = [
        [STEP, ['mute@1+2', 'repeat@0+1']],
        [-STEP, ['mute@0+1', 'mute@15+1', 'repeat@14+1']],
        [STEP / 2, ['mute@0.5+2', 'repeat@0+0.5', 'repeat@15.5+0.5']], // half a step: the repeat's back half wraps
        [16 * STEP, ['mute@0+2', 'repeat@15+1']], // a whole pattern: nothing moves
    ];
    for (const [by, want] of cases) {
        const { page, actions, slot } = pageOn(text, { sel: { start: 0, end: STEP, lanes: 7 } });
        actions.nudge(by);
        assert.deepEqual(blocks(slot()), want.sort(), `by ${by}`);
        assert.equal(page.ui.sel === null, by % (16 * STEP) !== 0, 'a nudge drops the selection');
    }
});

test('delete erases the selection in its lanes only, and nothing without one', () => {
    const text = '1bar|0+2:mute:silent,0+4:repeat:1/16';
    const timeOnly = pageOn(text, { sel: { start: 0, end: 2 * STEP, lanes: 1 } });
    timeOnly.actions.deleteSelection();
    assert.deepEqual(blocks(timeOnly.slot()), ['mute@0+2', 'repeat@2+2']);
    assert.equal(timeOnly.page.ui.sel, null);
    const none = pageOn(text);
    none.actions.deleteSelection();
    assert.equal(none.slot(), text);
});

test('layer actions: what each does to the slot and the shown layer, and when each is refused', () => {
    const [a, b, c] = ['1bar|0+4:repeat:1/16', '1bar|4+4:stop:tape', '2bar|'];
    const cases = [
        // slot, shown, action, slot after, shown after
        [[a, b], 0, 'add', [a, b, '1bar|'], 2],
        [[c], 0, 'add', [c, '2bar|'], 1],
        [[a, b], 0, 'duplicate', [a, a, b], 1],
        [[a, b], 1, 'remove', [a], 0],
        [[a, b], 0, 'remove', [b], 0],
        [[a, b], 1, 'left', [b, a], 0],
        [[a, b], 0, 'right', [b, a], 1],
        // refused: nothing changes
        [[a], 0, 'remove', [a], 0],
        [[a, b], 0, 'left', [a, b], 0],
        [[a, b], 1, 'right', [a, b], 1],
        [[a, b, c, a], 3, 'add', [a, b, c, a], 3],
        [[a, b, c, a], 0, 'duplicate', [a, b, c, a], 0],
    ];
    for (const [layers, layer, action, want, wantShown] of cases) {
        const { actions, slot, shown } = pageOn(layers.map((t) => model.parse(t).text).join(';'), { layer });
        assert.equal(layerActionAllowed(action, layers.length, layer), want.length !== layers.length || want.join() !== layers.join(), `${action} allowed`);
        actions.layerAction(action);
        assert.deepEqual(layersOf(slot()), want.map((t) => model.parse(t).text), `${action} on ${layers.length} showing ${layer}`);
        assert.equal(shown(), wantShown, `${action}: the layer shown after`);
    }
});

test('a rhythm goes onto the selected Repeat blocks only, as one edit; refused without one', () => {
    const text = '1bar|0+4:repeat:1/16,8+4:stop:tape,0+4:mute:silent';
    const all = { start: 0, end: 16 * STEP, lanes: 7 };
    const cases = [
        // selection, rhythm typed, taken, blocks after
        [all, '3 3 2', true, ['custom@0+4', 'mute@0+4', 'stop@8+4']],
        [all, 'not a rhythm', false, ['mute@0+4', 'repeat@0+4', 'stop@8+4']],
        [{ start: 8 * STEP, end: 12 * STEP, lanes: 1 }, '3 3 2', false, ['mute@0+4', 'repeat@0+4', 'stop@8+4']],
        [null, '3 3 2', false, ['mute@0+4', 'repeat@0+4', 'stop@8+4']],
    ];
    for (const [sel, typed, taken, want] of cases) {
        const { page, actions, slot } = pageOn(model.parse(text).text, { sel });
        assert.equal(actions.applyRhythm(typed), taken, `${typed} on ${JSON.stringify(sel)}`);
        assert.deepEqual(blocks(slot()), want.sort());
        assert.equal(page.tool.rhythm, taken ? model.rhythmText(typed) : null, 'the tool keeps the rhythm it drew');
    }
    // The drawn block plays the rhythm's curve for its length (one beat).
    const { actions, slot } = pageOn(model.parse(text).text, { sel: all });
    actions.applyRhythm('3 3 2');
    assert.equal(model.parse(slot()).blocks.find((b) => b.lane === 0 && b.start === 0).curve, model.rhythmCurve('3 3 2', 1));
});

test('an option picked with no block of its kind selected only renders: the tool took it', () => {
    const { page, actions, slot } = pageOn(model.parse('1bar|0+4:stop:tape').text, { sel: { start: 0, end: 16 * STEP, lanes: 7 } });
    const before = slot();
    actions.editSelected('repeat', () => assert.fail('no Repeat block is selected'));
    assert.equal(slot(), before);
    assert.equal(page.renders, 1);
    actions.editSelected('tape', (t, index) => model.setVariant(t, index, 1));
    assert.equal(model.parse(slot()).blocks[0].variant, 1);
});

test("the tool's actions change what they name and keep the rest; the first tool is the catalog's defaults", () => {
    const cat = model.catalog;
    const store = createStore({ tool: firstTool(cat) });
    const actions = createActions({ model, cat, store });
    const first = store.get('tool');
    assert.equal(first.mode, 'repeat');
    for (const m of cat.modes) assert.equal(first.variants[m.id], m.defaultVariant, m.id);
    actions.setToolVariant('repeat', 3);
    actions.setLaneTool(2, 'normal');
    actions.setTool({ keep: true });
    const now = store.get('tool');
    assert.deepEqual(now.variants, { ...first.variants, repeat: 3 });
    assert.deepEqual(now.lanes, { ...first.lanes, 2: 'normal' });
    assert.equal(now.keep, true);
    assert.equal(first.variants.repeat, cat.modes.find((m) => m.id === 'repeat').defaultVariant, 'an earlier value is never changed in place');
});

test('the store: a slice changes by fields or by a function, and only a real change is heard', () => {
    const store = createStore({ options: { userCurve: null }, view: { focus: 0, sel: null } });
    const heard = [];
    const stop = store.subscribe('options', (value, old) => heard.push([old.userCurve, value.userCurve]));
    store.subscribe('view', () => heard.push('view'));
    assert.equal(store.update('options', { userCurve: 'Mine' }), true);
    assert.equal(store.update('options', { userCurve: 'Mine' }), false, 'the same fields again');
    assert.equal(store.update('options', (old) => ({ ...old, userCurve: null })), true);
    stop();
    store.update('options', { userCurve: 'Other' });
    assert.deepEqual(heard, [[null, 'Mine'], ['Mine', null]], 'one slice is not told of another, nor after it stops listening');
    assert.deepEqual(store.get('options'), { userCurve: 'Other' });
    assert.deepEqual(store.get('view'), { focus: 0, sel: null });
    assert.throws(() => store.get('tool'), /no slice "tool"/);
    assert.throws(() => store.update('tool', {}), /no slice "tool"/);
});
