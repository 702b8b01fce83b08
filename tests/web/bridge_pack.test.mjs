// The page's pack and unpack against the table the plug-in's own pack is tested
// on (tests/bridge), so the two sides write every value the same way.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { pack, unpack, connect } from '../../web/src/bridge.mjs';

const cases = JSON.parse(readFileSync(new URL('./pack_cases.json', import.meta.url), 'utf8'));

test('pack writes every value of the table as the plug-in does', () => {
    for (const { value, packed } of cases) {
        assert.equal(pack(value), packed);
        assert.match(pack(value), /^[\x20-\x7e]*$/, 'packed text is printable ASCII');
    }
});

test('unpack gives back the value, and passes anything unpacked through', () => {
    for (const { value, packed } of cases) {
        const back = unpack(packed);
        if (typeof value === 'number') assert.ok(Math.abs(back - value) <= 5e-16 * Math.max(1, Math.abs(value)));
        else assert.deepEqual(back, value);
    }
    for (const raw of ['plain', 'json:{broken', 42, null, undefined])
        assert.equal(unpack(raw), raw);
});

test('invoke packs the arguments into one string and matches answers by id', async () => {
    const listeners = new Map();
    const sent = [];
    const backend = {
        addEventListener(name, fn) {
            listeners.set(name, fn);
            return [name, fn];
        },
        removeEventListener([name]) {
            listeners.delete(name);
        },
        emitEvent(name, payload) {
            sent.push({ name, payload });
        },
    };
    const bridge = connect(backend);
    const first = bridge.invoke('setPattern', 0, 'é', 3);
    const second = bridge.invoke('paste');
    assert.deepEqual(sent[0], {
        name: '__juce__invoke',
        payload: { name: 'setPattern', params: ['json:[0,"\\u00e9",3]'], resultId: 0 },
    });
    listeners.get('__juce__complete')({ promiseId: 1, result: 'json:"x"' });
    listeners.get('__juce__complete')({ promiseId: 0, result: 'json:true' });
    assert.equal(await first, true);
    assert.equal(await second, 'x');

    let got;
    const off = bridge.on('state', (v) => (got = v));
    listeners.get('state')('json:{"seq":2}');
    assert.deepEqual(got, { seq: 2 });
    off();
    assert.equal(listeners.has('state'), false);
});
