// The controls a producer reaches for by hand, one table of cases in real Chromium: the
// settings' window size and the notices line, Alt-copy, Shift moves by a tick, Escape
// during a drag, previous and next pattern, the Band and Resample menus, and what only
// the plug-in does (script errors reach "log"; no context menu, zoom or reload keys).
// Each case runs with the page's own browser backend, and again against the real
// processor in vantrel-bridge when VANTREL_BRIDGE_TOOL is set.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { bridgeTool, browserForFile, drag, gridPoint, openPage, report, shown, startBridge } from './page_harness.mjs';

const browser = browserForFile();
const STEP = 12;

const S = (page) => page.evaluate(() => globalThis.vantrelPage.S());
const showText = (page, text) =>
    page.evaluate((t) => {
        const v = globalThis.vantrelPage;
        v.ui.sel = null;
        v.setPattern(t);
    }, text);
const menuItem = (page, label) => page.locator('#menu button', { hasText: label });

/** Waits until `check()` holds (answers from the bridge tool come a little later). */
async function until(check, what, ms = 5000) {
    const end = Date.now() + ms;
    while (!(await check())) {
        if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
        await new Promise((r) => setTimeout(r, 20));
    }
}

/** Records, after the page's own listeners, whether each contextmenu, wheel and keydown was refused. */
const watchRefusals = (page) =>
    page.evaluate(() => {
        globalThis.__refused = [];
        for (const type of ['contextmenu', 'wheel', 'keydown'])
            addEventListener(type, (e) => {
                if (['Control', 'Shift', 'Alt', 'Meta'].includes(e.key)) return;
                globalThis.__refused.push([type === 'keydown' ? `${e.ctrlKey ? 'Ctrl+' : ''}${e.key}` : type, e.defaultPrevented]);
            });
    });
const refusals = (page) => page.evaluate(() => Object.fromEntries(globalThis.__refused));

