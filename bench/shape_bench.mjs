// Shape editing's cost in Chromium: one drag step on a point of a curve with the most
// points a curve holds, spanning a whole-bar volume block. Quoted per step against the
// 4 ms budget and a 60 Hz frame:
//  1. in the page: the pointer event (model calls: the point move and the pattern
//     rewrite) and the redraw of grid and time strip, each step to a new place so no
//     cached answer helps;
//  2. with real mouse moves, the browser's own counters per step, in CPU time (thread
//     ticks), so other work on a shared machine does not count: the main thread's tasks
//     (script, canvas drawing, layout) and the renderer process as a whole (raster too).
//
//   node bench/shape_bench.mjs       (needs build/web: bash scripts/build-web.sh)
import { openPage, startBrowser } from '../tests/web/page_harness.mjs';

const env = await startBrowser();
try {
    const p = await openPage(env);
    const { page } = p;
    const most = await page.evaluate(() => {
        const v = globalThis.vantrelPage;
        const n = v.cat.curveMaxPoints;
        const points = Array.from({ length: n }, (_, i) => `${Math.round((i * 192) / (n - 1))}~${Math.round(96 + 80 * Math.sin(i / 5))}${i % 3 ? '' : '~20'}`);
        v.setPattern(`1bar|0+16:drawn:${points.join('/')}`);
        v.ui.focus = 1;
        v.grid.refocus();
        v.render();
        v.shape.open(0);
        return v.model.curveJson(v.shape.curve(), 1).points.length;
    });
    await page.waitForTimeout(300);
    const at = await page.evaluate(() => {
        const v = globalThis.vantrelPage;
        const rect = document.getElementById('grid').getBoundingClientRect();
        const where = v.shape.locate({ point: 48 });
        return { x: rect.left + where.x * v.stageScale(), y: rect.top + where.y * v.stageScale(), scale: v.stageScale() };
    });

    // 1. In the page, timed around the handler and the redraw.
    const inPage = await page.evaluate(([x, y]) => {
        const v = globalThis.vantrelPage;
        const canvas = document.getElementById('grid');
        canvas.dispatchEvent(new PointerEvent('pointerdown', { clientX: x, clientY: y, button: 0, buttons: 1, pointerId: 1, bubbles: true }));
        const times = [];
        const all = performance.now();
        for (let i = 1; i <= 200; ++i) {
            const start = performance.now();
            // With Shift the point moves freely, so every step is a new curve.
            canvas.dispatchEvent(new PointerEvent('pointermove', { clientX: x + (i % 3), clientY: y - 10 - (i % 120), shiftKey: true, buttons: 1, pointerId: 1, bubbles: true }));
            v.drawNow();
            times.push(performance.now() - start);
        }
        canvas.dispatchEvent(new PointerEvent('pointerup', { clientX: x, clientY: y, button: 0, pointerId: 1, bubbles: true }));
        const mean = (performance.now() - all) / 200;
        times.sort((a, b) => a - b);
        return { mean, median: times[100], p90: times[180] };
    }, [at.x, at.y]);

    // 2. Real mouse moves, one per frame, with the browser's counters.
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
    const metrics = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    const steps = 120;
    /** CPU time per step of a Shift-drag from (x, y) by `offset(i)`, one move a frame. */
    async function dragCost(x, y, offset) {
        await page.keyboard.down('Shift');
        await page.mouse.move(x, y);
        await page.mouse.down();
        const before = await metrics();
        for (let i = 1; i <= steps; ++i) {
            const [dx, dy] = offset(i);
            await page.mouse.move(x + dx, y + dy);
            await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
        }
        const after = await metrics();
        await page.mouse.up();
        await page.keyboard.up('Shift');
        return (key) => ((after[key] - before[key]) * 1000) / steps;
    }
    const perStep = await dragCost(at.x, at.y, (i) => [i % 3, -10 - (i % 100)]);
    const task = perStep('TaskDuration');

    // The reference: the grid's own drag of a block (moved on ticks) on the same page, shape closed.
    await page.keyboard.press('Enter');
    const ref = await page.evaluate(() => {
        const v = globalThis.vantrelPage;
        v.setPattern('1bar|0+4:drawn:0~0/192~192,4+12:mute:pump');
        const rect = document.getElementById('grid').getBoundingClientRect();
        const tops = v.grid.laneTops();
        return { x: rect.left + v.grid.tickX(24) * v.stageScale(), y: rect.top + (tops[1] + 60) * v.stageScale() };
    });
    const refStep = await dragCost(ref.x, ref.y, (i) => [(i % 40) * 4, 0]);
    const refTask = refStep('TaskDuration');

    console.log(`shape drag step, curve of ${most} points on a whole-bar volume block:`);
    console.log(`  in the page: pointer event + model + redraw ${inPage.mean.toFixed(2)} ms mean, ${inPage.median.toFixed(2)} ms median, ${inPage.p90.toFixed(2)} ms at the 90th percentile (target <= 4 ms)`);
    console.log(`  real mouse moves, CPU time per step: main thread ${task.toFixed(2)} ms (script ${perStep('ScriptDuration').toFixed(2)} ms,` +
        ` layout+style ${(perStep('LayoutDuration') + perStep('RecalcStyleDuration')).toFixed(2)} ms), renderer process` +
        ` ${perStep('ProcessTime').toFixed(2)} ms (target <= 4 ms); ${(task / (1000 / 60)).toFixed(3)} of a 60 Hz frame`);
    console.log(`  reference, the grid dragging a block the same way: main thread ${refTask.toFixed(2)} ms (script` +
        ` ${refStep('ScriptDuration').toFixed(2)} ms); shape step / reference = ${(task / refTask).toFixed(2)}`);
    const sets = await page.evaluate(() => globalThis.vantrelPage.backend.S.canUndo);
    if (!sets) throw new Error('the drags changed nothing: the benchmark did not drag the point');
    await p.close();
} finally {
    await env.close();
}
