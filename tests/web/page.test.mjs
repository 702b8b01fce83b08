// The editor page in real Chromium, driven with the mouse and keyboard: first with its own
// browser backend, then against the real processor through vantrel-bridge. Screenshots
// of the main views go to out/screens/ for a person to look at.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { bridgeTool, browserForFile, drag, gridPoint, openPage, report, shown, startBridge } from './page_harness.mjs';

const screens = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../out/screens');
const browser = browserForFile();

const STEP = 12;
const blocksOf = (parsed, lane) => parsed.blocks.filter((b) => b.lane === lane).map((b) => [b.start, b.length, b.mode]);
const menuItem = (page, label) => page.locator('#menu button', { hasText: label });

describe('browser backend', () => {
    test('starts from the default bank and reports what it shows', async () => {
        const p = await openPage(browser());
        const bank = await p.page.evaluate(() => globalThis.vantrelPage.cat.bank);
        const r = await report(p.page);
        assert.equal(r.slot, 0);
        assert.equal(r.text, bank[0]);
        assert.equal(await p.page.locator('#slots button').count(), 12);
        assert.equal(r.name, 'Half time');
        assert.deepEqual(p.errors, []);
        await p.close();
    });

    test('draws, moves and resizes a block with the mouse; undo and redo by keys', async () => {
        const p = await openPage(browser());
        const { page } = p;
        await page.click('#slots button[data-slot="2"]'); // "1bar|12+4:stop:tape": steps 0..11 free
        const before = (await shown(page)).text;

        await drag(page, await gridPoint(page, 0, 1 * STEP + 6), await gridPoint(page, 0, 4 * STEP + 6));
        let parsed = await shown(page);
        assert.deepEqual(blocksOf(parsed, 0), [[12, 48, 'repeat'], [144, 48, 'stop']], 'painted steps 1 to 4');
        const painted = parsed.text;

        // Grab the body and move it two steps right.
        await drag(page, await gridPoint(page, 0, 2.5 * STEP), await gridPoint(page, 0, 4.5 * STEP));
        parsed = await shown(page);
        assert.deepEqual(blocksOf(parsed, 0), [[36, 48, 'repeat'], [144, 48, 'stop']], 'moved by two steps');

        // The end edge, dragged past the start, stops one tick after it.
        await drag(page, await gridPoint(page, 0, 84 - 2), await gridPoint(page, 0, 0));
        parsed = await shown(page);
        assert.deepEqual(blocksOf(parsed, 0)[0].slice(0, 2), [36, 1], 'the end stops a tick after the start');

        await page.keyboard.press('Control+z');
        assert.deepEqual(blocksOf(await shown(page), 0)[0], [36, 48, 'repeat']);
        await page.keyboard.press('Control+z');
        assert.equal((await shown(page)).text, painted);
        await page.keyboard.press('Control+z');
        assert.equal((await shown(page)).text, before);
        await page.keyboard.press('Control+Shift+z');
        assert.equal((await shown(page)).text, painted);
        assert.deepEqual(p.errors, []);
        await p.close();
    });

    test('selected blocks: copy and paste at the pointer, duplicate after them, delete', async () => {
        const p = await openPage(browser());
        const { page } = p;
        await page.click('#slots button[data-slot="2"]'); // a stop block on steps 12 to 15
        const block = await gridPoint(page, 0, 160);
        await page.mouse.click(block.x, block.y);
        await page.keyboard.press('Control+c');
        const target = await gridPoint(page, 0, 2 * STEP + 3);
        await page.mouse.move(target.x, target.y);
        await page.keyboard.press('Control+v');
        assert.deepEqual(blocksOf(await shown(page), 0), [[24, 48, 'stop'], [144, 48, 'stop']]);
        await page.keyboard.press('Control+d'); // the pasted run is selected; its copy follows it
        assert.deepEqual(blocksOf(await shown(page), 0), [[24, 48, 'stop'], [72, 48, 'stop'], [144, 48, 'stop']]);
        await page.keyboard.press('Delete');
        assert.deepEqual(blocksOf(await shown(page), 0), [[24, 48, 'stop'], [144, 48, 'stop']]);
        await p.close();
    });

    test('layers: at most four, the last one stays, moves stop at the ends', async () => {
        const p = await openPage(browser());
        const { page } = p;
        const layerMenu = async (label) => {
            await page.click('#layerMenu');
            const item = menuItem(page, label);
            const enabled = await item.isEnabled();
            if (enabled) await item.click();
            else await page.keyboard.press('Escape');
            return enabled;
        };
        assert.equal(await layerMenu('Delete layer'), false, 'one layer: Delete layer is disabled');
        for (let i = 0; i < 3; ++i) assert.equal(await layerMenu('Add layer'), true);
        let r = await report(page);
        assert.deepEqual([r.layers, r.layer], [4, 3]);
        assert.match(r.text.split(';')[3], /^1bar\|$/, 'a new layer is empty and as long as the shown one');
        assert.equal(await layerMenu('Add layer'), false, 'no fifth layer');
        assert.equal(await layerMenu('Move layer right'), false);
        await layerMenu('Move layer left');
        assert.equal((await report(page)).layer, 2, 'the moved layer stays shown');
        await page.keyboard.press('[');
        assert.equal((await report(page)).layer, 1);
        for (let i = 0; i < 3; ++i) assert.equal(await layerMenu('Delete layer'), true);
        r = await report(page);
        assert.equal(r.layers, 1);
        assert.equal(await layerMenu('Delete layer'), false);
        await p.close();
    });

    test('slots switch; the length box takes bars and beats, steps with the arrows and shakes at bad text', async () => {
        const p = await openPage(browser());
        const { page } = p;
        await page.click('#slots button[data-slot="4"]');
        assert.equal((await report(page)).slot, 4);
        const box = page.locator('#lengthValue');
        const cases = [
            { type: '2', beats: 8 },
            { type: 'abc', beats: 8, shakes: true },
            { type: '9', beats: 8, shakes: true }, // more than 8 bars
            { key: 'ArrowUp', beats: 16 },
            { key: 'ArrowDown', beats: 8 },
            { key: 'ArrowDown', beats: 4 },
        ];
        for (const c of cases) {
            await box.click();
            if (c.type !== undefined) {
                await box.fill(c.type);
                await box.press('Enter');
            } else await box.press(c.key);
            const parsed = await shown(page);
            assert.equal(parsed.beats, c.beats, JSON.stringify(c));
            assert.equal(await page.locator('#length').evaluate((el) => el.classList.contains('shake')), !!c.shakes, JSON.stringify(c));
            if (c.shakes) {
                assert.equal(await box.inputValue(), '2', 'the old value comes back');
                await page.locator('#length').evaluate((el) => el.classList.remove('shake'));
            }
        }
        await page.click('#lengthUnit'); // 1 bar → 1 beat: the unit swaps, the number stays
        assert.equal((await shown(page)).beats, 1);
        await p.close();
    });

    test('nudging moves every block a step (a tick with Shift), wrapping round the end', async () => {
        const p = await openPage(browser());
        const { page } = p;
        await page.click('#slots button[data-slot="2"]'); // a stop block on steps 12 to 15
        await page.keyboard.press('Alt+ArrowRight');
        assert.equal((await shown(page)).text, '1bar|0+1:stop:tape,13+3:stop:tape', 'the last step wraps to the start');
        const spans = async () => blocksOf(await shown(page), 0).map((b) => b.slice(0, 2));
        await page.keyboard.press('Alt+ArrowLeft');
        assert.deepEqual(await spans(), [[144, 36], [180, 12]], 'back in place, as the two pieces the wrap made');
        await page.keyboard.press('Alt+Shift+ArrowLeft');
        assert.deepEqual(await spans(), [[143, 36], [179, 12]]);
        await page.click('#patternMenu');
        await menuItem(page, 'Nudge right a step').click();
        assert.deepEqual(await spans(), [[0, 11], [155, 36], [191, 1]]);
        await p.close();
    });

    test('dice and vary replace the shown layer and clear the selection', async () => {
        const p = await openPage(browser());
        const { page } = p;
        for (const button of ['#dice', '#vary']) {
            const before = (await report(page)).text;
            let after = before;
            for (let i = 0; i < 5 && after === before; ++i) {
                await page.click(button);
                after = (await report(page)).text;
            }
            assert.notEqual(after, before, button);
            assert.equal((await report(page)).layers, 1);
            assert.equal(await page.evaluate(() => globalThis.vantrelPage.ui.sel), null);
        }
        await p.close();
    });

    test('the chain bar grows to 16 steps and never offers to remove the only one', async () => {
        const p = await openPage(browser());
        const { page } = p;
        await page.click('#chainButton');
        assert.equal(await page.locator('#chainSteps button').count(), 2);
        await page.click('#chainSteps button >> nth=1');
        await menuItem(page, 'Remove').click();
        assert.equal(await page.evaluate(() => globalThis.vantrelPage.S().chain), '1x1');
        await page.click('#chainSteps button >> nth=0');
        assert.equal(await menuItem(page, 'Remove').count(), 0);
        await page.keyboard.press('Escape');
        for (let i = 1; i < 16; ++i) await page.click('#chainAdd');
        const chain = await page.evaluate(() => globalThis.vantrelPage.S().chain);
        assert.equal(chain.split(',').length, 16);
        assert.match(chain, /^1x1,2x1,3x1,.*,12x1,1x1,2x1,3x1,4x1$/, 'each new step takes the next slot, wrapping');
        assert.equal(await page.locator('#chainAdd').isDisabled(), true);
        await page.mouse.click(500, 400); // a press outside closes it
        assert.equal(await page.locator('#chainbar').isHidden(), true);
        await p.close();
    });

    test('the chain step menu shows every item at the smallest window, and its grids pick', async () => {
        for (const [width, height] of [[1040, 660], [520, 330]]) {
            const p = await openPage(browser(), { width, height });
            const { page } = p;
            await page.click('#chainButton');
            await page.click('#chainSteps button >> nth=1');
            const unseen = await page.evaluate(() => {
                const menu = document.getElementById('menu');
                const box = menu.getBoundingClientRect();
                const out = [];
                if (menu.scrollHeight > menu.clientHeight + 1) out.push(`${menu.scrollHeight - menu.clientHeight} px scrolled away`);
                for (const b of menu.querySelectorAll('button')) {
                    const r = b.getBoundingClientRect();
                    if (r.top < box.top || r.bottom > box.bottom || r.bottom > innerHeight || r.right > innerWidth) out.push(b.textContent);
                }
                return out;
            });
            assert.deepEqual(unseen, [], `${width} × ${height}`);
            mkdirSync(screens, { recursive: true });
            await page.screenshot({ path: path.join(screens, `page-chain-menu-${width}.png`) });
            await page.locator('#menu .menu-grid button', { hasText: /^6$/ }).last().click(); // bars
            await page.click('#chainSteps button >> nth=1');
            await page.locator('#menu .menu-grid button', { hasText: /^5$/ }).first().click(); // pattern
            await page.click('#chainSteps button >> nth=1');
            await menuItem(page, 'Move left').click();
            assert.equal(await page.evaluate(() => globalThis.vantrelPage.S().chain), '5x6,1x1');
            await p.close();
        }
    });

    test('block labels never squeeze and stay clear of the resize handles; a cut category name has a tooltip', async () => {
        const p = await openPage(browser(), {
            // Every label and handle the grid draws, as the canvas is asked to draw it.
            init: (page) =>
                page.addInitScript(() => {
                    const log = (globalThis.__gridLog = { labels: [], handles: [] });
                    const proto = CanvasRenderingContext2D.prototype;
                    const fillText = proto.fillText;
                    proto.fillText = function (text, x, y, max) {
                        if (this.canvas.id === 'grid' && / 11px Sora/.test(this.font)) log.labels.push({ text, x, y, max, width: this.measureText(text).width });
                        return fillText.call(this, text, x, y, max);
                    };
                    const fillRect = proto.fillRect;
                    proto.fillRect = function (x, y, w, h) {
                        if (this.canvas.id === 'grid' && w === 4 && h === 16) log.handles.push({ x, y, w, h });
                        return fillRect.call(this, x, y, w, h);
                    };
                }),
        });
        const { page } = p;
        const drawn = () =>
            page.evaluate(() => {
                const v = globalThis.vantrelPage;
                Object.assign(globalThis.__gridLog, { labels: [], handles: [] });
                v.drawNow();
                return globalThis.__gridLog;
            });
        const show = (text) => page.evaluate((text) => globalThis.vantrelPage.setPattern(text), text);
        const right = (start, length) => page.evaluate(([s, l]) => globalThis.vantrelPage.grid.tickX(s + l), [start, length]);
        const openLane = async (lane) => {
            const at = await gridPoint(page, lane, 186);
            await page.mouse.click(at.x, at.y);
            await page.mouse.click(at.x, at.y);
            await page.waitForTimeout(300);
        };

        // [pattern, lane to open, the label each block shows (null: none fits)]
        const cases = [
            ['1bar|0+16:filter:lpdown', 2, ['Low-pass sweep down']],
            ['1bar|0+1:filter:lpdown', 2, ['LP down']],
            ['1bar|0+1:reverse:double', 0, ['Reverse']],
            ['1bar|0+1:repeat:1/16', 0, ['1/16']],
            ['1bar|0+3t:repeat:1/16', 0, [null]],
        ];
        for (const [text, lane, labels] of cases) {
            if ((await page.evaluate(() => globalThis.vantrelPage.ui.focus)) !== lane) await openLane(lane);
            await show(text);
            const blocks = (await shown(page)).blocks;
            assert.equal(blocks.length, labels.length, `${text} parses`);
            const log = await drawn();
            const squeezed = log.labels.filter((l) => l.max !== undefined && l.width > l.max).map((l) => l.text);
            assert.deepEqual(squeezed, [], `${text}: labels squeezed`);
            assert.deepEqual(log.labels.map((l) => l.text), labels.filter(Boolean), text);
            for (const [i, l] of log.labels.entries()) {
                const b = blocks[i];
                assert.ok(l.x + l.width <= (await right(b.start, b.length)) - 4, `${text}: "${l.text}" stays inside its block`);
            }
        }

        mkdirSync(screens, { recursive: true });
        await show('1bar|0+1:reverse:double,1+1:repeat:1/16,2+2:stop:tape,4+6t:repeat:1/8,0+1:filter:lpdown,1+2:filter:hpup,3+1:filter:lpup,4+4:filter:lpdown');
        assert.equal((await shown(page)).blocks.length, 8);
        await page.screenshot({ path: path.join(screens, 'page-narrow-labels.png') });

        // A block pasted into the shrunk time lane is selected alone: its handles keep off its label.
        await openLane(0);
        await show('1bar|0+8:custom:0~0/48~24/96~0/144~24/192~0');
        let at = await gridPoint(page, 0, 40);
        await page.mouse.click(at.x, at.y);
        await page.keyboard.press('Control+c');
        await openLane(1);
        at = await gridPoint(page, 1, 8 * STEP + 3);
        await page.mouse.move(at.x, at.y);
        await page.keyboard.press('Control+v');
        const log = await drawn();
        assert.equal(log.handles.length, 2, 'the pasted block is selected alone');
        const overlaps = (a, h) => a.x < h.x + h.w && h.x < a.x + a.width && a.y - 11 < h.y + h.h && h.y < a.y + 2;
        for (const l of log.labels) for (const h of log.handles) assert.ok(!overlaps(l, h), `a handle covers "${l.text}"`);
        await page.screenshot({ path: path.join(screens, 'page-shrunk-handles.png') });

        // The presets' category button: a name cut to the button reads whole in its tooltip.
        await page.click('#patternName');
        for (const name of ['Lo-fi', 'Tape stops & spin ups']) {
            await page.click('#category');
            await menuItem(page, name).click();
            const [title, cut] = await page.locator('#category').evaluate((b) => [b.title, b.scrollWidth > b.clientWidth]);
            assert.equal(cut, name.length > 10, `${name} is cut`);
            assert.equal(title, cut ? name : '', name);
        }
        await page.screenshot({ path: path.join(screens, 'page-category-cut.png') });
        assert.deepEqual(p.errors, []);
        await p.close();
    });

    test('in a browser, Check answers "You have the latest version."', async () => {
        const p = await openPage(browser());
        const { page } = p;
        await page.click('#settingsButton');
        await page.click('#checkUpdates');
        await page.waitForFunction(() => document.getElementById('updateNote').textContent !== '', null, { timeout: 2000 }).catch(() => {});
        assert.equal(await page.textContent('#updateNote'), 'You have the latest version.');
        assert.equal(await page.textContent('#checkUpdates'), 'Check');
        await p.close();
    });

    test('presets load and stay open; a gate stamps only the volume lane', async () => {
        const p = await openPage(browser());
        const { page } = p;
        await page.click('#patternName');
        assert.equal(await page.locator('aside.presets').isVisible(), true);
        await page.locator('#presetList .item', { hasText: 'Half time, keep pitch' }).click();
        assert.equal((await report(page)).text, '1bar|0+16:half:keep');
        assert.equal(await page.locator('aside.presets').isVisible(), true, 'the panel stays open');
        assert.equal(await page.locator('#presetList .item.lit').innerText(), 'Half time, keep pitch');

        await page.click('#presetTabs button[data-tab="gates"]');
        const gateName = await page.locator('#presetList .item >> nth=1').innerText();
        const gate = await page.evaluate((name) => {
            const p = globalThis.vantrelPage;
            return p.model.parse(p.cat.patterns.find((x) => x.name === name).text);
        }, gateName);
        await page.locator('#presetList .item >> nth=1').click();
        const parsed = await shown(page);
        assert.deepEqual(blocksOf(parsed, 0), [[0, 192, 'half']], 'the time lane is untouched');
        assert.deepEqual(blocksOf(parsed, 1), blocksOf(gate, 1), 'the volume lane is the gate');
        await page.locator('#presetList .item', { hasText: 'No gate' }).click();
        assert.deepEqual(blocksOf(await shown(page), 1), [], '"No gate" clears the volume lane');
        await page.keyboard.press('Escape');
        assert.equal(await page.locator('aside.presets').isHidden(), true);
        await p.close();
    });

    test('while playing, each frame redraws from cached answers: no model calls', async () => {
        const p = await openPage(browser());
        const calls = await p.page.evaluate(async () => {
            const v = globalThis.vantrelPage;
            v.backend.setSlot(9);
            await v.backend.setPreview(true);
            const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
            for (let i = 0; i < 5; ++i) await frame();
            const start = v.model.stats.calls;
            const drawn = v.frames;
            for (let i = 0; i < 30; ++i) await frame();
            return { calls: v.model.stats.calls - start, redraws: v.frames - drawn };
        });
        assert.ok(calls.redraws >= 25, `the playhead redraws every frame (${calls.redraws})`);
        assert.equal(calls.calls, 0);
        assert.equal(await p.page.locator('#previewButton').innerText(), 'Playing');
        await p.close();
    });

    test('the stage fits the window: 520 × 330 gives scale 0.5', async () => {
        const p = await openPage(browser(), { width: 520, height: 330 });
        assert.equal((await report(p.page)).scale, 0.5);
        const box = await p.page.locator('#stage').boundingBox();
        assert.deepEqual([Math.round(box.width), Math.round(box.height)], [520, 330]);
        await p.close();
    });

    test('screenshots of the main views', async () => {
        mkdirSync(screens, { recursive: true });
        const p = await openPage(browser());
        const { page } = p;
        await page.waitForTimeout(300);
        await page.screenshot({ path: path.join(screens, 'page-default.png') });
        await page.click('#slots button[data-slot="9"]');
        await page.mouse.click((await gridPoint(page, 0, 100)).x, (await gridPoint(page, 0, 100)).y);
        await page.waitForTimeout(100);
        await page.screenshot({ path: path.join(screens, 'page-selection.png') });
        await page.click('#patternName');
        await page.screenshot({ path: path.join(screens, 'page-presets.png') });
        await page.keyboard.press('Escape');
        await page.click('#settingsButton');
        await page.screenshot({ path: path.join(screens, 'page-settings.png') });
        await p.close();
    });
});

