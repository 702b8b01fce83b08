// The grid ruler's labels for each pattern length, from the model both editors draw them with.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { wrapModel } from '../../web/src/model.mjs';

const modelJs = fileURLToPath(new URL('../../build/web/model.js', import.meta.url));
const model = wrapModel(await createRequire(import.meta.url)(modelJs)());

test('the ruler counts beats in a bar or less, bars and beats beyond', () => {
    const cases = [
        [2, ['1', '1+', '2', '2+']],
        [3, ['1', '1+', '2+', '3']], // three beats: steps 4, 8, 12 fall on beats 0.75, 1.5, 2.25
        [4, ['1', '2', '3', '4']],
        [8, ['1.1', '1.3', '2.1', '2.3']],
        [16, ['1.1', '2.1', '3.1', '4.1']],
        [32, ['1.1', '3.1', '5.1', '7.1']],
    ];
    for (const [beats, labels] of cases)
        assert.deepEqual([0, 4, 8, 12].map((step) => model.beatLabel(beats, step)), labels, `${beats} beats`);
});
