// The web page's costs, quoted as ratios against references measured in the same run:
//  1. the model in WebAssembly (build/release/wasm/model.js, in this Node process) against the
//     native model (bin/model_bench, Google Benchmark) on the same calls and text;
//  2. in Chromium, one drag step on the busiest factory pattern (pointer move, model call,
//     canvas redraw): the renderer main thread's time per step from a timeline trace,
//     against a 16.7 ms frame;
//  3. model calls per frame while a pattern plays (the answer caches should make it 0).
//
//   node bench/page_bench.mjs [BUILD_DIR]      (default build/release; needs build/web)
//   VANTREL_MODEL_JS=other/model.js node bench/page_bench.mjs   (another build of the model)
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { openPage, startBrowser } from '../tests/web/page_harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const buildDir = path.resolve(process.argv[2] || path.join(root, 'build/release'));

// The same busy text the native benchmark edits (a pattern of 20 blocks over three lanes).
const fixture = readFileSync(path.join(root, 'tests/model/edit_fixtures.h'), 'utf8');
const busy = [...fixture.match(/kTwentyBlocks\s*=([^;]*);/)[1].matchAll(/"([^"]*)"/g)].map((m) => m[1]).join('');

const module = await createRequire(import.meta.url)(path.resolve(process.env.VANTREL_MODEL_JS || path.join(root, 'build/release/wasm/model.js')))();
let seed = 0;
const calls = {
    'Page/parse': () => module.parse(busy),
    'Edit/paint': () => module.paint(busy, 30, 90, 'repeat', 2),
    'Edit/resize': () => module.resize(busy, 3, 12, 100),
    'Random/dice': () => module.dice(busy, 'Builds & fills', ++seed),
};

// CPU time per call on both sides (this process's, and Google Benchmark's cpu_time), so
// that other work on a shared machine does not count against either side.
function timeWasm(call) {
    for (let i = 0; i < 200; ++i) call();
    const runs = [];
    for (let r = 0; r < 5; ++r) {
        let n = 0;
        const cpu = process.cpuUsage();
        const start = process.hrtime.bigint();
        while (process.hrtime.bigint() - start < 100_000_000n) {
            for (let i = 0; i < 50; ++i) call();
            n += 50;
        }
        const used = process.cpuUsage(cpu);
        runs.push(((used.user + used.system) * 1000) / n);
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
    return b.cpu_time * UNIT_NS[b.time_unit];
};

console.log('model call    wasm ns (CPU)  native ns (CPU)   ratio (target <= 3)');
for (const [name, call] of Object.entries(calls)) {
    const wasm = timeWasm(call);
    const ref = nativeNs(name);
    console.log(`${name.padEnd(16)} ${wasm.toFixed(0).padStart(8)} ${ref.toFixed(0).padStart(16)}   ${(wasm / ref).toFixed(2)}`);
}

/**
 * The renderer main thread's work per drag step, in ms, from a timeline trace: its tasks
 * between the first and the last traced pointer move (and the frame after it), by kind.
 * Each figure is thread time (the CPU the thread used); `wall` is the tasks' wall time,
 * which on a loaded machine also counts the time the thread waited for a core.
 */
function mainThreadWork(events, steps) {
    const names = new Map();
    for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
    const moves = events.filter((e) => e.name === 'EventDispatch' && e.args?.data?.type === 'pointermove');
    if (moves.length === 0) throw new Error('the trace holds no pointer moves');
    const thread = `${moves[0].pid}:${moves[0].tid}`;
    if (names.get(thread) !== 'CrRendererMain') throw new Error(`pointer moves on ${names.get(thread)}`);
    const from = Math.min(...moves.map((e) => e.ts));
    const to = Math.max(...moves.map((e) => e.ts + e.dur)) + 1e6 / 60;
    const own = events.filter((e) => `${e.pid}:${e.tid}` === thread && e.ph === 'X' && e.ts >= from && e.ts < to);
    const sum = (names, key = 'tdur') => own.filter((e) => names.includes(e.name)).reduce((t, e) => t + (e[key] ?? 0), 0) / 1000 / steps;
    const tasks = ['RunTask', 'ThreadControllerImpl::RunTask'];
    return {
        moves: moves.length,
        total: sum(tasks),
        wall: sum(tasks, 'dur'),
        input: sum(['EventDispatch']),
        frame: sum(['FireAnimationFrame']),
        commit: sum(['Commit']),
        paint: sum(['Paint', 'PrePaint', 'Layerize', 'UpdateLayoutTree', 'Layout']),
        gc: sum(['MinorGC', 'MajorGC']),
    };
}

// Chromium: a drag across the busiest factory pattern.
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
    // Real mouse moves sent through the DevTools protocol once a 60 Hz frame, under Chrome's
    // timeline trace: every task the renderer's main thread runs meanwhile is the page's own
    // work (input dispatch, the model call, the redraw on the next frame, paint, garbage
    // collection); nothing is evaluated in the page while the trace runs, so the driver's
    // own round trips are not counted.
    const cdp = await page.context().newCDPSession(page);
    const box = await page.locator('#grid').boundingBox();
    const y = box.y + 120;
    const x0 = box.x + box.width * 0.02; // on the first block: a move gesture
    const steps = 120;
    const mouse = (type, x, extra = {}) => cdp.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', ...extra });
    await mouse('mouseMoved', x0, { button: 'none' });
    await mouse('mousePressed', x0, { clickCount: 1, buttons: 1 });
    await env.browser.startTracing(page, { categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8'] });
    for (let i = 1; i <= steps; ++i) {
        // With Shift a move lands on ticks, so every step makes a new pattern: no cached answers.
        await mouse('mouseMoved', x0 + (i % 60) * (box.width / 192), { buttons: 1, modifiers: 8 });
        await new Promise((r) => setTimeout(r, 1000 / 60));
    }
    await new Promise((r) => setTimeout(r, 100));
    const trace = JSON.parse((await env.browser.stopTracing()).toString()).traceEvents;
    const main = mainThreadWork(trace, steps);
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
                const pointerId = v.G.pointerId; // the held mouse's
                canvas.dispatchEvent(new PointerEvent('pointermove', { pointerId, clientX, clientY: y, shiftKey: true, bubbles: true }));
                v.drawNow();
                times.push(performance.now() - start);
            }
            times.sort((a, b) => a - b);
            return { median: times[60], p90: times[108] };
        },
        [x0, y, box.width],
    );
    await mouse('mouseReleased', x0, { clickCount: 1, buttons: 0 });
    console.log(`\ndrag step on "${busiest}", in the page: pointer event + model + redraw ${inPage.median.toFixed(2)} ms median,` +
        ` ${inPage.p90.toFixed(2)} ms at the 90th percentile (target <= 4 ms)`);
    console.log(`drag step with real mouse moves (${main.moves} traced), the renderer main thread's CPU per step: ` +
        `${main.total.toFixed(2)} ms (input ${main.input.toFixed(2)}, animation frame ${main.frame.toFixed(2)}, ` +
        `commit ${main.commit.toFixed(2)}, paint and layout ${main.paint.toFixed(2)}, GC ${main.gc.toFixed(2)}), ` +
        `${(main.total / (1000 / 60)).toFixed(3)} of a 60 Hz frame (target <= 4 ms, 0.25); ` +
        `${main.wall.toFixed(2)} ms of wall time under this machine's load`);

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
