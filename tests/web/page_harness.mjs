// One Chromium for the page tests: the built page (build/web, or VANTREL_WEB_DIR) served on
// 127.0.0.1, opened either with its own browser backend or with window.__JUCE__ forwarded
// to a running vantrel-bridge (VANTREL_BRIDGE_TOOL), which holds the real processor.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serveFolder } from '../../scripts/serve-web.mjs';
import { after as afterFile, before as beforeFile } from 'node:test';

const here = path.dirname(fileURLToPath(import.meta.url));
export const webDir = path.resolve(process.env.VANTREL_WEB_DIR || path.join(here, '../../build/web'));
export const bridgeTool = process.env.VANTREL_BRIDGE_TOOL || '';

const CHROMIUM_ARGS = ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];

export async function startBrowser() {
    const server = serveFolder(webDir);
    const port = await server.listen(0);
    const browser = await chromium.launch({ executablePath: process.env.VANTREL_CHROMIUM || '/usr/bin/chromium', args: CHROMIUM_ARGS });
    return {
        browser,
        url: `http://127.0.0.1:${port}/`,
        async close() {
            await browser.close();
            await server.close();
        },
    };
}

/** The page the browser backend runs, opened at `width` × `height`, after its first report. */
export async function openPage(env, { width = 1040, height = 660, init } = {}) {
    const context = await env.browser.newContext({ viewport: { width, height } });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    if (init) await init(page);
    await page.goto(env.url);
    await page.waitForFunction(() => globalThis.vantrelPage && globalThis.vantrelPage.lastReport, null, { timeout: 20000 });
    return { page, context, errors, close: () => context.close() };
}

/** What the page last reported it shows. */
export const report = (page) => page.evaluate(() => globalThis.vantrelPage.lastReport);
/** The shown layer as the model parses it. */
export const shown = (page) => page.evaluate(() => globalThis.vantrelPage.model.parse(globalThis.vantrelPage.shownText()));

/** Screen coordinates of `tick` in `lane` of the grid (at `fraction` of the lane's height). */
export async function gridPoint(page, lane, tick, fraction = 0.5) {
    return page.evaluate(
        ([lane, tick, fraction]) => {
            const p = globalThis.vantrelPage;
            const canvas = document.getElementById('grid');
            const rect = canvas.getBoundingClientRect();
            const scale = p.stageScale();
            const tops = p.grid.laneTops();
            const heights = [0, 1, 2].map((l) => (l === 2 ? canvas.clientHeight - 8 : tops[l + 1] - 10) - tops[l]);
            return { x: rect.left + p.grid.tickX(tick) * scale, y: rect.top + (tops[lane] + heights[lane] * fraction) * scale };
        },
        [lane, tick, fraction],
    );
}

/** A real mouse drag across the grid, in a few moves. */
export async function drag(page, from, to, { steps = 6, modifiers = [] } = {}) {
    await page.mouse.move(from.x, from.y);
    for (const key of modifiers) await page.keyboard.down(key);
    await page.mouse.down();
    await page.mouse.move(to.x, to.y, { steps });
    await page.mouse.up();
    for (const key of modifiers) await page.keyboard.up(key);
}

/**
 * A running vantrel-bridge with a fresh HOME. `install(page)` gives the page a
 * window.__JUCE__ whose "__juce__invoke" goes to the tool and whose events come back;
 * `calls` lists every native call the page made ({name, args}).
 */
