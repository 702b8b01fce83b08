// The web page's costs, quoted as ratios against references measured in the same run:
//  1. the model in WebAssembly (build/wasm/model.js, in this Node process) against the
//     native model (bin/model_bench, Google Benchmark) on the same calls and text;
//  2. in Chromium, one drag step on the busiest factory pattern (pointer move, model call,
//     canvas redraw): main-thread time per step, against a 16.7 ms frame;
//  3. model calls per frame while a pattern plays (the answer caches should make it 0).
//
//   node bench/page_bench.mjs [BUILD_DIR]      (default build/release; needs build/web)
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { openPage, startBrowser } from '../tests/web/page_harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const buildDir = path.resolve(process.argv[2] || path.join(root, 'build/release'));

// The same busy text the native benchmark edits (a pattern of 20 blocks over three lanes).
const fixture = readFileSync(path.join(root, 'tests/model/EditFixtures.h'), 'utf8');
const busy = [...fixture.match(/kTwentyBlocks\s*=([^;]*);/)[1].matchAll(/"([^"]*)"/g)].map((m) => m[1]).join('');

const module = await createRequire(import.meta.url)(path.join(root, 'build/wasm/model.js'))();
let seed = 0;
const calls = {
    'Page/parse': () => module.parse(busy),
    'Edit/paint': () => module.paint(busy, 30, 90, 'repeat', 2),
    'Edit/resize': () => module.resize(busy, 3, 12, 100),
    'Random/dice': () => module.dice(busy, 'Builds & fills', ++seed),
};

function timeWasm(call) {
    for (let i = 0; i < 200; ++i) call();
    const runs = [];
    for (let r = 0; r < 5; ++r) {
        let n = 0;
        const start = process.hrtime.bigint();
        let elapsed = 0n;
        while (elapsed < 100_000_000n) {
            for (let i = 0; i < 50; ++i) call();
            n += 50;
            elapsed = process.hrtime.bigint() - start;
        }
        runs.push(Number(elapsed) / n);
    }
    return runs.sort((a, b) => a - b)[2];
}

const native = JSON.parse(
    execFileSync(path.join(buildDir, 'bin/model_bench'), [
        '--benchmark_filter=^(Page/parse|Edit/paint|Edit/resize|Random/dice)',
        '--benchmark_format=json',
        '--benchmark_min_time=0.1',
    ]).toString(),
);
const UNIT_NS = { ns: 1, us: 1e3, ms: 1e6, s: 1e9 };
const nativeNs = (name) => {
    const b = native.benchmarks.find((x) => x.run_name.startsWith(name + '/') && x.aggregate_name === 'median');
    return b.real_time * UNIT_NS[b.time_unit];
};

console.log('model call        wasm ns   native ns   ratio (target <= 3)');
for (const [name, call] of Object.entries(calls)) {
    const wasm = timeWasm(call);
    const ref = nativeNs(name);
    console.log(`${name.padEnd(16)} ${wasm.toFixed(0).padStart(8)} ${ref.toFixed(0).padStart(11)}   ${(wasm / ref).toFixed(2)}`);
}

// Chromium: a drag across the busiest factory pattern, with the browser's own counters.
const env = await startBrowser();
try {
    const p = await openPage(env);
    const { page } = p;
    const busiest = await page.evaluate(() => {
        const v = globalThis.vantrelPage;
        const best = v.cat.patterns.reduce((a, b) => (v.model.parse(b.text).blocks.length > v.model.parse(a.text).blocks.length ? b : a));
        v.setPattern(best.text);
        return best.name;
    });
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    const metrics = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    const box = await page.locator('#grid').boundingBox();
    const y = box.y + 120;
    const x0 = box.x + box.width * 0.02; // on the first block: a move gesture
    const steps = 120;
    await page.mouse.move(x0, y);
    await page.mouse.down();
    const before = await metrics();
    for (let i = 1; i <= steps; ++i) {
        await page.mouse.move(x0 + (i % 40) * (box.width / 50), y);
        await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
    }
    const afterDrag = await metrics();
    // The same steps timed inside the page: the pointer event's handler (model call) and the
    // redraw of grid and time strip, as one frame does them.
    const inPage = await page.evaluate(
        ([x0, y, width]) => {
            const v = globalThis.vantrelPage;
            const canvas = document.getElementById('grid');
            const times = [];
            for (let i = 1; i <= 120; ++i) {
                const start = performance.now();
                // With Shift a move lands on ticks, so every step is a new pattern: no cached answers.
                const clientX = x0 + (i * width) / 192;
                canvas.dispatchEvent(new PointerEvent('pointermove', { clientX, clientY: y, shiftKey: true, bubbles: true }));
                v.drawNow();
                times.push(performance.now() - start);
            }
            times.sort((a, b) => a - b);
            return { median: times[60], p90: times[108] };
        },
        [x0, y, box.width],
    );
    await page.mouse.up();
    const perStep = (key) => ((afterDrag[key] - before[key]) * 1000) / steps;
    const task = perStep('TaskDuration');
    console.log(`\ndrag step on "${busiest}", in the page: pointer event + model + redraw ${inPage.median.toFixed(2)} ms median,` +
        ` ${inPage.p90.toFixed(2)} ms at the 90th percentile (target <= 4 ms)`);
    console.log(`drag step with real mouse moves: main thread ${task.toFixed(2)} ms (script ${perStep('ScriptDuration').toFixed(2)} ms,` +
        ` layout+style ${(perStep('LayoutDuration') + perStep('RecalcStyleDuration')).toFixed(2)} ms);` +
        ` ${(task / (1000 / 60)).toFixed(3)} of a 60 Hz frame (target <= 0.25)`);

    // Playing: the pretend playhead redraws every frame; count the model's calls meanwhile.
    const perFrame = await page.evaluate(async () => {
        const v = globalThis.vantrelPage;
        await v.backend.setPreview(true);
        const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
        for (let i = 0; i < 5; ++i) await frame();
        const start = v.model.stats.calls;
        for (let i = 0; i < 60; ++i) await frame();
        return (v.model.stats.calls - start) / 60;
    });
    console.log(`while playing: ${perFrame} model calls per frame`);
    await p.close();
} finally {
    await env.close();
}
