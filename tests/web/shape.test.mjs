// Editing a block's shape on the page in real Chromium, with the mouse and keyboard:
// opening by a double press, moving, bending, adding, choosing and deleting points,
// freehand drawing, steps in time blocks, the options row, and when the editing ends.
// Every finished drag must be exactly one change of the pattern. The last case runs
// against the real processor through vantrel-bridge. Screenshots go to out/screens/.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { bridgeTool, browserForFile, drag, gridPoint, openPage, shapePoint, shown, startBridge } from './page_harness.mjs';

const screens = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../out/screens');
const browser = browserForFile();

/** Shows `text` in the shown layer with `lane` open, and counts the pattern changes sent from then on. */
async function start(page, text, lane) {
    await page.evaluate(
        ([text, lane]) => {
            const v = globalThis.vantrelPage;
            v.setPattern(text);
            v.ui.focus = lane;
            v.grid.refocus();
            v.render();
            globalThis.__sets = 0;
            const original = v.backend.setPattern.bind(v.backend);
            v.backend.setPattern = (...args) => {
                globalThis.__sets++;
                return original(...args);
            };
        },
        [text, lane],
    );
    await page.waitForTimeout(250); // the lanes ease open
}

const sets = (page) => page.evaluate(() => globalThis.__sets);
const state = (page) => page.evaluate(() => globalThis.vantrelPage.shape.state());
const block = async (page, lane, start) => (await shown(page)).blocks.find((b) => b.lane === lane && b.start === start);
const curveOf = async (page, lane, start) => (await block(page, lane, start)).curve;
const points = (page, curve) => page.evaluate((c) => globalThis.vantrelPage.model.curveJson(c, 1).points, curve);

async function doublePress(page, at) {
    await page.mouse.click(at.x, at.y);
    await page.mouse.click(at.x, at.y);
}

async function mouseDrag(page, from, to, { button = 'left', steps = 6 } = {}) {
    await page.mouse.move(from.x, from.y);
    await page.mouse.down({ button });
    await page.mouse.move(to.x, to.y, { steps });
    await page.mouse.up({ button });
}

