// The browser preview's backend under Node, on the real pattern model (build/web/model.js):
// it starts where the plug-in starts and pastes by the plug-in's rule.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { browserBackend } from '../../web/src/backend.mjs';
import { wrapModel } from '../../web/src/model.mjs';
import { paramsByPage } from '../../web/src/params.mjs';

const modelJs = fileURLToPath(new URL('../../build/web/model.js', import.meta.url));
const model = wrapModel(await createRequire(import.meta.url)(modelJs)());

function memoryStorage() {
    const items = new Map();
    return { getItem: (k) => items.get(k) ?? null, setItem: (k, v) => items.set(k, String(v)) };
}

test('a preview starts with the parameters and the chain a new plug-in has', () => {
    const { S } = browserBackend(model, memoryStorage());
    assert.equal(S.chain, '1x1,2x1');
    const params = Object.fromEntries(Object.keys(paramsByPage(model.catalog.params)).map((id) => [id, S[id]]));
    assert.deepEqual(params, {
        mix: 100, smooth: 4, midi: true, sync: 0, held: false, run: false, chainOn: false, retrigger: false,
        band: 0, bandSplit: 200, hits: 0, resample: 0, refreshAll: 0,
    });
    const { smooth, bandSplit, resample } = paramsByPage(model.catalog.params);
    assert.ok(Math.abs(smooth.skew - 0.4035436) < 1e-6 && Math.abs(bandSplit.skew - 0.3103284) < 1e-6);
    assert.deepEqual(resample.choices, ['Clean', 'Vintage', 'Warm']);
});

test('paste takes what the plug-in takes: the prefix and a valid pattern, else nothing', async () => {
    const backend = browserBackend(model, memoryStorage());
    const prefix = model.catalog.clipboardPrefix;
    const cases = [
        ['1bar|0+8:half:tape', '1bar|0+8:half:tape'],
        ['1bar|0+8:half:tape\n', '1bar|0+8:half:tape'], // the clipboard's ends are trimmed
        ['not a pattern', ''],
        ['', ''],
    ];
    for (const [text, pasted] of cases) {
        await backend.copy(text);
        assert.equal(await backend.paste(), pasted, JSON.stringify(text));
    }
    assert.equal(model.pasteText('1bar|0+8:half:tape'), '', 'no prefix, no pattern');
    assert.equal(model.pasteText(` ${prefix}2bars|`), '2bars|');
});
