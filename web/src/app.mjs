// The editor page: starts the model, picks the backend (the plug-in's bridge, else the
// page's own), builds the parts and re-renders them whenever the backend reports a change.
import { createActions } from './actions.mjs';
import { createAppBar } from './appbar.mjs';
import { backend as juceBackend, connect } from './bridge.mjs';
import { browserBackend, nativeBackend } from './backend.mjs';
import { paramsByPage } from './params.mjs';
import { createChain } from './chain.mjs';
import { readTokens } from './colours.mjs';
import { fitStage } from './fit.mjs';
import { createGrid } from './grid.mjs';
import { createHeader } from './header.mjs';
import { installKeys } from './keys.mjs';
import { layersOf, withLayer } from './layers.mjs';
import { loadModel } from './model.mjs';
import { createPresets } from './presets.mjs';
import { createRow } from './row.mjs';
import { applySides } from './sides.mjs';
import { createSettings } from './settings.mjs';
import { createShape } from './shape.mjs';
import { createStore } from './store.mjs';
import { createTools, firstTool } from './tools.mjs';
import { createFind } from './find.mjs';
import { createLoader } from './loader.mjs';
import { createPrompt } from './prompt.mjs';
import { createSaved } from './saved.mjs';
import { drawTimeStrip } from './timestrip.mjs';

const FONT_WAIT_MS = 2500;
const HEAD_HOLD_MS = 250; // the longest the playhead is carried on from one report
const PRETEND_BPM = 120;

async function waitForFonts() {
    if (!document.fonts) return;
    const loads = ['900 12px Unbounded', '500 12px Sora', '700 12px Sora'].map((f) => document.fonts.load(f).catch(() => null));
    await Promise.race([Promise.all(loads), new Promise((r) => setTimeout(r, FONT_WAIT_MS))]);
}

/** Script errors and rejected promises go to the plug-in's log; the page carries on. */
function reportErrors(log) {
    addEventListener('error', (e) => log(`${e.message} ${e.filename}:${e.lineno}`));
    addEventListener('unhandledrejection', (e) => log(String((e.reason && e.reason.stack) || e.reason)));
}

/** In the plug-in the page behaves like an editor, not a web page: no zoom, reload or context menu. */
function behaveAsEditor() {
    document.body.classList.add('plugin');
    addEventListener('contextmenu', (e) => e.preventDefault());
    addEventListener('wheel', (e) => e.ctrlKey && e.preventDefault(), { passive: false });
    addEventListener(
        'keydown',
        (e) => {
            const mod = e.ctrlKey || e.metaKey;
            if (e.key === 'F5' || (mod && ['r', 'R', '+', '=', '-', '0', 'p', 'P', 'f', 'F', 'g', 'G'].includes(e.key))) e.preventDefault();
        },
        true,
    );
    // A space meant for the host's transport must not press the last clicked button again.
    addEventListener('click', (e) => e.target instanceof HTMLButtonElement && e.target.blur(), true);
}

