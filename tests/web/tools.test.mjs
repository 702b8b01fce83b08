// The page's tool row, options row, Plays and Wet in real Chromium, driven with the mouse
// and keyboard: what a drag draws follows the tool and its options, an option applies to
// every selected block as one change, and the knobs' pop-up types, keeps and restores.
// Screenshots of the rows and pop-ups go to out/screens/tools-*.png.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { bridgeTool, drag, gridPoint, openPage, shown, startBridge, startBrowser } from './page_harness.mjs';

const screens = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../out/screens');
const STEP = 12;
const EVERY = 65536;
let env;

before(async () => {
    env = await startBrowser();
});
after(async () => {
    await env.close();
});

/** Shows `text` in the shown slot, drops the selection and counts the setPattern calls from here on. */
async function start(page, text) {
    await page.evaluate((text) => {
        const v = globalThis.vantrelPage;
        v.ui.sel = null;
        v.setPattern(text);
        const backend = v.backend;
        if (!backend.countedSets) {
            const send = backend.setPattern.bind(backend);
            backend.setPattern = (...args) => {
                backend.countedSets++;
                return send(...args);
            };
        }
        backend.countedSets = 0;
    }, text);
}
const sets = (page) => page.evaluate(() => globalThis.vantrelPage.backend.countedSets);
const blocks = async (page) => (await shown(page)).blocks;
const labels = (page, selector) => page.locator(selector).allInnerTexts();
const option = (page, label) => page.locator('#options button', { hasText: label }).first();
const tile = (page, label) => page.locator('#tools button', { hasText: label }).first();

async function clickTick(page, lane, tick, modifiers = []) {
    const at = await gridPoint(page, lane, tick);
    for (const key of modifiers) await page.keyboard.down(key);
    await page.mouse.click(at.x, at.y);
    for (const key of modifiers) await page.keyboard.up(key);
}

/** Waits until `check()` holds (for answers that arrive from the bridge tool). */
async function until(check, what = 'a condition', ms = 5000) {
    const end = Date.now() + ms;
    while (!check()) {
        if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
        await new Promise((r) => setTimeout(r, 20));
    }
}

/** Opens a shrunk lane with a double press. */
async function openLane(page, lane) {
    const at = await gridPoint(page, lane, 6);
    await page.mouse.click(at.x, at.y);
    await page.mouse.click(at.x, at.y);
    await page.waitForFunction((lane) => globalThis.vantrelPage.ui.focus === lane, lane);
    await page.waitForTimeout(250); // the lanes ease to their new heights
}