describe('shape editing, browser backend', () => {
    test('a double press opens a volume shape; points move, lines bend, presses add and delete, each drag one change', async () => {
        const p = await openPage(browser());
        const { page } = p;
        await start(page, '1bar|4+8:drawn:0~0/96~96/192~0', 1);

        // A single press only selects; a drag between presses does not count as a double press.
        const body = await gridPoint(page, 1, 100, 0.3);
        await page.mouse.click(body.x, body.y);
        assert.equal(await state(page), null);
        await page.waitForTimeout(500);
        await doublePress(page, body);
        const opened = await state(page);
        assert.deepEqual([opened.lane, opened.start, opened.end, opened.mode], [1, 48, 144, 'drawn']);
        assert.equal(await sets(page), 0, 'opening changes nothing');
        assert.equal(await page.locator('#what').innerText(), 'Edit volume');

        // Move the middle point down a quarter and right a step: one change, snapped to the grids.
        const mid = await shapePoint(page, { point: 1 });
        await mouseDrag(page, mid, await shapePoint(page, { t: 96 + 24, v: 48 + 3 }));
        assert.equal(await curveOf(page, 1, 48), '0~0/120~48/192~0');
        assert.equal(await sets(page), 1);

        // A drag that comes back to where it began changes nothing.
        const there = await shapePoint(page, { point: 1 });
        await page.mouse.move(there.x, there.y);
        await page.mouse.down();
        await page.mouse.move(there.x + 60, there.y - 40, { steps: 4 });
        await page.mouse.move(there.x, there.y, { steps: 4 });
        await page.mouse.up();
        assert.equal(await sets(page), 1, 'no change for a drag ending where it began');

        // Bend the first line by dragging its ring down (toward lower levels): a positive bend.
        const ring = await shapePoint(page, { ring: 0 });
        await mouseDrag(page, ring, { x: ring.x, y: ring.y + 25 });
        const bent = await points(page, await curveOf(page, 1, 48));
        assert.ok(bent[0][2] > 0 && bent[0][2] <= 100, `bend ${bent[0][2]}`);
        assert.equal(await sets(page), 2);

        // A press away from points and rings adds a point on release, snapped and picked.
        await page.mouse.click(...Object.values(await shapePoint(page, { t: 168 + 2, v: 144 - 4 })));
        assert.deepEqual((await points(page, await curveOf(page, 1, 48))).map(([t, v]) => [t, v]), [[0, 0], [120, 48], [168, 144], [192, 0]]);
        assert.equal(await sets(page), 3);
        assert.equal((await state(page)).picked, 2);

        // A second press on a point deletes it; so does the right button.
        await page.waitForTimeout(500);
        const added = await shapePoint(page, { point: 2 });
        await doublePress(page, added);
        assert.equal((await points(page, await curveOf(page, 1, 48))).length, 3);
        // Left flat at the silent level, the shape is a plain Mute block again.
        await page.mouse.click(...Object.values(await shapePoint(page, { point: 1 })), { button: 'right' });
        const flat = await block(page, 1, 48);
        assert.deepEqual([flat.mode, flat.length], ['mute', 96]);
        assert.equal(await sets(page), 5);

        // Each change is one undo step.
        for (let i = 0; i < 5; ++i) await page.keyboard.press('Control+z');
        assert.equal(await curveOf(page, 1, 48), '0~0/96~96/192~0');
        assert.ok(await state(page), 'undoing edits keeps the shape open');
        await page.keyboard.press('Enter');
        assert.equal(await state(page), null, 'Enter closes');
        assert.deepEqual(p.errors, []);
        await p.close();
    });

    test('a box chooses points, Shift adds, chosen points move together and Delete removes them; Escape then closes', async () => {
        const p = await openPage(browser());
        const { page } = p;
        await start(page, '1bar|0+16:drawn:0~10/48~48/96~96/144~48/192~10', 1);
        await page.evaluate(() => globalThis.vantrelPage.shape.open(0));

        // A box around the second and third points.
        const a = await shapePoint(page, { t: 36, v: 110 });
        const b = await shapePoint(page, { t: 108, v: 30 });
        await mouseDrag(page, a, b);
        assert.deepEqual((await state(page)).chosen, [1, 2]);
        assert.equal(await sets(page), 0, 'choosing changes nothing');
        // Shift with a second box adds the fourth.
        await page.keyboard.down('Shift');
        await mouseDrag(page, await shapePoint(page, { t: 132, v: 70 }), await shapePoint(page, { t: 156, v: 30 }));
        await page.keyboard.up('Shift');
        assert.deepEqual((await state(page)).chosen, [1, 2, 3]);

        // Dragging one of them moves all three together, cut short at the top.
        await mouseDrag(page, await shapePoint(page, { point: 2 }), await shapePoint(page, { t: 96, v: 96 + 120 }));
        assert.equal(await curveOf(page, 1, 0), '0~10/48~144/96~192/144~144/192~10');
        assert.equal(await sets(page), 1);

        await page.keyboard.press('Delete');
        assert.equal(await curveOf(page, 1, 0), '0~10/192~10');
        assert.equal(await sets(page), 2);

        // Ctrl+A chooses every point; Escape drops them, a second Escape closes.
        await page.keyboard.press('Control+a');
        assert.deepEqual((await state(page)).chosen, [0, 1]);
        await page.keyboard.press('Escape');
        assert.deepEqual((await state(page)).chosen, []);
        await page.keyboard.press('Escape');
        assert.equal(await state(page), null);
        assert.deepEqual(p.errors, []);
        await p.close();
    });

    test('Alt redraws a volume shape freehand, fitted on release; a flat level turns back into a level block', async () => {
        const p = await openPage(browser());
        const { page } = p;
        await start(page, '1bar|0+16:mute:fadeout?50', 1);
        await doublePress(page, await gridPoint(page, 1, 90, 0.4));
        assert.ok(await state(page));

        // A wavy stroke across the block with Alt held.
        const left = await shapePoint(page, { t: 0, v: 100 });
        const right = await shapePoint(page, { t: 192, v: 100 });
        await page.keyboard.down('Alt');
        await page.mouse.move(left.x + 1, left.y);
        await page.mouse.down();
        for (let i = 1; i <= 40; ++i) await page.mouse.move(left.x + ((right.x - left.x - 2) * i) / 40, left.y + 60 * Math.sin(i / 4));
        await page.mouse.up();
        await page.keyboard.up('Alt');
        const drawn = await block(page, 1, 0);
        assert.equal(drawn.mode, 'drawn');
        assert.equal(drawn.chance, 50, 'Plays is kept');
        const fitted = await points(page, drawn.curve);
        const most = await page.evaluate(() => globalThis.vantrelPage.cat.curveFitPoints);
        assert.ok(fitted.length >= 4 && fitted.length <= most, `${fitted.length} points`);
        assert.ok(drawn.curve.endsWith('#fadeout'), 'the shape it was drawn over is remembered');
        assert.equal(await sets(page), 1);

        // A drawn shape dragged flat onto the 50% level: a plain 50% block again, Plays kept.
        await start(page, '1bar|0+12:drawn:0~96/192~48?50', 1);
        await page.evaluate(() => globalThis.vantrelPage.shape.open(0));
        await mouseDrag(page, await shapePoint(page, { point: 1 }), await shapePoint(page, { t: 192, v: 96 + 5 }));
        const level = await block(page, 1, 0);
        const id = await page.evaluate((v) => globalThis.vantrelPage.cat.modes.find((m) => m.id === 'mute').variants[v].id, level.variant);
        assert.deepEqual([level.mode, id, level.chance], ['mute', 'level50', 50]);
        assert.ok(await state(page), 'the level block stays open as a shape');
        assert.deepEqual(p.errors, []);
        await p.close();
    });

    test('time blocks draw steps, right-drag puts them back in time; the switch is remembered; options change the curve', async () => {
        const p = await openPage(browser());
        const { page } = p;
        await page.evaluate(() => localStorage.removeItem('Vantrel.drawSteps'));
        await start(page, '1bar|0+16:half:tape', 0);
        await doublePress(page, await gridPoint(page, 0, 100, 0.5));
        assert.equal((await state(page)).mode, 'custom');
        assert.equal(await page.locator('#options button', { hasText: 'Draw steps' }).getAttribute('class'), 'on');

        // A drag across steps 4..7 at a lag of a quarter of the range (96 of 384).
        await mouseDrag(page, await shapePoint(page, { t: 4 * 12 + 6, v: 96 }), await shapePoint(page, { t: 7 * 12 + 6, v: 96 }), { steps: 10 });
        let curve = await curveOf(page, 0, 0);
        assert.equal((await block(page, 0, 0)).mode, 'custom');
        let values = await page.evaluate((c) => globalThis.vantrelPage.model.curveJson(c, 16).values, curve);
        assert.deepEqual(values.slice(4, 8), [96, 96, 96, 96]);
        assert.equal(await sets(page), 1);

        // A right-drag over steps 5 and 6 puts them back in time.
        await mouseDrag(page, await shapePoint(page, { t: 5 * 12 + 6, v: 200 }), await shapePoint(page, { t: 6 * 12 + 6, v: 200 }), { button: 'right' });
        values = await page.evaluate((c) => globalThis.vantrelPage.model.curveJson(c, 16).values, await curveOf(page, 0, 0));
        assert.deepEqual(values.slice(4, 8), [96, 0, 0, 96]);
        assert.equal(await sets(page), 2);

        // With Draw steps on, Shift still drags a box that chooses points.
        await page.keyboard.down('Shift');
        await mouseDrag(page, await shapePoint(page, { t: 3 * 12, v: 60 }), await shapePoint(page, { t: 8 * 12 + 6, v: 130 }));
        await page.keyboard.up('Shift');
        assert.ok((await state(page)).chosen.length >= 4, 'the steps\' corners are chosen');
        assert.equal(await sets(page), 2);

        // Options: shorter repeats, Beats to 5 ms, glide, Bake; each one change.
        const option = (label) => page.locator('#options button', { hasText: label }).first();
        await page.locator('#options button', { hasText: '−' }).click();
        curve = await curveOf(page, 0, 0);
        assert.match(curve, /@96/, curve);
        await option('Beats').click();
        await page.locator('#menu').getByRole('button', { name: '5 ms', exact: true }).click();
        assert.match(await curveOf(page, 0, 0), /!5/);
        await option('Glide').click();
        await page.locator('#menu').getByRole('button', { name: '1/4', exact: true }).click();
        assert.match(await curveOf(page, 0, 0), /-g4|#g4/);
        assert.equal(await sets(page), 5);

        // The Draw steps switch is kept in the browser's storage.
        await option('Draw steps').click();
        assert.equal(await page.evaluate(() => localStorage.getItem('Vantrel.drawSteps')), 'false');
        assert.deepEqual(p.errors, []);
        await p.close();
    });

    test('repeats step and bake, refused when too many points; Save keeps the curve; Done closes', async () => {
        const p = await openPage(browser());
        const { page } = p;
        await start(page, '1bar|0+16:drawn:0~0/96~192/192~0', 1);
        await page.evaluate(() => globalThis.vantrelPage.shape.open(0));
        const option = (label) => page.locator('#options button', { hasText: label }).first();
        const repeatLabel = () => page.locator('#options button').nth(2).innerText();
        assert.equal(await repeatLabel(), 'Whole');
        await page.locator('#options button', { hasText: '−' }).click(); // the longest repeat shorter than the bar
        assert.equal(await repeatLabel(), '1/2');
        await page.locator('#options button', { hasText: '−' }).click();
        assert.equal(await repeatLabel(), '1/4');
        await option('Bake repeats').click();
        assert.equal(await curveOf(page, 1, 0), '0~0/24~192/48~0/72~192/96~0/120~192/144~0/168~192/192~0');
        assert.equal(await repeatLabel(), 'Whole');

        // 1/32 repeats of a three-point shape need 97 points: refused, nothing changes.
        const before = await sets(page);
        await page.locator('#options button').nth(2).click();
        await page.locator('#menu button', { hasText: '1/32' }).click();
        const cycled = await curveOf(page, 1, 0);
        await option('Bake repeats').click();
        assert.equal(await curveOf(page, 1, 0), cycled);
        assert.equal(await sets(page), before + 1, 'only the repeat length changed');
        assert.match(await page.locator('#message').innerText(), /Too many points/);

        // A repeat length the list does not name reads as a share of the bar and steps to its neighbours.
        await page.evaluate(() => globalThis.vantrelPage.shape.apply('0~0/96~192/192~0@72'));
        assert.equal(await repeatLabel(), '3/8');
        await page.locator('#options button', { hasText: '+' }).click();
        assert.equal(await repeatLabel(), '1/2');
        await page.evaluate(() => globalThis.vantrelPage.shape.apply('0~0/96~192/192~0@72'));
        await page.locator('#options button', { hasText: '−' }).click();
        assert.equal(await repeatLabel(), '1/4');
        await page.evaluate((c) => globalThis.vantrelPage.shape.apply(c), cycled);

        // Save: a name field, Enter keeps the curve among the user's curves.
        await option('Save').click();
        await page.locator('#options input').fill('Saw up');
        await page.keyboard.press('Enter');
        await page.waitForFunction(() => (globalThis.vantrelPage.backend.library.curves || []).some((c) => c.name === 'Saw up'));
        const saved = await page.evaluate(() => globalThis.vantrelPage.backend.library.curves.find((c) => c.name === 'Saw up').text);
        assert.equal(saved, cycled);

        await option('Done').click();
        assert.equal(await state(page), null);
        assert.notEqual(await page.locator('#what').innerText(), 'Edit volume');
        assert.deepEqual(p.errors, []);
        await p.close();
    });

    test('the lanes widen around a short block; the editing ends when the shape goes, the lane shrinks or the page loses focus', async () => {
        const p = await openPage(browser());
        const { page } = p;
        await start(page, '1bar|2+1:filter:lpdown,8+8:filter:wob8', 2);
        const width = await page.evaluate(() => document.getElementById('grid').getBoundingClientRect().width / globalThis.vantrelPage.stageScale());
        await doublePress(page, await gridPoint(page, 2, 30, 0.5));
        assert.equal((await state(page)).mode, 'filterdrawn');
        const [x0, x1] = await page.evaluate(() => [24, 36].map((t) => globalThis.vantrelPage.grid.tickX(t)));
        assert.ok(x1 - x0 >= width / 4 - 1, `the block is ${x1 - x0} px of ${width}`);
        assert.ok(Math.abs((x0 + x1) / 2 - width / 2) < 1, 'centred');

        // In the widened view a press beside the block only ends the editing: the grid goes back
        // to the whole pattern rather than act where the pointer no longer points.
        const before = (await shown(page)).text;
        const beside = await gridPoint(page, 2, 9, 0.5);
        await page.mouse.click(beside.x, beside.y);
        assert.equal(await state(page), null);
        assert.equal((await shown(page)).text, before, 'nothing painted');
        await doublePress(page, await gridPoint(page, 2, 30, 0.5));
        assert.ok(await state(page));

        // Undoing back before the shape's block existed ends the editing.
        await page.mouse.move(...Object.values(await shapePoint(page, { point: 0 })));
        await mouseDrag(page, await shapePoint(page, { point: 0 }), await shapePoint(page, { t: 0, v: 48 }));
        assert.equal(await sets(page), 1);
        await page.evaluate(() => globalThis.vantrelPage.setPattern('1bar|8+8:filter:wob8'));
        assert.equal(await state(page), null, 'the block is gone');
        assert.equal(await page.evaluate(() => globalThis.vantrelPage.grid.tickX(192)), width, 'the whole pattern in view again');

        // A double press on another block of the lane moves the editing there.
        await start(page, '1bar|0+8:filter:lpdown,8+8:filter:wob8', 2);
        await page.evaluate(() => globalThis.vantrelPage.shape.open(0));
        await page.waitForTimeout(500);
        await doublePress(page, await gridPoint(page, 2, 150, 0.5));
        assert.equal((await state(page)).start, 96);

        // Another slot, the lane shrinking, and the page losing focus each end it.
        const reopen = () => page.evaluate(() => globalThis.vantrelPage.shape.open(0));
        await reopen();
        await page.click('#slots button[data-slot="3"]');
        assert.equal(await state(page), null);
        await page.click('#slots button[data-slot="0"]');
        await start(page, '1bar|8+8:filter:wob8', 2);
        await reopen();
        await page.evaluate(() => {
            globalThis.vantrelPage.ui.focus = 0;
            globalThis.vantrelPage.render();
        });
        assert.equal(await state(page), null);
        await start(page, '1bar|8+8:filter:wob8', 2);
        await reopen();
        await page.evaluate(() => globalThis.dispatchEvent(new Event('blur')));
        assert.equal(await state(page), null);
        assert.deepEqual(p.errors, []);
        await p.close();
    });

    test('screenshots of a volume, a filter and a time shape being edited', async () => {
        mkdirSync(screens, { recursive: true });
        const p = await openPage(browser(), { width: 1040, height: 660 });
        const { page } = p;
        const shots = [
            ['volume', '1bar|0+4:repeat:1/16,4+8:mute:pump,12+4:filter:lpdown', 1, 1, [1, 2]],
            ['filter', '1bar|0+8:half:tape,4+8:filterdrawn:0~160/64~40/128~150/192~60#wob8', 2, 1, [1, 2]],
            ['time', '1bar|2+12:custom:0~0/48~0/48~48/96~96~30/144~48/192~0#half,4+8:mute:gate16', 0, 0, [3, 4]],
        ];
        for (const [name, text, lane, index, chosen] of shots) {
            await start(page, text, lane);
            await page.evaluate(([index, chosen]) => {
                const s = globalThis.vantrelPage.shape;
                s.open(index);
                // A bent line and chosen points, as a person would leave them mid-edit.
                s.apply(globalThis.vantrelPage.model.bendLine(s.curve(), 0, 40));
                globalThis.vantrelPage.render();
                return chosen;
            }, [index, chosen]);
            // In a time block a drag draws steps unless Draw steps is off; a box needs it off.
            if (lane === 0) await page.locator('#options button', { hasText: 'Draw steps' }).click();
            const box0 = await shapePoint(page, { point: chosen[0] });
            const box1 = await shapePoint(page, { point: chosen[1] });
            await mouseDrag(page, { x: Math.min(box0.x, box1.x) - 4, y: Math.min(box0.y, box1.y) - 14 }, { x: Math.max(box0.x, box1.x) + 4, y: Math.max(box0.y, box1.y) + 14 });
            assert.ok((await state(page)).chosen.length >= 2, name);
            await page.waitForTimeout(250);
            await page.screenshot({ path: path.join(screens, `shape-${name}.png`) });
        }
        assert.deepEqual(p.errors, []);
        await p.close();
    });
});

describe('shape editing against the real processor', { skip: !bridgeTool && 'VANTREL_BRIDGE_TOOL is not set' }, () => {
    test('each finished drag is one setPattern; a drag back to its start sends none', async () => {
        const bridge = startBridge();
        try {
            const p = await openPage(browser(), { init: (page) => bridge.install(page) });
            const { page } = p;
            await start(page, '1bar|0+16:drawn:0~0/96~96/192~0', 1);
            await page.waitForTimeout(300);
            const count = () => bridge.calls.filter((c) => c.name === 'setPattern').length;
            const before = count();
            await page.evaluate(() => globalThis.vantrelPage.shape.open(0));
            const mid = await shapePoint(page, { point: 1 });
            await mouseDrag(page, mid, await shapePoint(page, { t: 96, v: 144 }), { steps: 12 });
            await page.waitForFunction((n) => globalThis.vantrelPage.S().slots[globalThis.vantrelPage.S().slot].includes('96~144'), before);
            assert.equal(count(), before + 1, 'one setPattern for the drag');

            const there = await shapePoint(page, { point: 1 });
            await page.mouse.move(there.x, there.y);
            await page.mouse.down();
            await page.mouse.move(there.x + 40, there.y + 40, { steps: 5 });
            await page.mouse.move(there.x, there.y, { steps: 5 });
            await page.mouse.up();
            await page.waitForTimeout(300);
            assert.equal(count(), before + 1, 'nothing for a drag back to its start');
            const last = bridge.calls.filter((c) => c.name === 'auditionPattern').at(-1);
            assert.equal(last.args[1], '', 'the audition ended');

            // Save keeps the curve in the user's library through the bridge.
            await page.locator('#options button', { hasText: 'Save' }).click();
            await page.locator('#options input').fill('Bridge curve');
            await page.keyboard.press('Enter');
            await page.waitForFunction(() => (globalThis.vantrelPage.backend.library.curves || []).some((c) => c.name === 'Bridge curve'));
            const save = bridge.calls.find((c) => c.name === 'library' && c.args[0] === 'save');
            assert.deepEqual(save.args.slice(0, 3), ['save', 'curves', 'Bridge curve']);
            assert.match(save.args[3], /96~144/);

            // The processor holds the edit and undoes it in one step.
            await page.keyboard.press('Control+z');
            await page.waitForFunction(() => globalThis.vantrelPage.shownText() === '1bar|0+16:drawn:0~0/96~96/192~0');
            assert.deepEqual(p.errors, []);
            await p.close();
        } finally {
            await bridge.close();
        }
    });
});
