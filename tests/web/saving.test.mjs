// Saving on the page, driven with the mouse and keyboard in real Chromium: the name
// prompt, saved blocks under own categories and stamping them, the pattern loader and
// Find; then the same library round trip against the real processor in vantrel-bridge.
// Screenshots of the prompt, a picker, the own-category tiles and a stamp cursor go to
// out/screens/saving-*.png for a person to look at.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { bridgeTool, gridPoint, openPage, shown, startBridge, startBrowser } from './page_harness.mjs';

const screens = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../out/screens');
const STEP = 12;
let env;

before(async () => {
    env = await startBrowser();
    mkdirSync(screens, { recursive: true });
});
after(async () => {
    await env.close();
});

const library = (page) => page.evaluate(() => globalThis.vantrelPage.backend.library);
const timeBlocks = (parsed) => parsed.blocks.filter((b) => b.lane === 0).map((b) => [b.start, b.length, b.mode]);
const shot = (page, name) => page.screenshot({ path: path.join(screens, `saving-${name}.png`) });
/** Sets the shown layer's text as a fixture, without an undo step of the test's own. */
const showText = (page, text) => page.evaluate((t) => globalThis.vantrelPage.setPattern(t), text);

async function clickTick(page, lane, tick) {
    const p = await gridPoint(page, lane, tick);
    await page.mouse.click(p.x, p.y);
}

/** Selects the block at `tick`, opens "Save blocks" and saves it under a new own category `category`. */
async function saveBlocksAs(page, tick, name, category, colour) {
    if (await page.evaluate(() => globalThis.vantrelPage.tool.stamp)) await page.keyboard.press('Escape'); // stop stamping
    await clickTick(page, 0, tick);
    await page.click('#saveBlocks');
    await page.fill('#promptName', name);
    await page.click('#promptNew');
    await page.keyboard.type(category);
    await page.keyboard.press('Enter');
    if (colour) await page.click(`#promptSwatches .swatch[title="${colour}"]`);
    await page.click('#promptSave');
    await page.waitForFunction((n) => (globalThis.vantrelPage.tool.stamp || { entries: [{}] }).entries[0].name === n, name);
}

test('the browser keeps its library as the plug-in does: names trimmed and cut, one a name, natural order', async () => {
    const { browserBackend } = await import('../../web/src/backend.mjs');
    const stored = new Map();
    const storage = { getItem: (k) => stored.get(k) ?? null, setItem: (k, v) => stored.set(k, v) };
    const model = { catalog: { bank: ['1bar|'], params: [] }, parse: (text) => ({ text }) };
    const backend = browserBackend(model, storage);
    for (const name of ['My pattern 10', ' my pattern 2 ', 'My pattern 1', 'MY PATTERN 10', 'x'.repeat(45)])
        await backend.libraryCall('save', 'patterns', name, '1bar|', '');
    const names = JSON.parse(stored.get('vantrel.patterns')).map((e) => e.name);
    assert.deepEqual(names, ['My pattern 1', 'my pattern 2', 'MY PATTERN 10', 'x'.repeat(40)]);
    assert.equal((await backend.libraryCall('save', 'patterns', '   ', '1bar|', '')).ok, false, 'an empty name saves nothing');
    assert.equal((await backend.libraryCall('save', 'blockcats', 'Mine', 'orange', '')).ok, false, 'a colour is #rrggbb');
    assert.equal((await backend.libraryCall('remove', 'patterns', 'my pattern 1', '', '')).ok, true);
    assert.deepEqual(backend.library.patterns.map((e) => e.name), ['my pattern 2', 'MY PATTERN 10', 'x'.repeat(40)]);
});