// Each case: where it runs ('browser', 'plugin' or both), the window it needs, and what it does.
const cases = [
    {
        name: 'Settings: a window size scales the stage',
        size: [1600, 1000],
        async run({ page, bridge }) {
            await page.click('#settingsButton');
            await page.locator('#scaleSegments button', { hasText: '125%' }).click();
            await until(async () => (await report(page)).scale === 1.25, 'the new scale');
            assert.equal(await page.locator('#scaleSegments button.on').innerText(), '125%');
            if (bridge) assert.deepEqual(bridge.calls.find((c) => c.name === 'setScale').args, [1.25]);
        },
    },
    {
        name: 'the notices line: the next tip, then close',
        async run({ page, bridge }) {
            const text = () => page.locator('#notice .text').innerText();
            assert.equal(await page.isVisible('#notice'), true, 'a tip shows on the first day');
            const first = await text();
            const index = (await S(page)).notices.tipIndex;
            await page.click('#notice .next');
            assert.notEqual(await text(), first);
            assert.equal((await S(page)).notices.tipIndex, index + 1);
            if (bridge) await until(() => bridge.calls.some((c) => c.name === 'setNotice' && c.args[0] === 'tipIndex' && c.args[1] === index + 1), 'setNotice');
            await page.click('#notice .close');
            assert.equal(await page.isHidden('#notice'), true);
        },
    },
    {
        name: 'Alt-drag leaves a copy behind; Shift-drag moves by a tick',
        async run({ page }) {
            await showText(page, '1bar|0+4:repeat:1/16');
            await drag(page, await gridPoint(page, 0, 2 * STEP), await gridPoint(page, 0, 10 * STEP), { modifiers: ['Alt'] });
            assert.deepEqual((await shown(page)).blocks.map((b) => [b.start, b.length]), [[0, 48], [96, 48]], 'Alt');
            await showText(page, '1bar|0+4:repeat:1/16');
            await drag(page, await gridPoint(page, 0, 2 * STEP), await gridPoint(page, 0, 2 * STEP + 5), { modifiers: ['Shift'] });
            assert.deepEqual((await shown(page)).blocks.map((b) => [b.start, b.length]), [[5, 48]], 'Shift');
        },
    },
    {
        name: 'Escape during a drag drops it',
        async run({ page }) {
            await showText(page, '1bar|0+4:repeat:1/16');
            const before = (await shown(page)).text;
            const from = await gridPoint(page, 0, 2 * STEP);
            const to = await gridPoint(page, 0, 9 * STEP);
            await page.mouse.move(from.x, from.y);
            await page.mouse.down();
            await page.mouse.move(to.x, to.y, { steps: 4 });
            assert.notEqual(await page.evaluate(() => globalThis.vantrelPage.G.preview), before, 'the drag shows its preview');
            await page.keyboard.press('Escape');
            await page.mouse.up();
            assert.equal(await page.evaluate(() => globalThis.vantrelPage.G), null);
            assert.equal((await shown(page)).text, before);
        },
    },
    {
        name: 'previous and next step through the patterns in menu order, wrapping round',
        async run({ page }) {
            const order = await page.evaluate(() => {
                const v = globalThis.vantrelPage;
                return [...(v.backend.library.patterns || []), ...v.cat.patterns].map((p) => v.model.parse(p.text).text);
            });
            await showText(page, order[0]);
            await page.click('#next');
            assert.equal((await shown(page)).text, order[1]);
            await page.click('#prev');
            await page.click('#prev');
            assert.equal((await shown(page)).text, order.at(-1), 'before the first comes the last');
        },
    },
    {
        name: 'the Band and Resample menus',
        async run({ page, bridge }) {
            await page.click('#band');
            assert.deepEqual(await page.locator('#menu button').allInnerTexts(), ['✓ All', 'Highs only', 'Lows only']);
            await menuItem(page, 'Highs only').click();
            await until(async () => (await S(page)).band === 1, 'band 1');
            assert.equal(await page.locator('#band .label').innerText(), 'Highs');
            await page.click('#resample');
            assert.deepEqual(await page.locator('#menu button').allInnerTexts(), ['✓ Clean', 'Vintage', 'Warm']);
            await menuItem(page, 'Warm').click();
            await until(async () => (await S(page)).resample === 2, 'resample 2');
            assert.equal(await page.locator('#resample').innerText(), 'Warm');
            if (bridge)
                for (const [id, value] of [['band', 1], ['resample', 2]])
                    assert.ok(bridge.calls.some((c) => c.name === 'setParam' && c.args[0] === id && c.args[1] === value), id);
        },
    },
    {
        name: 'a script error and a rejected promise reach "log", and the page carries on',
        where: ['plugin'],
        async run({ page, bridge }) {
            await page.evaluate(() => {
                setTimeout(() => {
                    throw new Error('thrown by a test');
                });
                Promise.reject(new Error('rejected by a test'));
            });
            const logged = (word) => bridge.calls.some((c) => c.name === 'log' && String(c.args[0]).includes(word));
            await until(() => logged('thrown by a test') && logged('rejected by a test'), 'both reports');
            await page.click('#next');
            await until(async () => (await report(page)).name !== 'Half time', 'the page still edits');
        },
    },
    {
        name: 'in the plug-in the page refuses the context menu, zoom and reload keys; a browser keeps them',
        async run({ page, bridge }) {
            await watchRefusals(page);
            const header = await page.locator('#slotNumber').boundingBox();
            await page.mouse.click(header.x + 2, header.y + 2, { button: 'right' });
            await page.mouse.move(500, 300);
            await page.keyboard.down('Control');
            await page.mouse.wheel(0, -100);
            await page.keyboard.up('Control');
            const expected = { contextmenu: !!bridge, wheel: !!bridge };
            if (bridge) {
                // Pressed only where they are refused: a plain browser would reload.
                for (const key of ['F5', 'Control+r', 'Control+=', 'Control+-', 'Control+0', 'Control+p', 'Control+g']) await page.keyboard.press(key);
                Object.assign(expected, { F5: true, 'Ctrl+r': true, 'Ctrl+=': true, 'Ctrl+-': true, 'Ctrl+0': true, 'Ctrl+p': true, 'Ctrl+g': true });
            }
            await page.keyboard.press('x'); // an ordinary key stays the page's own
            expected.x = false;
            assert.deepEqual(await refusals(page), expected);
        },
    },
];

const runsIn = (c, where) => (c.where || ['browser', 'plugin']).includes(where);

describe('browser backend', () => {
    for (const c of cases.filter((c) => runsIn(c, 'browser')))
        test(c.name, async () => {
            const [width, height] = c.size || [1040, 660];
            const p = await openPage(browser(), { width, height });
            await c.run({ page: p.page, bridge: null });
            assert.deepEqual(p.errors, []);
            await p.close();
        });
});

describe('against the real processor', { skip: !bridgeTool && 'VANTREL_BRIDGE_TOOL is not set' }, () => {
    for (const c of cases.filter((c) => runsIn(c, 'plugin')))
        test(c.name, async () => {
            const bridge = startBridge();
            try {
                const [width, height] = c.size || [1040, 660];
                const p = await openPage(browser(), { width, height, init: (page) => bridge.install(page) });
                await c.run({ page: p.page, bridge });
                await p.close();
            } finally {
                await bridge.quiet(); // calls the page made while it closed still reach the tool
                await bridge.close();
            }
        });
});