export function startBridge() {
    const home = mkdtempSync(path.join(tmpdir(), 'vantrel-page-'));
    const child = spawn(bridgeTool, [], { env: { ...process.env, HOME: home }, stdio: ['pipe', 'pipe', 'inherit'] });
    const lines = readline.createInterface({ input: child.stdout });
    const queue = [];
    let wake = null;
    lines.on('line', (line) => {
        queue.push(JSON.parse(line));
        if (wake) wake();
    });
    const next = async () => {
        while (queue.length === 0) await new Promise((r) => (wake = r));
        return queue.shift();
    };
    let chain = Promise.resolve();
    let pages = [];
    const calls = [];
    const dispatch = (name, value) => Promise.all(pages.map((p) => p.evaluate(([n, v]) => globalThis.__shimDispatch(n, v), [name, value]).catch(() => {}) /* a page closing mid-call */));
    let closed = false;
    /** One line to the tool; its events and result go to the pages. Lines are sent one at a time. */
    const send = (line, resultId) =>
        (chain = chain.then(async () => {
            if (closed) return null; // a page's call made while the tool closes goes nowhere
            child.stdin.write(JSON.stringify(line) + '\n');
            for (;;) {
                const answer = await next();
                if ('event' in answer) await dispatch(answer.event, answer.value);
                else {
                    if (resultId !== undefined) await dispatch('__juce__complete', { promiseId: resultId, result: answer.result });
                    return answer;
                }
            }
        }));
    return {
        calls,
        send,
        dispatch,
        async install(page) {
            pages.push(page);
            await page.exposeFunction('__shimSend', (name, params, resultId) => {
                const args = params.length === 1 && typeof params[0] === 'string' && params[0].startsWith('json:') ? JSON.parse(params[0].slice(5)) : params;
                calls.push({ name, args });
                send({ call: name, args }, resultId);
            });
            await page.addInitScript(() => {
                const listeners = new Map();
                let token = 0;
                globalThis.__shimDispatch = (name, value) => {
                    for (const [, entry] of listeners) if (entry.name === name) entry.fn(value);
                };
                globalThis.__JUCE__ = {
                    backend: {
                        emitEvent(name, payload) {
                            if (name === '__juce__invoke') globalThis.__shimSend(payload.name, payload.params, payload.resultId);
                        },
                        addEventListener(name, fn) {
                            listeners.set(++token, { name, fn });
                            return token;
                        },
                        removeEventListener(t) {
                            listeners.delete(t);
                        },
                    },
                };
            });
        },
        /** Waits until no new call has come for 150 ms: calls a closing page made still reach the tool. */
        async quiet() {
            for (let count = -1; count !== calls.length; ) {
                count = calls.length;
                await new Promise((r) => setTimeout(r, 150));
            }
        },
        forget(page) {
            pages = pages.filter((p) => p !== page);
        },
        async close() {
            await chain;
            closed = true;
            child.stdin.end();
            await new Promise((r) => child.on('exit', r));
            rmSync(home, { recursive: true, force: true });
        },
    };
}

/**
 * The page on a touch screen: `finger` puts touches in through the DevTools protocol, so the
 * page gets the pointer and touch events a real finger makes. Each call lists the fingers
 * down after it, by position ({x, y}, with an `id` where the order of lifting matters;
 * otherwise the list's index).
 */
export async function openTouchPage(env, options = {}) {
    let cdp;
    const p = await openPage(env, {
        ...options,
        init: async (page) => {
            cdp = await page.context().newCDPSession(page);
            await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
            if (options.init) await options.init(page);
        },
    });
    const send = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(({ x, y, id }, i) => ({ x, y, id: id ?? i })) });
    const finger = {
        down: (...points) => send('touchStart', points),
        move: (...points) => send('touchMove', points),
        /** Lifts every finger, in the order of their ids. */
        up: () => send('touchEnd', []),
        /** One finger from `from` to `to` in `steps` moves, then lifted. */
        async drag(from, to, steps = 6) {
            await finger.down(from);
            for (let i = 1; i <= steps; ++i) await finger.move({ x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps });
            await finger.up();
        },
        async tap(at) {
            await finger.down(at);
            await finger.up();
        },
    };
    return { ...p, cdp, finger };
}

/** Screen coordinates of a point ({point: i}), a line's ring ({ring: i}) or a place ({t, v}) of the shape being edited. */
export async function shapePoint(page, where) {
    return page.evaluate((where) => {
        const p = globalThis.vantrelPage;
        const rect = document.getElementById('grid').getBoundingClientRect();
        const at = p.shape.locate(where);
        return { x: rect.left + at.x * p.stageScale(), y: rect.top + at.y * p.stageScale() };
    }, where);
}

// One browser for a whole test file, and the folder the pictures go to.
export const screensDir = path.resolve(here, '../../out/screens');

/** Starts one browser before the file's tests and closes it after them; the answer gives it. */
export function browserForFile() {
    let env = null;
    beforeFile(async () => {
        env = await startBrowser();
    });
    afterFile(async () => {
        await env.close();
    });
    return () => env;
}