describe('browser backend', () => {
    test('saved blocks: an own category and its tile, stamping one undo step a click, at most four categories', async () => {
        const p = await openPage(env);
        const { page } = p;
        await page.click('#slots button[data-slot="2"]'); // "1bar|12+4:stop:tape"
        await clickTick(page, 0, 150);
        assert.equal(await page.textContent('#saveBlocks'), 'Save');
        await page.click('#saveBlocks');
        assert.equal(await page.textContent('#promptTitle'), 'Save blocks');
        assert.match(await page.textContent('#promptNote'), /click a step to stamp them/);
        // The variant's label is offered, selected so typing replaces it.
        const field = await page.$eval('#promptName', (el) => [el.value, el.selectionStart, el.selectionEnd, el.maxLength]);
        assert.deepEqual(field, ['Tape', 0, 4, 48]);
        assert.equal(await page.textContent('#promptChips .chip.on'), 'Tape stop');
        await page.click('#promptNew');
        await page.keyboard.type('Stops');
        await page.keyboard.press('Enter');
        assert.equal(await page.textContent('#promptChips .chip.on'), 'Stops');
        assert.equal(await page.locator('#promptSwatches .swatch.on').getAttribute('title'), '#ff8a3d');
        await shot(page, 'prompt-blocks');
        await page.keyboard.press('End'); // the name field has the focus back
        await page.keyboard.type(' and more');
        await page.click('#promptSave');

        const lib = await library(page);
        assert.deepEqual(lib.blockcats, [{ name: 'Stops', text: '#ff8a3d' }]);
        assert.deepEqual(lib.blocks.map((b) => [b.name, b.text, b.category]), [['Tape and more', '4|0+4:stop:tape', 'Stops']]);
        // Its tile stands before Slice, in its colour, lit while its blocks are stamped.
        const tiles = await page.$$eval('#tools button', (bs) => bs.map((b) => [b.textContent, b.dataset.mode || '', b.classList.contains('on')]));
        const at = tiles.findIndex((t) => t[0] === 'Stops');
        assert.ok(at >= 0 && (tiles[at + 1] === undefined || tiles[at + 1][1] === 'normal'), JSON.stringify(tiles));
        assert.equal(tiles.filter((t) => t[2]).map((t) => t[0]).join(), 'Stops');
        assert.equal(await page.$eval('#tools .saved-tile', (b) => getComputedStyle(b).getPropertyValue('--tile').trim()), '#ff8a3d');
        assert.equal(await page.textContent('#options .saved-entry.on'), 'Tape and more');

        // Each click stamps at the pressed step; each is one undo step; the selection is cleared.
        const before = (await shown(page)).text;
        const hover = await gridPoint(page, 0, 3 * STEP + 5);
        await page.mouse.move(hover.x, hover.y);
        await shot(page, 'stamp-cursor');
        await clickTick(page, 0, 1 * STEP + 5);
        await clickTick(page, 0, 6 * STEP + 2);
        assert.deepEqual(timeBlocks(await shown(page)), [[12, 48, 'stop'], [72, 48, 'stop'], [144, 48, 'stop']]);
        assert.equal(await page.evaluate(() => globalThis.vantrelPage.ui.sel), null);
        await page.keyboard.press('Control+z');
        assert.deepEqual(timeBlocks(await shown(page)), [[12, 48, 'stop'], [144, 48, 'stop']]);
        await page.keyboard.press('Control+z');
        assert.equal((await shown(page)).text, before);
        await page.click('#tools [data-mode="reverse"]'); // a tool picked ends stamping
        assert.equal(await page.evaluate(() => globalThis.vantrelPage.tool.stamp), null);
        assert.equal(await page.locator('#tools .saved-tile.on').count(), 0);

        // Three more own categories; then "+ New" is refused.
        // Own 2 is given another colour from the swatches; a new category takes the first colour unused.
        await saveBlocksAs(page, 150, 'Block 2', 'Own 2', '#c77dff');
        for (const n of [3, 4]) await saveBlocksAs(page, 150, `Block ${n}`, `Own ${n}`);
        const colours = Object.fromEntries((await library(page)).blockcats.map((c) => [c.name, c.text]));
        assert.deepEqual(colours, { 'Own 2': '#c77dff', 'Own 3': '#ffd84d', 'Own 4': '#9be36b', Stops: '#ff8a3d' });
        await page.click('#tools .saved-tile[data-category="Own 4"]'); // stop stamping: the tile toggles
        await page.click('#tools .saved-tile[data-category="Own 4"]');
        await page.click('#tools .saved-tile[data-category="Own 4"]');
        assert.equal(await page.evaluate(() => globalThis.vantrelPage.tool.stamp), null);
        await clickTick(page, 0, 150);
        await page.click('#saveBlocks');
        assert.equal(await page.isDisabled('#promptNew'), true, 'a fifth own category cannot be added');
        // The same blocks saved before: their first saved name and category are offered.
        assert.equal(await page.inputValue('#promptName'), 'Block 2');
        assert.equal(await page.textContent('#promptChips .chip.on'), 'Own 2');
        await shot(page, 'prompt-four-categories');
        await page.click('#promptCancel');
        const cut = await page.$$eval('#tools .saved-tile', (bs) => bs.filter((b) => b.scrollWidth > b.clientWidth).map((b) => b.textContent));
        assert.deepEqual(cut, [], 'own tiles show their whole names');
        await shot(page, 'own-categories');

        // Deleting the last blocks of an own category removes the category and its tile.
        await page.click('#tools .saved-tile[data-category="Stops"]');
        assert.equal(await page.textContent('#forgetSaved'), 'Delete curve');
        await page.click('#forgetSaved');
        await page.waitForFunction(() => !globalThis.vantrelPage.backend.library.blockcats.some((c) => c.name === 'Stops'));
        assert.equal(await page.locator('#tools .saved-tile[data-category="Stops"]').count(), 0);
        assert.deepEqual((await library(page)).blocks.map((b) => b.name), ['Block 2', 'Block 3', 'Block 4']);
        assert.equal(await page.evaluate(() => globalThis.vantrelPage.tool.stamp), null);

        // Saved over its name into another category, Own 2's last blocks leave it: it goes too.
        await clickTick(page, 0, 150);
        await page.click('#saveBlocks');
        await page.click('#promptChips .chip[data-category="Own 3"]');
        await page.click('#promptSave');
        await page.waitForFunction(() => !globalThis.vantrelPage.backend.library.blockcats.some((c) => c.name === 'Own 2'));
        assert.deepEqual((await library(page)).blocks.map((b) => [b.name, b.category]), [['Block 2', 'Own 3'], ['Block 3', 'Own 3'], ['Block 4', 'Own 4']]);
        assert.deepEqual(await page.$$eval('#tools .saved-tile', (bs) => bs.map((b) => b.textContent)), ['Own 3', 'Own 4']);
        await page.keyboard.press('Escape');

        // Volume blocks saved under their lane's kind: the volume row offers "Saved", and a click there stamps them.
        await showText(page, '1bar|0+2:mute:gate16');
        const volume = await gridPoint(page, 1, 100);
        await page.mouse.dblclick(volume.x, volume.y); // opens the volume lane
        await page.waitForFunction(() => globalThis.vantrelPage.ui.focus === 1);
        assert.equal(await page.locator('#tools .saved-tile').count(), 0, 'no saved volume blocks yet');
        await clickTick(page, 1, 10);
        await page.click('#saveBlocks');
        assert.equal(await page.textContent('#promptChips .chip.on'), 'Volume');
        await page.keyboard.press('Enter');
        await page.waitForFunction(() => globalThis.vantrelPage.tool.stamp !== null); // saved: stamping them starts
        await page.keyboard.press('Escape');
        assert.deepEqual(await page.$$eval('#tools button', (bs) => bs.map((b) => b.textContent)), ['Draw', 'Fades', 'Pumps', 'Gates', 'Trance', 'Saws', 'Saved', 'Slice'],
            '"Saved" stands before "Slice"');
        await page.click('#tools .saved-tile[data-category="mute"]');
        assert.equal(await page.textContent('#tools .saved-tile.on'), 'Saved');
        await clickTick(page, 1, 8 * STEP + 3);
        assert.deepEqual((await shown(page)).blocks.map((b) => [b.start, b.length, b.mode]), [[0, 24, 'mute'], [96, 24, 'mute']]);
        assert.deepEqual(p.errors, []);
        await p.close();
    });

    test('the name offered for blocks: a variant, a typed speed, a curve, a glide, a run', async () => {
        const p = await openPage(env);
        const { page } = p;
        const cases = [
            ['1bar|0+4:repeat:1/8', [10], '1/8', 'Repeat'],
            ['1bar|0+4:half:1.5', [10], 'Speed 1.5x', 'Speed'],
            ['1bar|0+4:custom:0~0/48~24/96~0/144~24/192~0', [10], 'Wobble', 'Custom'],
            ['1bar|0+4:custom:0~0/64~0/192~64#half-g16-k', [10], 'Ease into 1/2', 'Speed'],
            ['1bar|0+4:reverse:normal,4+4:stop:tape', [10, 70], 'My blocks 1', 'Reverse'],
            ['1bar|0+16:custom:0~0/72~0/72~72/144~72/144~144/192~144@96#repeat', [10], 'Rhythm 3 3 2', 'Repeat'],
        ];
        for (const [text, clicks, name, chip] of cases) {
            await showText(page, text);
            await page.keyboard.press('Escape');
            for (const [i, tick] of clicks.entries()) {
                const at = await gridPoint(page, 0, tick);
                if (i) await page.keyboard.down('Shift'); // Shift-click adds to the selection
                await page.mouse.click(at.x, at.y);
                if (i) await page.keyboard.up('Shift');
            }
            await page.click('#saveBlocks');
            assert.deepEqual([await page.inputValue('#promptName'), await page.textContent('#promptChips .chip.on')], [name, chip], text);
            await page.keyboard.press('Escape');
        }
        assert.deepEqual(p.errors, []);
        await p.close();
    });

    test('a pattern, a layer and a gate saved through the prompt are there after a reload', async () => {
        const p = await openPage(env);
        const { page } = p;
        await page.click('#patternName'); // the presets
        await page.click('#savePattern');
        assert.equal(await page.textContent('#promptTitle'), 'Save pattern');
        assert.equal(await page.inputValue('#promptName'), 'My pattern 1');
        assert.match(await page.textContent('#promptNote'), /in the presets, in every project/);
        const category = await page.evaluate(() => globalThis.vantrelPage.ui.category);
        assert.equal(await page.textContent('#promptChips .chip.on'), category, 'the category on show is offered');
        await shot(page, 'prompt-pattern');
        await page.keyboard.type('Keeper' + 'x'.repeat(50)); // 48 typed at most, 40 kept
        await page.click('#promptChips .chip[data-category="My patterns"]');
        await page.click('#promptSave');
        const keeper = 'Keeper' + 'x'.repeat(34);
        await page.waitForFunction((n) => globalThis.vantrelPage.backend.library.patterns.some((e) => e.name === n), keeper);
        assert.equal(await page.textContent('#category'), 'My patterns ▾');
        assert.ok((await page.$$eval('#presetList .item span', (s) => s.map((e) => e.textContent))).includes(keeper));

        // The gate: the shown pattern with its time lane erased.
        await showText(page, '1bar|0+8:half:tape,4+4:mute:gate16');
        await page.click('#presetTabs [data-tab="gates"]');
        await page.click('#savePattern');
        assert.equal(await page.textContent('#promptTitle'), 'Save gate');
        assert.equal(await page.inputValue('#promptName'), 'My gate 1');
        assert.equal(await page.isHidden('#promptChips'), true);
        await shot(page, 'prompt-gate');
        await page.keyboard.press('Enter');
        await page.waitForFunction(() => globalThis.vantrelPage.backend.library.gates.length === 1);
        const gate = (await library(page)).gates[0];
        assert.deepEqual([gate.name, gate.text], ['My gate 1', '1bar|4+4:mute:gate16']);

        // A layer from its tab's menu: the pattern prompt titled with the layer's number.
        await page.click('#presetsDone');
        await page.click('#layerMenu');
        await page.locator('#menu button', { hasText: 'Add layer' }).click();
        await page.click('#layerMenu');
        await page.locator('#menu button', { hasText: 'Save layer' }).click();
        assert.equal(await page.textContent('#promptTitle'), 'Save layer 2');
        await shot(page, 'prompt-layer');
        await page.keyboard.type('Second');
        await page.keyboard.press('Enter');
        await page.waitForFunction(() => globalThis.vantrelPage.backend.library.patterns.length === 2);

        await page.reload();
        await page.waitForFunction(() => globalThis.vantrelPage && globalThis.vantrelPage.lastReport);
        const lib = await library(page);
        assert.deepEqual(lib.patterns.map((e) => e.name), [keeper, 'Second']);
        assert.deepEqual(lib.gates.map((e) => e.name), ['My gate 1']);
        // The loader finds both.
        await page.keyboard.press('Control+o');
        await page.keyboard.type('keeper');
        assert.deepEqual(await page.$$eval('.picker-tile:not([hidden]) span', (s) => s.map((e) => e.textContent)), [keeper]);
        await page.click('.picker-tabs [data-tab="gates"]');
        await page.fill('.picker-search', 'my gate');
        assert.deepEqual(await page.$$eval('.picker-tile:not([hidden]) span', (s) => s.map((e) => e.textContent)), ['My gate 1']);
        assert.deepEqual(p.errors, []);
        await p.close();
    });

    test('the loader by Ctrl+O: a hovered tile shows on the grid until it closes; a click loads', async () => {
        const p = await openPage(env);
        const { page } = p;
        const before = (await shown(page)).text;
        await page.keyboard.press('Control+o');
        assert.equal(await page.isVisible('#picker[data-picker="loader"]'), true);
        assert.deepEqual(await page.$$eval('.picker-tabs button', (b) => b.map((e) => e.textContent)), ['Patterns', 'Gates']);
        // The panel lies inside the page, under the whole grid (which keeps its lanes readable),
        // and its tiles never stick out of it.
        const box = await page.evaluate(() => {
            const r = (el) => el.getBoundingClientRect();
            const panel = r(document.getElementById('picker'));
            const app = r(document.getElementById('app'));
            const grid = r(document.getElementById('grid'));
            const tiles = [...document.querySelectorAll('.picker-tile')].map(r);
            return {
                inside: panel.left >= app.left && panel.right <= app.right && panel.top >= app.top && panel.bottom <= app.bottom,
                tilesInside: tiles.every((t) => t.left >= panel.left && t.right <= panel.right),
                underGrid: panel.top >= grid.bottom,
                gridTall: grid.height >= 230,
                roomy: panel.height >= 250,
            };
        });
        assert.deepEqual(box, { inside: true, tilesInside: true, underGrid: true, gridTall: true, roomy: true });
        const headings = await page.$$eval('.picker-body h3', (h) => h.map((e) => e.textContent));
        const cats = await page.evaluate(() => globalThis.vantrelPage.cat.categories);
        assert.deepEqual(headings.filter((h) => cats.includes(h)), cats, 'every factory category, in order');
        const target = await page.evaluate(() => globalThis.vantrelPage.cat.patterns[5]);
        // The pointer moves onto the tile as a hand moves it: in a few steps.
        await page.locator('.picker-tile', { hasText: target.name }).first().scrollIntoViewIfNeeded();
        const over = await page.locator('.picker-tile', { hasText: target.name }).first().boundingBox();
        await page.mouse.move(over.x + over.width / 2, over.y + over.height / 2, { steps: 4 });
        const peek = await page.evaluate(() => globalThis.vantrelPage.ui.peek);
        assert.equal(peek, target.text.split(';')[0]);
        await shot(page, 'picker');
        await page.keyboard.press('Escape');
        assert.equal(await page.isHidden('#picker'), true);
        assert.equal(await page.evaluate(() => globalThis.vantrelPage.ui.peek), undefined);
        assert.equal((await shown(page)).text, before, 'closing restores the shown pattern');

        // The keys walk the tiles, and a tile in focus shows like a hovered one.
        await page.keyboard.press('Control+o');
        await page.keyboard.press('ArrowDown');
        await page.keyboard.press('ArrowRight');
        const second = await page.evaluate(() => globalThis.vantrelPage.cat.patterns.filter((p) => p.category === globalThis.vantrelPage.cat.categories[0])[1]);
        assert.equal(await page.evaluate(() => document.activeElement.textContent), second.name);
        assert.equal(await page.evaluate(() => globalThis.vantrelPage.ui.peek), second.text.split(';')[0]);
        await page.keyboard.press('Escape');
        assert.equal(await page.evaluate(() => globalThis.vantrelPage.ui.peek), undefined);

        await page.keyboard.press('Control+o');
        await page.fill('.picker-search', target.name);
        await page.locator('.picker-tile:not([hidden])', { hasText: target.name }).first().click();
        assert.equal(await page.isHidden('#picker'), true);
        assert.equal((await shown(page)).text, target.text);
        await page.keyboard.press('Control+z');
        assert.equal((await shown(page)).text, before, 'one undo step');
        assert.deepEqual(p.errors, []);
        await p.close();
    });

    test('the loader previews nothing under a resting pointer until it moves; one group a category', async () => {
        const p = await openPage(env);
        const { page } = p;
        const peek = () => page.evaluate(() => globalThis.vantrelPage.ui.peek);
        // Where a tile will be, found with the loader open once; the pointer then rests there.
        await page.keyboard.press('Control+o');
        const tile = page.locator('.picker-tile').nth(7);
        const [name, at] = [await tile.innerText(), await tile.boundingBox()];
        await page.keyboard.press('Escape');
        await page.mouse.move(at.x + at.width / 2, at.y + at.height / 2);
        await page.keyboard.press('Control+o');
        await page.waitForTimeout(400);
        assert.equal(await page.locator('.picker-tile').nth(7).innerText(), name, 'the same tile lies under the pointer');
        assert.equal(await peek(), undefined, 'nothing previews before the pointer moves');
        await page.mouse.move(at.x + at.width / 2 + 6, at.y + at.height / 2, { steps: 2 });
        const hovered = await page.evaluate((name) => globalThis.vantrelPage.cat.patterns.find((p) => p.name === name).text, name);
        assert.equal(await peek(), hovered.split(';')[0], 'a move onto the tile previews it');
        await page.keyboard.press('Escape');

        // A saved pattern filed under a factory category's name joins that category's group, first.
        const category = await page.evaluate(() => globalThis.vantrelPage.cat.categories[2]);
        await page.evaluate((c) => globalThis.vantrelPage.libraryCall('save', 'patterns', 'Mine in there', '1bar|0+4:reverse:normal', c), category);
        await page.keyboard.press('Control+o');
        const groups = await page.$$eval('.picker-body section', (ss) => ss.map((s) => [s.querySelector('h3').textContent, s.querySelector('.picker-tile span').textContent]));
        const titles = groups.map(([t]) => t);
        assert.deepEqual(titles.filter((t) => t === category), [category], 'one group a category');
        assert.equal(new Set(titles).size, titles.length, 'no two groups share a title');
        assert.deepEqual(groups.find(([t]) => t === category), [category, 'Mine in there']);
        await page.locator('.picker-tile', { hasText: 'Mine in there' }).scrollIntoViewIfNeeded();
        const mine = await page.locator('.picker-tile', { hasText: 'Mine in there' }).boundingBox();
        await page.mouse.move(mine.x + mine.width / 2, mine.y + mine.height / 2, { steps: 4 });
        await page.waitForTimeout(100);
        await shot(page, 'loader-preview');
        await page.keyboard.press('Escape');
        assert.deepEqual(p.errors, []);
        await p.close();
    });

    test('Find by "/": typing filters; a pick applies to the selected blocks, keeping their Plays, or sets the tool', async () => {
        const p = await openPage(env);
        const { page } = p;
        await showText(page, '1bar|0+4:stop:tape?50,8+4:half:tape');
        await clickTick(page, 0, 20);
        await page.keyboard.press('/');
        assert.equal(await page.isVisible('#picker[data-picker="find"]'), true);
        const groups = await page.$$eval('.picker-body h3', (h) => h.map((e) => e.textContent));
        assert.deepEqual(groups.slice(0, 4), ['Repeat', 'Repeat rhythms', 'Speed', 'Speed glides']);
        assert.equal(groups.at(-1), 'Custom curves');
        await shot(page, 'find');
        await page.keyboard.type('brake');
        const found = await page.$$eval('.picker-tile:not([hidden])', (b) => b.map((e) => [e.closest('section').querySelector('h3').textContent, e.textContent]));
        assert.deepEqual(found, [['Tape stop', 'Brake'], ['Spin up', 'Brake']]);
        await page.fill('.picker-search', '1/16');
        await page.locator('section', { has: page.locator('h3', { hasText: /^Repeat$/ }) }).locator('.picker-tile', { hasText: /^1\/16$/ }).click();
        let blocks = (await shown(page)).blocks.filter((b) => b.lane === 0);
        assert.deepEqual(blocks.map((b) => [b.start, b.mode, b.variant, b.chance]), [[0, 'repeat', 4, 50], [96, 'half', 0, 100]]);
        await page.keyboard.press('Control+z');
        assert.equal((await shown(page)).text, '1bar|0+4:stop:tape?50,8+4:half:tape');

        // Nothing selected: a curve becomes the tool's; the volume lane lists its shape groups.
        await page.keyboard.press('Escape');
        await page.keyboard.press('Control+f');
        await page.keyboard.type('wobble');
        await page.keyboard.press('Enter');
        const tool = await page.evaluate(() => ({ mode: globalThis.vantrelPage.tool.mode, curve: globalThis.vantrelPage.tool.curve }));
        const wobble = await page.evaluate(() => globalThis.vantrelPage.cat.curves.find((c) => c.name === 'Wobble').text);
        assert.deepEqual(tool, { mode: 'custom', curve: wobble });
        await showText(page, '1bar|0+8:mute:duck');
        const volume = await gridPoint(page, 1, 150);
        await page.mouse.dblclick(volume.x, volume.y); // opens the volume lane
        await page.waitForFunction(() => globalThis.vantrelPage.ui.focus === 1);
        await clickTick(page, 1, 20);
        await page.keyboard.press('/');
        const shapeGroups = await page.$$eval('.picker-body h3', (h) => h.map((e) => e.textContent));
        assert.deepEqual(shapeGroups, ['Level', 'Fades', 'Pumps', 'Gates', 'Trance & house', 'Saws & tremolos']);
        await page.keyboard.type('pump 1/8');
        await page.keyboard.press('Enter');
        assert.equal((await shown(page)).text, '1bar|0+8:mute:pump8');
        assert.deepEqual(p.errors, []);
        await p.close();
    });

    test('"Delete curve" deletes your own curve the Custom options show; the block playing it keeps it', async () => {
        const p = await openPage(env);
        const { page } = p;
        const mine = '0~0/96~150~-30/192~40';
        await page.evaluate((t) => globalThis.vantrelPage.libraryCall('save', 'curves', 'Mine', t, ''), mine);
        await showText(page, `1bar|0+8:custom:${mine}`);
        await clickTick(page, 0, 40);
        assert.equal(await page.textContent('#options button.on:not(.toggle)'), 'Mine');
        assert.equal(await page.isVisible('#forgetSaved'), true);
        assert.equal(await page.textContent('#forgetSaved'), 'Delete curve');
        const before = (await shown(page)).text;
        await page.click('#forgetSaved');
        assert.deepEqual((await library(page)).curves, []);
        assert.equal((await shown(page)).text, before, 'the block keeps its curve');
        assert.equal(await page.isHidden('#forgetSaved'), true);
        assert.equal(await page.textContent('#options button.on:not(.toggle)'), 'Your curve');
        assert.deepEqual(p.errors, []);
        await p.close();
    });
});

