// The grid on a touch screen, in real Chromium: touches go in through the DevTools protocol
// as a finger's do, and the page answers with touch pointer events. Slot 3 of the default
// bank holds one Stop block on steps 12 to 15 and leaves the rest of the time lane free.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { browserForFile, gridPoint, openTouchPage, shown } from './page_harness.mjs';

const STEP = 12;
const browser = browserForFile();

const blocksOf = (parsed, lane = 0) => parsed.blocks.filter((b) => b.lane === lane).map((b) => [b.start, b.length, b.mode]);
const selection = (page) => page.evaluate(() => globalThis.vantrelPage.ui.sel);
const at = (point, dx, dy = 0) => ({ x: point.x + dx, y: point.y + dy });

/** Slot 3 shown, with every pattern sent and every audition recorded in `window.sent`. */
async function openSlot3() {
    const p = await openTouchPage(browser());
    await p.page.evaluate(() => {
        const v = globalThis.vantrelPage;
        const b = v.backend;
        globalThis.sent = { patterns: 0, auditions: [] };
        const setPattern = b.setPattern.bind(b);
        const audition = b.audition.bind(b);
        b.setPattern = (...args) => (globalThis.sent.patterns++, setPattern(...args));
        b.audition = (slot, text) => (globalThis.sent.auditions.push(text), audition(slot, text));
        v.showSlot(2);
    });
    return p;
}
const sent = (page) => page.evaluate(() => globalThis.sent);

test('a finger draws, moves, and resizes by the wider edge only the block selected alone', async () => {
    const p = await openSlot3();
    const { page, finger } = p;
    assert.deepEqual(blocksOf(await shown(page)), [[144, 48, 'stop']]);

    await finger.drag(await gridPoint(page, 0, 1.5 * STEP), await gridPoint(page, 0, 4.5 * STEP));
    assert.deepEqual(blocksOf(await shown(page)), [[12, 48, 'repeat'], [144, 48, 'stop']], 'drawn over steps 1 to 4');
    assert.deepEqual(await selection(page), { start: 12, end: 60, lanes: 1 });

    // 17 px inside the end of the selected block: a mouse would move it, a finger takes the edge.
    const end = await gridPoint(page, 0, 60);
    await finger.drag(at(end, -17), at(end, -17 + (await gridPoint(page, 0, 2 * STEP)).x - (await gridPoint(page, 0, 0)).x));
    assert.deepEqual(blocksOf(await shown(page)), [[12, 72, 'repeat'], [144, 48, 'stop']], 'the end moved two steps');

    // The same grip on a block that is not selected moves it, whatever a second finger does meanwhile.
    const start = await gridPoint(page, 0, 144);
    const stray = await gridPoint(page, 0, 100, 0.3);
    const step = (await gridPoint(page, 0, STEP)).x - (await gridPoint(page, 0, 0)).x;
    const grip = (dx) => ({ ...at(start, 17 + dx), id: 1 });
    await finger.down(grip(0));
    await finger.move(grip(-step / 2));
    await finger.down(grip(-step / 2), { ...stray, id: 0 });
    await finger.move(grip(-step), { ...at(stray, -3 * step, 20), id: 0 });
    await finger.up(); // the stray finger (id 0) lifts first
    assert.deepEqual(blocksOf(await shown(page)), [[12, 72, 'repeat'], [132, 48, 'stop']], 'moved a step left, not resized');
    assert.equal((await sent(page)).patterns, 3, 'one pattern per gesture');
    assert.deepEqual(p.errors, []);
    await p.close();
});

