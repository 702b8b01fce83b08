// Pictures of the web editor for docs/guide.md: the page in headless Chromium with the real
// processor behind it (vantrel-bridge, as in the plug-in), driven with the mouse and the
// keyboard through a first pattern in five steps, then its panels.
// usage: node scripts/guide-page-screens.mjs BRIDGE_TOOL OUT_DIR   (build/web must be built)
import { mkdirSync } from 'node:fs';
import path from 'node:path';

const [bridgeTool, outDir] = process.argv.slice(2);
if (!bridgeTool || !outDir) {
    console.error('usage: node scripts/guide-page-screens.mjs BRIDGE_TOOL OUT_DIR');
    process.exit(2);
}
process.env.VANTREL_BRIDGE_TOOL = path.resolve(bridgeTool);
const { startBrowser, startBridge, openPage, gridPoint, drag } = await import('../tests/web/page_harness.mjs');

mkdirSync(outDir, { recursive: true });
const env = await startBrowser();
const bridge = startBridge();
const written = [];
try {
    const { page, errors } = await openPage(env, { init: (p) => bridge.install(p) });
    await page.evaluate(() => document.fonts.ready);
    const settle = () => page.waitForTimeout(300); // eased lane heights, rolling words
    const shot = async (name, clip) => {
        await settle();
        const file = path.join(outDir, name);
        await page.screenshot({ path: file, clip });
        written.push(file);
    };
    const box = async (selectors) => {
        const boxes = await Promise.all(selectors.map((s) => page.locator(s).first().boundingBox()));
        const x = Math.min(...boxes.map((b) => b.x)), y = Math.min(...boxes.map((b) => b.y));
        const right = Math.max(...boxes.map((b) => b.x + b.width)), bottom = Math.max(...boxes.map((b) => b.y + b.height));
        const pad = 8; // the page's own margin beside and under the clipped parts
        return { x: Math.max(0, x - pad), y, width: right - x + 2 * pad, height: bottom - y + pad };
    };
    /** Picks a tool tile (a click on the picked one would put it down again). */
    const pick = async (label) => {
        const tile = page.locator('#tools button', { hasText: label }).first();
        if (!(await tile.evaluate((b) => b.classList.contains('on')))) await tile.click();
    };
    const menuItem = (label) => page.locator('#menu button', { hasText: label }).first();
    const ticks = async (lane, from, to) => drag(page, await gridPoint(page, lane, from), await gridPoint(page, lane, to));

    // The editor as it opens on the default bank, the host playing.
    await bridge.send({ play: 40, bpm: 120 });
    await shot('page-editor.png');
    await bridge.send({ stop: 1 });

    // 1. An empty slot: slot 5, cleared from the pattern menu.
    await page.locator('#slots button').nth(4).click();
    await page.click('#patternMenu');
    await shot('step-1-slot.png', await box(['header.top', '#menu']));
    await menuItem('Clear pattern').click();

    // 2. A tool and its variant: Repeat, drawn over the first four steps.
    await pick('Repeat');
    await ticks(0, 6, 42);
    await shot('step-2-repeat.png', await box(['section.editor', '.variants', '#tools']));

    // 3. A tape stop over the last beat.
    await pick('Tape stop');
    await ticks(0, 150, 186);
    await shot('step-3-stop.png', await box(['section.editor', '.variants', '#tools']));

    // 4. The volume lane opened (two presses) and a gate over the middle two beats.
    const lane = await gridPoint(page, 1, 60);
    await page.mouse.click(lane.x, lane.y);
    await page.mouse.click(lane.x, lane.y);
    await page.waitForFunction(() => globalThis.vantrelPage.ui.focus === 1);
    await pick('Gates');
    await ticks(1, 54, 138);
    await shot('step-4-gate.png', await box(['section.editor', '.variants', '#tools']));

    // 5. Saved under a name, for every project.
    await page.click('#patternName');
    await page.click('#savePattern');
    await page.fill('#promptName', 'First stutter');
    await shot('step-5-save.png');
    await page.click('#promptSave');
    await page.waitForFunction(() => (globalThis.vantrelPage.backend.library.patterns || []).length === 1);
    await shot('page-presets.png');
    await page.keyboard.press('Escape');

    // The chain bar and the settings sheet.
    await page.click('#chainButton');
    await shot('page-chain.png', await box(['header.top', '#chainbar']));
    await page.keyboard.press('Escape');
    await page.click('#settingsButton');
    await shot('page-settings.png');
    await page.keyboard.press('Escape');

    if (errors.length) throw new Error('the page reported errors: ' + errors.join('; '));
} finally {
    await bridge.close();
    await env.close();
}
for (const file of written) console.log(file);