describe('against the real processor', { skip: !bridgeTool && 'VANTREL_BRIDGE_TOOL is not set' }, () => {
    test('saved patterns, gates, blocks and block categories reach the library file; blocks deleted elsewhere stop being stamped', async () => {
        const bridge = startBridge();
        try {
            const p = await openPage(env, { init: (page) => bridge.install(page) });
            const { page } = p;
            await page.click('#patternName');
            await page.click('#savePattern');
            const category = await page.evaluate(() => globalThis.vantrelPage.ui.category); // offered, and kept
            await page.fill('#promptName', 'Bridge pattern');
            await page.click('#promptSave');
            await page.click('#presetTabs [data-tab="gates"]');
            await page.click('#savePattern');
            await page.keyboard.press('Enter');
            await page.click('#presetsDone');
            await page.click('#slots button[data-slot="2"]');
            await page.waitForFunction(() => globalThis.vantrelPage.lastReport.slot === 2);
            await saveBlocksAs(page, 150, 'Bridge blocks', 'Mine');

            // What the processor's library holds, asked directly.
            const answer = (await bridge.send({ call: 'library', args: ['reload', 'patterns', '', '', ''] })).result;
            const names = (kind) => answer.library[kind].map((e) => [e.name, e.category || '']);
            assert.deepEqual(names('patterns'), [['Bridge pattern', category]]);
            assert.deepEqual(names('gates'), [['My gate 1', '']]);
            assert.deepEqual(names('blocks'), [['Bridge blocks', 'Mine']]);
            assert.deepEqual(answer.library.blockcats, [{ name: 'Mine', text: '#ff8a3d' }]);

            // Another instance deletes them: the library event stops the stamping.
            assert.notEqual(await page.evaluate(() => globalThis.vantrelPage.tool.stamp), null);
            await bridge.dispatch('library', { ...answer.library, blocks: [] });
            await page.waitForFunction(() => globalThis.vantrelPage.tool.stamp === null);
            assert.deepEqual(p.errors, []);
            await p.close();
        } finally {
            await bridge.close();
        }
    });
});