describe('against the real processor', { skip: !bridgeTool && 'VANTREL_BRIDGE_TOOL is not set' }, () => {
    const withBridge = (body) => async () => {
        const bridge = startBridge();
        try {
            await body(bridge);
        } finally {
            await bridge.close();
        }
    };
    const openWith = async (bridge, options = {}) => openPage(browser(), { ...options, init: (page) => bridge.install(page) });
    const named = (bridge, name) => bridge.calls.filter((c) => c.name === name);

    test('a drag commits one setPattern and one undo step; a drag back to the start commits none', withBridge(async (bridge) => {
        const p = await openWith(bridge);
        const { page } = p;
        await page.click('#slots button[data-slot="2"]');
        await page.waitForFunction(() => globalThis.vantrelPage.lastReport.slot === 2);
        const original = (await shown(page)).text;
        await drag(page, await gridPoint(page, 0, 13 * STEP), await gridPoint(page, 0, 10 * STEP), { steps: 10 });
        await page.waitForFunction(() => globalThis.vantrelPage.S().canUndo === true);
        assert.equal(named(bridge, 'setPattern').length, 1);
        const moved = (await shown(page)).text;
        assert.notEqual(moved, original);
        const auditions = named(bridge, 'auditionPattern');
        assert.ok(auditions.length >= 1);
        assert.deepEqual(auditions.at(-1).args, [2, ''], 'the audition ends with ""');

        await page.keyboard.press('Control+z');
        await page.waitForFunction(() => globalThis.vantrelPage.S().canUndo === false);
        assert.equal((await shown(page)).text, original, 'one undo step takes it back');

        // Out and back: nothing to commit, and the audition is ended.
        const sentBefore = named(bridge, 'setPattern').length;
        const start = await gridPoint(page, 0, 13 * STEP);
        await page.mouse.move(start.x, start.y);
        await page.mouse.down();
        await page.mouse.move(start.x - 200, start.y, { steps: 5 });
        await page.waitForTimeout(100);
        await page.mouse.move(start.x, start.y, { steps: 5 });
        await page.mouse.up();
        await page.waitForTimeout(100);
        assert.equal(named(bridge, 'setPattern').length, sentBefore);
        assert.deepEqual(named(bridge, 'auditionPattern').at(-1).args, [2, '']);
        assert.deepEqual(p.errors, []);
        await p.close();
    }));

    test('a stale state during a drag is ignored', withBridge(async (bridge) => {
        const p = await openWith(bridge);
        const { page } = p;
        await page.click('#slots button[data-slot="2"]'); // change number 1
        await page.waitForFunction(() => globalThis.vantrelPage.lastReport.slot === 2);
        const start = await gridPoint(page, 0, 13 * STEP);
        await page.mouse.move(start.x, start.y);
        await page.mouse.down();
        await page.mouse.move(start.x - 150, start.y, { steps: 4 });
        const preview = await page.evaluate(() => globalThis.vantrelPage.G.preview);
        const stale = await page.evaluate(() => ({ ...globalThis.vantrelPage.S(), slots: Array(12).fill('1bar|'), seq: 0 }));
        await bridge.dispatch('state', stale);
        assert.equal(await page.evaluate(() => globalThis.vantrelPage.G.preview), preview);
        assert.notEqual(await page.evaluate(() => globalThis.vantrelPage.shownText()), '1bar|', 'the mirror kept the newer state');
        await page.mouse.up();
        await p.close();
    }));

    test('a knob drag is one host gesture; settings toggles reach their parameters', withBridge(async (bridge) => {
        const p = await openWith(bridge);
        const { page } = p;
        const knob = await page.locator('#mix').boundingBox();
        await drag(page, { x: knob.x + 27, y: knob.y + 20 }, { x: knob.x - 60, y: knob.y + 60 }, { steps: 8 });
        await page.waitForTimeout(100);
        const knobCalls = bridge.calls.filter((c) => c.name === 'gesture' || (c.name === 'setParam' && c.args[0] === 'mix'));
        assert.deepEqual(knobCalls[0], { name: 'gesture', args: ['mix', true] });
        assert.deepEqual(knobCalls.at(-1), { name: 'gesture', args: ['mix', false] });
        assert.ok(knobCalls.length > 3, 'setParam calls between the two');
        assert.ok((await page.evaluate(() => globalThis.vantrelPage.S().mix)) < 100);

        await page.click('#settingsButton');
        await page.click('#settings [data-param="midi"]');
        await page.click('#syncSegments button >> nth=3');
        await page.waitForFunction(() => globalThis.vantrelPage.S().sync === 3 && globalThis.vantrelPage.S().midi === false);
        assert.equal(await page.locator('#settings [data-param="midi"]').evaluate((el) => el.classList.contains('on')), false);
        await p.close();
    }));

    test('copy then paste a pattern through the bridge', withBridge(async (bridge) => {
        const p = await openWith(bridge);
        const { page } = p;
        const first = (await report(page)).text;
        await page.click('#patternMenu');
        await menuItem(page, 'Copy pattern').click();
        await page.click('#slots button[data-slot="5"]');
        await page.click('#patternMenu');
        await menuItem(page, 'Paste pattern').click();
        await page.waitForFunction((text) => globalThis.vantrelPage.lastReport.text === text && globalThis.vantrelPage.S().canUndo, first);
        assert.equal((await report(page)).slot, 5);
        await p.close();
    }));

    test('while the host plays, the page follows the play report and draws the peaks of the shown layer', withBridge(async (bridge) => {
        const p = await openWith(bridge);
        const { page } = p;
        await page.click('#slots button[data-slot="9"]');
        await bridge.send({ play: 200, bpm: 120 });
        await bridge.send({ tick: 3 });
        await page.waitForFunction(() => globalThis.vantrelPage.head && globalThis.vantrelPage.head.running && globalThis.vantrelPage.peaks);
        const seen = await page.evaluate(() => {
            const v = globalThis.vantrelPage;
            return { peaks: v.peaks.length, loudest: Math.max(...v.peaks), tick: v.playTick(v.model.parse(v.shownText()).beats) };
        });
        assert.equal(seen.peaks, 192);
        assert.ok(seen.loudest > 0, 'the drum loop left peaks');
        assert.ok(seen.tick >= 0 && seen.tick < 192, `the playhead is inside the pattern (${seen.tick})`);
        assert.deepEqual(named(bridge, 'showLayer').at(-1).args, [0]);
        assert.deepEqual(p.errors, []);
        await p.close();
    }));

    test('in the plug-in window of 1040·s × 660·s the page fills it at scale s', withBridge(async (bridge) => {
        await bridge.send({ call: 'setScale', args: [1.5] });
        const p = await openWith(bridge, { width: 1560, height: 990 });
        assert.equal((await report(p.page)).scale, 1.5);
        const box = await p.page.locator('#stage').boundingBox();
        assert.deepEqual([Math.round(box.width), Math.round(box.height)], [1560, 990]);
        await p.close();
    }));
});