test('holding a block still selects it, then the run; the release after a hold changes nothing', async () => {
    const p = await openSlot3();
    const { page, finger } = p;
    await finger.drag(await gridPoint(page, 0, 1.5 * STEP), await gridPoint(page, 0, 2.5 * STEP)); // steps 1 and 2
    const text = (await shown(page)).text;
    const stop = await gridPoint(page, 0, 168);
    const step = (await gridPoint(page, 0, STEP)).x - (await gridPoint(page, 0, 0)).x;

    // A quick tap selects the pressed block alone, like a click.
    await finger.tap(stop);
    assert.deepEqual(await selection(page), { start: 144, end: 192, lanes: 1 });

    // Held (with a fingertip's wobble) on the first block while the Stop block is selected:
    // the run from one to the other, and the finger then wandering off and lifting moves nothing.
    const first = await gridPoint(page, 0, 18);
    await finger.down(first);
    await finger.move(at(first, 3, 4));
    await page.waitForTimeout(700);
    assert.deepEqual(await selection(page), { start: 12, end: 192, lanes: 1 }, 'the run is selected while the finger is still down');
    await finger.move(at(first, 3 * step));
    await finger.up();
    assert.deepEqual(await selection(page), { start: 12, end: 192, lanes: 1 });
    assert.equal((await shown(page)).text, text, 'a hold changes no pattern');

    // With nothing selected a hold selects the block alone.
    await page.keyboard.press('Escape');
    assert.equal(await selection(page), null);
    await finger.down(stop);
    await page.waitForTimeout(700);
    await finger.up();
    assert.deepEqual(await selection(page), { start: 144, end: 192, lanes: 1 });

    // A finger that wanders more than a few pixels is dragging, not holding: the block moves.
    await page.keyboard.press('Escape');
    await finger.down(first);
    await finger.move(at(first, 2 * step));
    await page.waitForTimeout(700);
    await finger.up();
    assert.deepEqual(blocksOf(await shown(page)), [[36, 24, 'repeat'], [144, 48, 'stop']]);
    assert.equal((await sent(page)).patterns, 2, 'the draw and the last move, nothing for the holds');
    assert.deepEqual(p.errors, []);
    await p.close();
});

test('touches that end where they began, or fall outside the open lane, change nothing', async () => {
    const p = await openSlot3();
    const { page, finger } = p;
    const text = (await shown(page)).text;
    const stop = await gridPoint(page, 0, 168);
    const step = (await gridPoint(page, 0, STEP)).x - (await gridPoint(page, 0, 0)).x;

    // Out two steps and back: the moved block was heard, then the audition ends with "".
    await finger.down(stop);
    await finger.move(at(stop, -step));
    await finger.move(at(stop, -2 * step));
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
    await finger.move(at(stop, -step));
    await finger.move(stop);
    await finger.up();
    assert.equal((await shown(page)).text, text);
    const { patterns, auditions } = await sent(page);
    assert.equal(patterns, 0, 'no pattern sent, no undo step');
    assert.ok(auditions.length >= 2 && auditions.at(-1) === '', 'the audition is ended');
    assert.equal(await page.evaluate(() => globalThis.vantrelPage.backend.S.canUndo), false);

    // The ruler, and a single tap on a shrunk lane, do nothing; a double tap opens that lane.
    const ruler = await gridPoint(page, 0, 30, 0);
    await finger.tap(at(ruler, 0, -12));
    const volume = await gridPoint(page, 1, 30);
    await finger.tap(volume);
    assert.equal(await page.evaluate(() => globalThis.vantrelPage.ui.focus), 0);
    await finger.tap(volume);
    assert.equal(await page.evaluate(() => globalThis.vantrelPage.ui.focus), 1);
    assert.equal((await shown(page)).text, text);
    assert.equal((await sent(page)).patterns, 0);
    assert.deepEqual(p.errors, []);
    await p.close();
});

test('a finger drag turns a knob all the way instead of panning the page', async () => {
    const p = await openTouchPage(browser());
    const { page, finger } = p;
    await page.evaluate(() => globalThis.vantrelPage.backend.setParam('mix', 50));
    const box = await page.locator('#mix').boundingBox();
    const centre = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    await finger.drag(centre, { x: centre.x + 60, y: centre.y }, 6);
    const mix = await page.evaluate(() => globalThis.vantrelPage.backend.S.mix);
    assert.ok(Math.abs(mix - 83.3) < 1e-9, `60 px of a 180 px travel, not ${mix}`);
    assert.deepEqual(p.errors, []);
    await p.close();
});

test('a finger scrolls the preset list without loading what it passes; a tap loads', async () => {
    const p = await openTouchPage(browser());
    const { page, finger } = p;
    await page.click('#patternName');
    const list = page.locator('#presetList');
    const before = (await shown(page)).text;
    const box = await list.boundingBox();
    const from = { x: box.x + box.width / 2, y: box.y + box.height - 20 };
    await finger.drag(from, { x: from.x, y: box.y + 20 }, 8);
    assert.ok((await list.evaluate((el) => el.scrollTop)) > 0, 'the list scrolled');
    assert.equal((await shown(page)).text, before, 'nothing loaded');

    const item = list.locator('.item:not(.lit)').nth(3);
    const name = (await item.textContent()).trim();
    const at = await item.boundingBox();
    await finger.tap({ x: at.x + at.width / 2, y: at.y + at.height / 2 });
    assert.equal((await page.evaluate(() => globalThis.vantrelPage.lastReport)).name, name);
    assert.equal(await list.isVisible(), true, 'the panel stays open');
    assert.deepEqual(p.errors, []);
    await p.close();
});
