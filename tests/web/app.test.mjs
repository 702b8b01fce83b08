// The standalone app's bar on the page: hidden and silent in the plug-in and in the
// browser preview; shown and driving the app's transport when hello says "app".
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { tempoFromText } from '../../web/src/appbar.mjs';
import { bridgeTool, browserForFile, openPage, screensDir, startBridge } from './page_harness.mjs';

const browser = browserForFile();

test('a typed tempo is clamped, rounded to 0.1 and read with either decimal mark', () => {
    const cases = [['97.46', 97.5], ['97,46', 97.5], [' 140 ', 140], ['5', 30], ['1e4', 300], ['', null], ['fast', null], ['12bpm', null]];
    for (const [text, tempo] of cases) assert.equal(tempoFromText(text), tempo, JSON.stringify(text));
});

test('the browser preview has no app bar', async () => {
    const p = await openPage(browser());
    assert.equal(await p.page.locator('.appbar').isHidden(), true);
    assert.equal(await p.page.locator('.appbar > *').count(), 0);
    assert.deepEqual(p.errors, []);
    await p.close();
});

// A vantrel-bridge running the processor as the plug-in ('') or as the app ('--app', '--app-input').
function withBridge(mode, body) {
    return async () => {
        const saved = process.env.VANTREL_BRIDGE_MODE;
        process.env.VANTREL_BRIDGE_MODE = mode;
        const bridge = startBridge();
        if (saved === undefined) delete process.env.VANTREL_BRIDGE_MODE;
        else process.env.VANTREL_BRIDGE_MODE = saved;
        try {
            await body(bridge);
        } finally {
            await bridge.close();
        }
    };
}
const openWith = (bridge) => openPage(browser(), { init: (page) => bridge.install(page) });
const appCalls = (bridge) => bridge.calls.filter((c) => c.name === 'app').map((c) => c.args);
const head = (page) => page.evaluate(() => globalThis.vantrelPage.head);

test('in the plug-in the bar stays hidden and the page makes no "app" call', { skip: !bridgeTool }, withBridge('', async (bridge) => {
    const p = await openWith(bridge);
    assert.equal(await p.page.locator('.appbar').isHidden(), true);
    await bridge.send({ tick: 60 });
    assert.deepEqual(appCalls(bridge), []);
    assert.deepEqual(p.errors, []);
    await p.close();
}));

test('in the app the bar shows the app and plays, stops and sets the tempo with the mouse and keys', { skip: !bridgeTool }, withBridge('--app', async (bridge) => {
    const p = await openWith(bridge);
    const { page } = p;
    const bar = page.locator('.appbar');
    const play = page.locator('.app-play');
    const tempo = page.locator('.app-tempo-value');
    await bar.waitFor({ state: 'visible' });

    // The bar is a row of its own over the header, and the grid keeps a usable height.
    const box = await bar.boundingBox();
    const header = await page.locator('header.top').boundingBox();
    assert.equal(Math.round(box.height), 44);
    assert.ok(box.y + box.height <= header.y + 0.5, `bar ${JSON.stringify(box)} over header ${JSON.stringify(header)}`);
    assert.ok((await page.locator('#grid').boundingBox()).height > 150);

    assert.equal(await play.textContent(), '▶ Play');
    assert.equal(await page.locator('.app-source [data-source="loop"]').getAttribute('class'), 'on');
    assert.equal(await page.locator('.app-source [data-source="input"]').isDisabled(), true, 'no input on the own clock');
    assert.equal(await page.locator('.app-device').textContent(), 'No audio device: playing silently');
    assert.equal(await tempo.inputValue(), '120');

    await play.click();
    await page.waitForFunction(() => document.querySelector('.app-play').textContent === '■ Stop');
    assert.deepEqual(appCalls(bridge), [['play', true]]);

    // Typed with a comma, taken on Return; the arrow keys step it by one.
    await tempo.click({ clickCount: 3 });
    await page.keyboard.type('97,46');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('.app-tempo-value').value === '97.5');
    await tempo.focus();
    await page.keyboard.press('ArrowUp');
    await page.waitForFunction(() => document.querySelector('.app-tempo-value').value === '98.5');
    assert.deepEqual(appCalls(bridge).slice(1), [['tempo', 97.5], ['tempo', 98.5]]);

    // The app's audio plays at that tempo and the page's playhead runs with it.
    await bridge.send({ run: 40 });
    await bridge.send({ tick: 1 });
    const running = await head(page);
    assert.equal(running.running, true);
    assert.equal(running.bpm, 98.5);

    // A picture of the bar while playing, then of the whole page.
    mkdirSync(screensDir, { recursive: true });
    await tempo.blur();
    await page.mouse.move(1, 650);
    await bar.screenshot({ path: path.join(screensDir, 'app-page-bar.png') });
    await page.screenshot({ path: path.join(screensDir, 'app-page.png') });

    // A disabled Input sends nothing; Stop stops, and the playhead stops with it.
    await page.locator('.app-source [data-source="input"]').click({ force: true });
    await play.click();
    await page.waitForFunction(() => document.querySelector('.app-play').textContent === '▶ Play');
    assert.deepEqual(appCalls(bridge).slice(3), [['play', false]]);
    await bridge.send({ run: 10 });
    await bridge.send({ tick: 10 });
    assert.equal((await head(page)).running, false);
    assert.deepEqual(p.errors, []);
    await p.close();
}));

test('with an audio input the bar picks the input and back', { skip: !bridgeTool }, withBridge('--app-input', async (bridge) => {
    const p = await openWith(bridge);
    const { page } = p;
    const input = page.locator('.app-source [data-source="input"]');
    const loop = page.locator('.app-source [data-source="loop"]');
    await input.click();
    await page.waitForFunction(() => document.querySelector('.app-source [data-source="input"]').classList.contains('on'));
    assert.equal(await loop.getAttribute('class'), '');
    await loop.click();
    await page.waitForFunction(() => document.querySelector('.app-source [data-source="loop"]').classList.contains('on'));
    assert.deepEqual(appCalls(bridge), [['source', 'input'], ['source', 'loop']]);
    await p.close();
}));