async function main() {
    const model = await loadModel();
    const cat = model.catalog;
    const juce = juceBackend();
    let hello = { version: '', about: '', scale: 1 };
    let backend;
    if (juce) {
        const bridge = connect(juce);
        reportErrors((message) => bridge.invoke('log', message));
        hello = await bridge.invoke('hello');
        backend = nativeBackend(bridge, hello, model);
        createAppBar(document.querySelector('.appbar'), bridge, hello);
        bridge.on('play', (play) => (page.head = { ...play, at: performance.now() }));
        bridge.on('peaks', (peaks) => {
            page.peaks = peaks;
            page.requestDraw();
        });
    } else {
        backend = browserBackend(model);
        hello.about = 'The typefaces Unbounded and Sora are used under the SIL Open Font License 1.1.';
    }

    const shownLayers = new Map(); // slot → layer shown, for the page's life
    let drawQueued = false;
    let scale = 1;
    let lastLayerTold = -1;

    // The page's state more than one module reads, each slice changed only through `update`:
    // the view, the tool and the user curve the options row shows lit.
    const store = createStore({
        view: { sel: null, focus: 0, tab: 'patterns', category: cat.categories[0], gateCategory: 'Gates', size: hello.scale || 1, lengthUnit: 'bars' },
        tool: firstTool(cat),
        options: { userCurve: null },
    });
    const page = {
        model,
        cat,
        backend,
        params: paramsByPage(hello.params || cat.params),
        tokens: readTokens(),
        store,
        /** The view state: what is selected, the open lane, the library's tab and category, the size... */
        get ui() {
            return store.get('view');
        },
        /** The tool: what a drag draws and with which options. */
        get tool() {
            return store.get('tool');
        },
        G: null,
        head: juce ? hello.play : null,
        peaks: null,
        S: () => backend.S,
        stageScale: () => scale,
        layer() {
            const count = layersOf(backend.S.slots[backend.S.slot]).length;
            return Math.min(shownLayers.get(backend.S.slot) || 0, count - 1);
        },
        setLayer(layer) {
            shownLayers.set(backend.S.slot, layer);
            page.store.update('view', { sel: null });
        },
        shownText() {
            return layersOf(backend.S.slots[backend.S.slot])[page.layer()];
        },
        /** Replaces the shown layer (or the whole slot, for a text with layers) and sends it. */
        setPattern(text) {
            page.setSlotText(withLayer(backend.S.slots[backend.S.slot], page.layer(), text));
        },
        setSlotText(slotText) {
            // An unchanged text is no change for the backend, but the view (layer, selection) may be.
            if (slotText === backend.S.slots[backend.S.slot]) render();
            else backend.setPattern(backend.S.slot, slotText);
        },
        audition(text) {
            backend.audition(backend.S.slot, text === '' ? '' : withLayer(backend.S.slots[backend.S.slot], page.layer(), text));
        },
        showSlot(slot) {
            if (page.G) page.grid.cancel();
            page.store.update('view', { sel: null });
            const category = page.factoryCategory(backend.S.slots[slot].split(';')[0]);
            if (category) page.store.update('view', { category });
            backend.setSlot(slot);
        },
        undo() {
            if (!page.G) backend.undo();
        },
        redo() {
            if (!page.G) backend.redo();
        },
        factoryCategory(text) {
            const normal = model.parse(text).text;
            const hit = cat.patterns.find((p) => model.parse(p.text).text === normal);
            return hit ? hit.category : '';
        },
        diceCategory() {
            return page.factoryCategory(page.shownText()) || (cat.categories.includes(page.ui.category) ? page.ui.category : '');
        },
        patternName() {
            const normal = model.parse(page.shownText()).text;
            const saved = (backend.library.patterns || []).find((p) => model.parse(p.text).text === normal);
            return saved ? saved.name : model.parse(normal).name;
        },
        async libraryCall(...args) {
            await backend.libraryCall(...args);
            page.render();
        },
        /** The name prompt: "patterns", "gates" or "blocks"; {layer} saves one layer. */
        prompt: (kind, options) => page.namePrompt.open(kind, options),
        /** The playhead's tick in the shown layer, or null when nothing plays. */
        playTick(beats) {
            const ticks = cat.steps * cat.ticksPerStep;
            const head = page.head;
            const now = performance.now();
            if (juce) {
                if (!head || !head.running) return null;
                const since = Math.min(HEAD_HOLD_MS, now - head.at) / 60000;
                const pos = ((head.layers && head.layers[page.layer()]) ?? head.pos) + since * head.bpm;
                return (((pos % beats) + beats) % beats / beats) * ticks;
            }
            if (!backend.S.preview) return null;
            const pos = ((now / 60000) * PRETEND_BPM) % beats;
            return (pos / beats) * ticks;
        },
        requestDraw() {
            if (drawQueued) return;
            drawQueued = true;
            requestAnimationFrame(frame);
        },
        fit() {
            scale = fitStage(document.getElementById('stage'), page.ui.size).scale;
            page.grid.layout();
            page.render();
        },
        render,
        drawNow: () => frame(),
    };

    function frame() {
        drawQueued = false;
        page.frames = (page.frames || 0) + 1;
        const easing = page.grid.draw();
        drawTimeStrip(document.getElementById('time'), page);
        if (easing || page.playTick(model.parse(page.shownText()).beats) !== null) page.requestDraw();
    }

    // Every re-render, in order, then the report of what the page shows.
    function render() {
        const S = backend.S;
        page.settings.renderNotice();
        page.header.render();
        page.chain.render();
        page.row.render();
        page.presets.render();
        // Stamping and shape editing first follow the pattern and library as they now stand.
        page.saved.follow();
        page.shape.follow();
        page.tools.render();
        page.saved.render();
        page.requestDraw();
        page.settings.render();
        applySides(document.getElementById('app'), devicePixelRatio);
        const layer = page.layer();
        if (layer !== lastLayerTold) {
            lastLayerTold = layer;
            backend.showLayer(layer);
        }
        const parsed = model.parse(page.shownText());
        const report = {
            slot: S.slot,
            text: S.slots[S.slot],
            layer,
            layers: layersOf(S.slots[S.slot]).length,
            category: page.ui.category,
            name: page.patternName(),
            width: innerWidth,
            height: innerHeight,
            scale,
        };
        page.lastReport = report;
        page.lastParsed = parsed;
        backend.ready(report);
    }

    page.actions = createActions(page);
    page.grid = createGrid(document.getElementById('grid'), page);
    page.settings = createSettings(page, hello);
    page.chain = createChain(page);
    page.header = createHeader(page);
    page.row = createRow(page);
    page.presets = createPresets(page);
    page.saved = createSaved(page);
    page.shape = createShape(page);
    page.tools = createTools(page, { saved: page.saved, shape: page.shape });
    page.namePrompt = createPrompt(page);
    page.loader = createLoader(page);
    page.find = createFind(page);
    installKeys(page);

    document.addEventListener('pointerdown', (e) => {
        const bar = document.getElementById('chainbar');
        if (!bar.hidden && !bar.contains(e.target) && !e.target.closest('#chainButton, #menu')) page.chain.toggle(false);
    });

    backend.onChange(() => render());
    await waitForFonts();
    if (juce) behaveAsEditor();
    const category = page.factoryCategory(page.shownText());
    if (category) page.store.update('view', { category });
    addEventListener('resize', () => page.fit());
    page.fit();
    globalThis.vantrelPage = page; // for looking into a running page from the browser's console and tests
}

main();