describe('the model through the page', () => {
    test('option texts and parses', async () => {
        const p = await openPage(env);
        const answers = await p.page.evaluate(() => {
            const m = globalThis.vantrelPage.model;
            return {
                packed: m.typedChance('1,2,3/4', true, 100),
                labels: [m.typedChance('1,2,3/4', true, 100), m.typedChance('2/2', true, 100), m.typedChance('4/4', true, 100),
                    m.typedChance('1,2/2', true, 100)].map((c) => m.chanceLabel(c)),
                speeds: ['150%', '4', '0.05', '2/3'].map((t) => m.typedSpeed(t)),
                variant: [m.speedVariant(0.75), m.speedVariant(1.5)],
                rhythm: [m.rhythmCurve('3 3 2', 4), m.rhythmCurve('33', 4)],
            };
        });
        assert.equal(answers.packed, 4 * EVERY + 7);
        assert.deepEqual(answers.labels, ['3 in 4', '2nd of 2', '4th of 4', '100%']);
        assert.deepEqual(answers.speeds.map((s) => +s.toFixed(6)), [1.5, 0, 0.05, 0.666667]);
        assert.deepEqual(answers.variant, [4, -1]);
        assert.match(answers.rhythm[0], /@96#repeat$/, 'one cycle of 8 sixteenths');
        assert.equal(answers.rhythm[1], '');
        await p.close();
    });
});

describe('browser backend', () => {
    test('tool rows: time tiles in catalog order, the tape tile rolls, the lane rows, and unpicking', async () => {
        const p = await openPage(env);
        const { page } = p;
        await start(page, '1bar|');
        assert.deepEqual(await labels(page, '#tools button'), ['Repeat', 'Speed', 'Reverse', 'Scratch', 'Tape stop', 'Custom', 'Slice']);
        assert.deepEqual(await labels(page, '#tools button.on'), ['Repeat']);

        await tile(page, 'Tape stop').click();
        await option(page, 'Spin up').click();
        assert.deepEqual(await labels(page, '#tools button.on'), ['Tape start']);
        await drag(page, await gridPoint(page, 0, 6), await gridPoint(page, 0, 30));
        assert.deepEqual((await blocks(page)).map((b) => [b.start, b.length, b.mode]), [[0, 36, 'start']]);

        // The picked tile again unpicks it: a press on empty steps then draws nothing.
        await tile(page, 'Tape start').click();
        assert.deepEqual(await labels(page, '#tools button.on'), []);
        const before = (await shown(page)).text;
        await drag(page, await gridPoint(page, 0, 100), await gridPoint(page, 0, 150));
        assert.equal((await shown(page)).text, before);

        await openLane(page, 1);
        assert.deepEqual(await labels(page, '#tools button'), ['Draw', 'Fades', 'Pumps', 'Gates', 'Trance', 'Saws', 'Slice']);
        assert.deepEqual(await labels(page, '#tools button.on'), ['Draw'], 'volume draws levels at first');
        await tile(page, 'Gates').click();
        assert.equal(await option(page, '16ths').count(), 1, '"Gate 16ths" shows as "16ths"');
        await openLane(page, 2);
        assert.deepEqual(await labels(page, '#tools button'), ['Sweeps', 'Tones', 'Wobbles', 'Crush', 'Drive', 'Slice']);
        assert.equal(await option(page, 'LP down').count(), 1, '"Low-pass sweep down" shows as "LP down"');
        assert.deepEqual(p.errors, []);
        await p.close();
    });

    test('a drag draws what the tool and its options say', async () => {
        const p = await openPage(env);
        const { page } = p;
        await start(page, '1bar|');
        // Repeat with a rhythm typed in its pop-up; a refused rhythm leaves the tool as it was.
        await option(page, 'Rhythm').click();
        await page.keyboard.type('33');
        await page.keyboard.press('Enter');
        assert.equal(await page.locator('#rhythmPop').count(), 1, 'a refused rhythm keeps the pop-up open');
        await page.fill('#rhythmPop input', '3, 3 2');
        await page.keyboard.press('Enter');
        assert.equal(await page.locator('#rhythmPop').count(), 0);
        assert.equal(await page.evaluate(() => globalThis.vantrelPage.tool.rhythm), '3 3 2');
        await drag(page, await gridPoint(page, 0, 6), await gridPoint(page, 0, 186));
        let b = (await blocks(page))[0];
        assert.deepEqual([b.start, b.length, b.mode, b.from], [0, 192, 'custom', 'repeat']);
        assert.match(b.curve, /@96#repeat$/, 'a one-bar block plays a cycle of 8 sixteenths');
        assert.equal(await page.locator('#what').innerText(), 'Repeat', "a rhythm block is still Repeat's");
        assert.equal(await option(page, 'Rhythm 3 3 2').count(), 1);

        // Speed: a typed speed, keeping pitch.
        await start(page, '1bar|');
        await tile(page, 'Speed').click();
        await option(page, 'Keep pitch').click();
        await page.fill('#speedField', '150%');
        await page.keyboard.press('Enter');
        await drag(page, await gridPoint(page, 0, 6), await gridPoint(page, 0, 40));
        b = (await blocks(page))[0];
        assert.deepEqual([b.mode, b.speed, b.typed, b.keep], ['half', 1.5, true, true]);
        // A glide, keeping pitch.
        await page.keyboard.press('Escape');
        await option(page, 'Glide').click();
        await page.locator('#menu button', { hasText: 'Ease into 1/2' }).click();
        await drag(page, await gridPoint(page, 0, 54), await gridPoint(page, 0, 90));
        b = (await blocks(page))[1];
        assert.equal(b.mode, 'custom');
        assert.match(b.curve, /#half-g16-k$/);

        // Custom plays its picked curve.
        await tile(page, 'Custom').click();
        await option(page, 'Wobble').click();
        await drag(page, await gridPoint(page, 0, 102), await gridPoint(page, 0, 140));
        b = (await blocks(page))[2];
        assert.equal(b.curve.split('#')[0], '0~0/48~24/96~0/144~24/192~0');

        // Volume's Draw sets each step's level from the pointer's height.
        await openLane(page, 1);
        await drag(page, await gridPoint(page, 1, 6, 0.5), await gridPoint(page, 1, 42, 0.5));
        const volume = (await blocks(page)).filter((x) => x.lane === 1);
        const ids = await page.evaluate((vs) => vs.map((x) => globalThis.vantrelPage.cat.modes.find((m) => m.id === 'mute').variants[x.variant].id), volume);
        assert.deepEqual(volume.map((x) => [x.start, x.length]), [[0, 48]]);
        assert.deepEqual(ids, ['level50']);

        // Slice cuts a block at the step line nearest the press.
        await openLane(page, 0);
        await tile(page, 'Slice').click();
        await clickTick(page, 0, 26);
        assert.deepEqual((await blocks(page)).filter((x) => x.lane === 0).map((x) => [x.start, x.length]).slice(0, 2), [[0, 24], [24, 24]]);
        assert.deepEqual(p.errors, []);
        await p.close();
    });

    test('an option applies to every selected block of its kind as one change; a tool drops the selection', async () => {
        const p = await openPage(env);
        const { page } = p;
        await start(page, '1bar|0+4:custom:0~0/72~0/72~72/144~72/144~144/192~144@96#repeat-r1/4?50,4+4:repeat:1/16,8+4:half:tape');
        await clickTick(page, 0, 24);
        await clickTick(page, 0, 120, ['Shift']);
        assert.equal(await page.locator('#what').innerText(), 'Repeat');
        const before = (await shown(page)).text;
        await option(page, '1/8T').click();
        assert.equal(await sets(page), 1, 'one setPattern');
        const after = await blocks(page);
        const variant = await page.evaluate(() => globalThis.vantrelPage.cat.modes[0].variants.findIndex((v) => v.label === '1/8T'));
        assert.deepEqual(after.map((b) => [b.start, b.mode, b.mode === 'half' ? 0 : b.variant, b.chance, b.refresh]), [
            [0, 'repeat', variant, 50, 4], // the rhythm block is a plain block again, keeping Plays and Refresh
            [48, 'repeat', variant, 100, 0],
            [96, 'half', 0, 100, 0], // not a Repeat block: untouched
        ]);
        assert.equal(await page.evaluate(() => globalThis.vantrelPage.tool.variants.repeat), variant, "the tool's choice for the next drag");
        await page.keyboard.press('Control+z');
        assert.equal((await shown(page)).text, before, 'one undo step');

        await tile(page, 'Reverse').click();
        assert.equal(await page.evaluate(() => globalThis.vantrelPage.ui.sel), null);
        assert.equal((await shown(page)).text, before, 'picking a tool changes no block');

        // Spin up turns a selected tape stop round, keeping its curve and Plays.
        await start(page, '1bar|0+4:stop:brake?50');
        await clickTick(page, 0, 24);
        await option(page, 'Spin up').click();
        assert.deepEqual((await blocks(page)).map((b) => [b.mode, b.variant, b.chance]), [['start', 2, 50]]);
        assert.equal(await sets(page), 1);
        assert.deepEqual(p.errors, []);
        await p.close();
    });

    test('opening a lane leaves the options row on that lane: a pick then changes only the open lane', async () => {
        const p = await openPage(env);
        const { page } = p;
        const text = '1bar|0+8:custom:0~0/48~24/96~0/144~24/192~0,0+8:mute:gate16,0+8:filter:lpdown';
        // [the block clicked, in its lane; the lane opened; what the row then names]
        const cases = [
            [[0, 40], 1, 'Volume'],
            [[0, 40], 2, 'Filter'],
            [[1, 40], 2, 'Filter'],
        ];
        for (const [[lane, tick], open, name] of cases) {
            if ((await page.evaluate(() => globalThis.vantrelPage.ui.focus)) !== lane) await openLane(page, lane);
            await start(page, text);
            await clickTick(page, lane, tick);
            await openLane(page, open);
            const what = await page.locator('#what').innerText();
            const kind = await page.locator('#options').getAttribute('data-kind');
            assert.deepEqual([what, kind], [name, open === 1 ? 'volume' : 'filter'], `block in lane ${lane}, lane ${open} opened`);
            mkdirSync(screens, { recursive: true });
            await page.screenshot({ path: path.join(screens, `tools-lane-switch-${lane}-${open}.png`) });
            // Every option the row offers now leaves the other lanes as they were.
            const before = (await blocks(page)).filter((b) => b.lane !== open);
            const count = await page.locator('#options button').count();
            for (let i = 0; i < count; ++i) await page.locator('#options button').nth(i).click();
            assert.deepEqual((await blocks(page)).filter((b) => b.lane !== open), before, `block in lane ${lane}, lane ${open} opened`);
        }
        assert.deepEqual(p.errors, []);
        await p.close();
    });

    test('a rhythm applied to selected Repeat blocks keeps Plays and Refresh; a saved one shows among the options', async () => {
        const p = await openPage(env);
        const { page } = p;
        await start(page, '1bar|0+8:repeat:1/16-r1/4?75,8+8:repeat:1/8');
        await clickTick(page, 0, 24);
        await clickTick(page, 0, 120, ['Shift']);
        await option(page, 'Rhythm').click();
        await page.fill('#rhythmPop input', '2 1 1');
        await page.click('#rhythmPop button.keep');
        assert.equal(await sets(page), 1);
        const after = await blocks(page);
        assert.deepEqual(after.map((b) => [b.mode, b.from, b.chance, b.refresh]), [['custom', 'repeat', 75, 4], ['custom', 'repeat', 100, 0]]);
        assert.match(after[0].curve, /@48#repeat$/, 'a cycle of 4 sixteenths');
        assert.deepEqual(await page.evaluate(() => globalThis.vantrelPage.backend.library.rhythms.map((r) => r.text)), ['2 1 1']);
        assert.equal(await option(page, '2 1 1').getAttribute('class'), 'on', 'the saved rhythm is an option, lit for these blocks');
        await option(page, 'Refresh').click();
        await page.locator('#menu button', { hasText: 'Every 1/8' }).click();
        assert.deepEqual((await blocks(page)).map((b) => b.refresh), [2, 2]);
        assert.deepEqual(p.errors, []);
        await p.close();
    });

    test('typed speeds apply to the selected Speed blocks; a refused one shakes and changes nothing', async () => {
        const p = await openPage(env);
        const { page } = p;
        await start(page, '1bar|0+4:half:keep,4+4:half:tape');
        await clickTick(page, 0, 24);
        await clickTick(page, 0, 70, ['Shift']);
        const cases = [
            ['150%', 1.5, true],
            ['4', 1.5, true], // refused: unchanged
            ['3/4', 0.75, false], // a variant's speed picks the variant
            ['0.05', 0.05, true],
        ];
        for (const [text, speed, typed] of cases) {
            await page.fill('#speedField', text);
            await page.keyboard.press('Enter');
            const speeds = (await blocks(page)).map((b) => [b.speed, b.typed, b.keep]);
            assert.deepEqual(speeds, [[speed, typed, true], [speed, typed, false]], `${text}: each keeps its Keep pitch`);
        }
        assert.equal(await sets(page), 3);
        await page.fill('#speedField', '3/4');
        await page.keyboard.press('Enter');
        assert.equal(await option(page, '3/4').getAttribute('class'), 'on');
        // Keep pitch: on for all unless all are on.
        await option(page, 'Keep pitch').click();
        assert.deepEqual((await blocks(page)).map((b) => b.keep), [true, true]);
        await option(page, 'Keep pitch').click();
        assert.deepEqual((await blocks(page)).map((b) => b.keep), [false, false]);
        assert.deepEqual(p.errors, []);
        await p.close();
    });

    test('Plays: the pop-up applies as typed, Enter keeps, Escape restores; the arrow keys step', async () => {
        const p = await openPage(env);
        const { page } = p;
        await start(page, '1bar|0+4:repeat:1/16,4+4:reverse:normal');
        assert.equal(await page.locator('#plays.off').count(), 1, 'inactive with nothing selected');
        await clickTick(page, 0, 24);
        await clickTick(page, 0, 70, ['Shift']);
        await page.click('#plays');
        await page.click('#playsPop button[data-tab="inc"]');
        await page.keyboard.type('1,2,3/4');
        assert.equal(await page.locator('#plays .value').innerText(), '3 in 4', 'shown while typing');
        await page.keyboard.press('Enter');
        assert.equal(await page.locator('#playsPop').count(), 0);
        assert.deepEqual((await blocks(page)).map((b) => b.chance), [4 * EVERY + 7, 4 * EVERY + 7]);
        assert.equal(await sets(page), 1, 'one change for what was typed');

        await page.click('#plays');
        await page.click('#playsPop button[data-tab="rand"]');
        await page.keyboard.type('25%');
        assert.equal(await page.locator('#plays .value').innerText(), '25%');
        await page.keyboard.press('Escape');
        assert.equal(await page.locator('#plays .value').innerText(), '3 in 4', 'Escape restores');
        assert.deepEqual((await blocks(page)).map((b) => b.chance), [4 * EVERY + 7, 4 * EVERY + 7]);
        assert.equal(await sets(page), 1);

        await page.focus('#plays');
        await page.keyboard.press('ArrowDown'); // 3 in 4 toward less often: times 1 2 3 of 8
        assert.equal(await page.locator('#plays .value').innerText(), '3 in 8');
        await page.keyboard.press('ArrowUp');
        await page.keyboard.press('ArrowUp'); // to 3: every time
        assert.equal(await page.locator('#plays .value').innerText(), '100%');
        await page.click('#deleteBlocks');
        assert.deepEqual(await blocks(page), [], 'Delete beside the options deletes the selected blocks');
        assert.equal(await page.locator('#deleteBlocks').isDisabled(), true);
        assert.deepEqual(p.errors, []);
        await p.close();
    });

    test('Wet: clicks step down, a drag moves in tens as one change, for filter blocks only', async () => {
        const p = await openPage(env);
        const { page } = p;
        await start(page, '1bar|0+8:filter:lpdown,8+8:filter:lpdown');
        await openLane(page, 2);
        await clickTick(page, 2, 24);
        assert.equal(await page.locator('#wet.off').count(), 0);
        const wetOf = async () => (await blocks(page))[0].wet;
        await page.click('#wet');
        assert.equal(await wetOf(), 75);
        await page.click('#wet');
        assert.equal(await wetOf(), 50);
        const box = await page.locator('#wet').boundingBox();
        const from = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
        const setsBefore = await sets(page);
        await drag(page, from, { x: from.x - 20, y: from.y }, { steps: 5 });
        assert.equal(await wetOf(), 30, 'two steps of ten down');
        assert.equal(await sets(page), setsBefore + 1, 'one change for the drag');
        await page.focus('#wet');
        await page.keyboard.press('ArrowUp');
        assert.equal(await wetOf(), 40);
        assert.equal((await blocks(page))[1].wet, 100, 'only the selected block');
        assert.deepEqual(p.errors, []);
        await p.close();
    });

    test('screenshots of the tool rows, the options for each kind and the pop-ups', async () => {
        mkdirSync(screens, { recursive: true });
        const p = await openPage(env);
        const { page } = p;
        // Layout: options stay on one line inside their row, tiles and pop-ups inside the editor.
        const misplaced = () =>
            page.evaluate(() => {
                const box = (el) => el.getBoundingClientRect();
                const row = box(document.querySelector('.variants'));
                const app = box(document.getElementById('app'));
                const out = [];
                for (const el of document.querySelectorAll('#options > *, .variant-actions > *:not([hidden])'))
                    if (box(el).top < row.top || box(el).bottom > row.bottom) out.push(`option ${el.textContent} leaves its row`);
                for (const el of document.querySelectorAll('#tools button, .popup, #menu:not([hidden])'))
                    if (box(el).left < app.left || box(el).right > app.right || box(el).bottom > app.bottom || box(el).top < app.top) out.push(`${el.id || el.textContent} leaves the editor`);
                return out;
            });
        const shot = async (name) => {
            await page.waitForTimeout(250);
            await page.screenshot({ path: path.join(screens, `tools-${name}.png`) });
            assert.deepEqual(await misplaced(), [], name);
        };
        await start(page, '1bar|0+4:repeat:1/16?50,4+4:half:tape,8+4:stop:tape,12+4:custom:0~0/48~24/96~0/144~24/192~0,0+8:mute:gate16,0+8:filter:lpdown%60?30');
        const kinds = [[24, 'repeat'], [70, 'speed'], [120, 'tape'], [160, 'custom']];
        for (const [tick, name] of kinds) {
            await clickTick(page, 0, tick);
            await shot(`options-${name}`);
        }
        await page.keyboard.press('Escape');
        await tile(page, 'Reverse').click();
        await shot('time');
        await clickTick(page, 0, 24);
        await page.click('#plays');
        await page.click('#playsPop button[data-tab="inc"]');
        await shot('plays');
        await page.keyboard.press('Enter');
        await page.keyboard.press('Escape');
        await tile(page, 'Repeat').click();
        await option(page, 'Rhythm').click();
        await shot('rhythm');
        await page.keyboard.press('Escape');
        await openLane(page, 1);
        await shot('volume');
        await clickTick(page, 1, 40);
        await shot('options-volume');
        await openLane(page, 2);
        await shot('filter');
        await clickTick(page, 2, 40);
        await shot('options-filter');
        assert.deepEqual(p.errors, []);
        await p.close();
    });
});

describe('against the real processor', { skip: !bridgeTool && 'VANTREL_BRIDGE_TOOL is not set' }, () => {
    test('an option and Plays on a selection reach the processor as one setPattern each', async () => {
        const bridge = startBridge();
        try {
            const p = await openPage(env, { init: (page) => bridge.install(page) });
            const { page } = p;
            const sent = () => bridge.calls.filter((c) => c.name === 'setPattern');
            await page.click('#slots button[data-slot="2"]');
            await page.waitForFunction(() => globalThis.vantrelPage.lastReport.slot === 2);
            await drag(page, await gridPoint(page, 0, 6), await gridPoint(page, 0, 40));
            await page.waitForFunction(() => globalThis.vantrelPage.S().canUndo === true);
            const first = sent().length;
            await option(page, '1/8T').click(); // the drawn block is selected
            await until(() => sent().length > first);
            assert.equal(sent().length, first + 1);
            assert.match(sent().at(-1).args[1], /^1bar\|0\+4:repeat:1\/8T,12\+4:stop:tape$/);

            await page.click('#plays');
            await page.click('#playsPop button[data-tab="inc"]');
            await page.keyboard.type('2/2');
            const auditions = () => bridge.calls.filter((c) => c.name === 'auditionPattern');
            await until(() => auditions().some((c) => c.args[1].includes('?2/2')), 'heard as it is typed');
            assert.equal(sent().length, first + 1, 'nothing sent while typing');
            await page.keyboard.press('Enter');
            await until(() => sent().length > first + 1);
            assert.equal(sent().length, first + 2, 'what was typed is one change');
            await until(() => auditions().at(-1).args[1] === '', 'the audition ends');
            assert.match(sent().at(-1).args[1], /^1bar\|0\+4:repeat:1\/8T\?2\/2,/);
            // What the processor holds comes back in its state: undo there takes back the Plays.
            await page.keyboard.press('Control+z');
            await page.waitForFunction(() => !globalThis.vantrelPage.S().slots[2].includes('?2/2'));
            assert.match((await shown(page)).text, /^1bar\|0\+4:repeat:1\/8T,/);
            assert.deepEqual(p.errors, []);
            await p.close();
        } finally {
            await bridge.quiet(); // calls the page made while it closed still reach the tool
            await bridge.close();
        }
    });
});
