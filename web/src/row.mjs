// The pattern row: layer tabs, the pattern's name and menu, previous/next, dice and vary,
// the length box and the knobs.
import { layerActionAllowed } from './actions.mjs';
import { layersOf } from './layers.mjs';
import { makeKnob } from './knob.mjs';
import { showMenu } from './menu.mjs';
import { knobRange } from './params.mjs';

const MAX_BEATS = 32; // 8 bars
// The band menu's words for the parameter's "Full", "Highs" and "Lows".
const BAND = ['All', 'Highs only', 'Lows only'];

export function createRow(page) {
    const { model, cat } = page;
    const $ = (id) => document.getElementById(id);
    const lengthBox = $('length');
    const lengthInput = $('lengthValue');
    const unitButton = $('lengthUnit');
    const nameButton = $('patternName');

    /** Every pattern in menu order: the user's, then the factory's. */
    const menuOrder = () => [...(page.backend.library.patterns || []), ...cat.patterns];

    function step(delta) {
        const all = menuOrder();
        const shown = model.parse(page.shownText()).text;
        const at = all.findIndex((p) => model.parse(p.text).text === shown);
        const next = all[(((at < 0 ? (delta > 0 ? -1 : 0) : at) + delta) % all.length + all.length) % all.length];
        page.store.update('view', { sel: null });
        page.setPattern(next.text);
    }
    $('prev').addEventListener('click', () => step(-1));
    $('next').addEventListener('click', () => step(1));

    function randomise(fn) {
        const text = page.shownText();
        const seed = Math.floor(Math.random() * 2147483647);
        const answer = model[fn](text, page.diceCategory(), seed);
        if (answer !== text) {
            page.store.update('view', { sel: null });
            page.setPattern(answer);
        }
    }
    $('dice').addEventListener('click', () => randomise('dice'));
    $('vary').addEventListener('click', () => randomise('vary'));

    // Layers ----------------------------------------------------------------------
    function renderLayers() {
        const count = layersOf(page.S().slots[page.S().slot]).length;
        const shown = page.layer();
        const tabs = [];
        for (let i = 0; i < count; ++i) {
            const b = document.createElement('button');
            b.textContent = String(i + 1);
            b.dataset.layer = String(i);
            b.classList.toggle('on', i === shown);
            b.addEventListener('click', () => {
                page.setLayer(i);
                page.render();
            });
            tabs.push(b);
        }
        const more = document.createElement('button');
        more.id = 'layerMenu';
        more.textContent = '+';
        more.title = 'Layers';
        more.addEventListener('click', () =>
            showMenu(
                more,
                [
                    { label: 'Add layer', action: () => page.actions.layerAction('add'), disabled: !layerActionAllowed('add', count, shown) },
                    { label: 'Duplicate layer', action: () => page.actions.layerAction('duplicate'), disabled: !layerActionAllowed('duplicate', count, shown) },
                    { label: 'Move layer left', action: () => page.actions.layerAction('left'), disabled: !layerActionAllowed('left', count, shown) },
                    { label: 'Move layer right', action: () => page.actions.layerAction('right'), disabled: !layerActionAllowed('right', count, shown) },
                    { label: 'Delete layer', action: () => page.actions.layerAction('remove'), disabled: !layerActionAllowed('remove', count, shown) },
                    '-',
                    { label: 'Save layer', action: () => page.prompt('patterns', { layer: shown }) },
                ],
                page.stageScale(),
            ),
        );
        tabs.push(more);
        $('layers').replaceChildren(...tabs);
    }

    // Pattern menu ------------------------------------------------------------------
    nameButton.addEventListener('click', () => page.presets.toggle());
    const menuButton = $('patternMenu');
    menuButton.addEventListener('click', () => {
        const mine = page.backend.library.patterns || [];
        const items = mine.map((p) => ({ label: p.name, action: () => page.setPattern(p.text) }));
        if (mine.length) items.push('-');
        items.push(
            { label: 'Copy pattern', action: () => page.backend.copy(page.shownText()) },
            {
                label: 'Paste pattern',
                action: async () => {
                    const text = await page.backend.paste();
                    if (text) page.setPattern(text);
                },
            },
            { label: 'Clear pattern', action: () => page.setPattern(model.parse(model.parse(page.shownText()).length + '|').text) },
            { label: 'Nudge left a step', action: () => page.actions.nudge(-cat.ticksPerStep) },
            { label: 'Nudge right a step', action: () => page.actions.nudge(cat.ticksPerStep) },
        );
        if (mine.length) {
            items.push('-');
            for (const p of mine) items.push({ label: 'Delete ' + p.name, action: () => page.libraryCall('remove', 'patterns', p.name, '', '') });
        }
        showMenu(menuButton, items, page.stageScale());
    });

    // Length box ------------------------------------------------------------------
    const unitBeats = () => (page.ui.lengthUnit === 'bars' ? 4 : 1);
    const shownBeats = () => model.parse(page.shownText()).beats;
    function showLength() {
        const beats = shownBeats();
        if (page.ui.lengthUnit === 'bars' && beats % 1 !== 0) page.store.update('view', { lengthUnit: 'beats' });
        lengthInput.value = String(+(beats / unitBeats()).toFixed(2));
        unitButton.textContent = page.ui.lengthUnit;
    }
    function shake() {
        lengthBox.classList.remove('shake');
        void lengthBox.offsetWidth;
        lengthBox.classList.add('shake');
        showLength();
    }
    function applyBeats(beats) {
        const text = page.shownText();
        if (!(beats >= 1 && beats <= MAX_BEATS)) return shake();
        const answer = model.setLength(text, `${beats} beats`);
        if (model.parse(answer).beats !== beats) return shake();
        if (answer !== text) page.setPattern(answer);
        else showLength();
    }
    lengthInput.addEventListener('keydown', (event) => {
        if (event.key === 'Enter') {
            const number = Number(lengthInput.value.trim());
            if (!lengthInput.value.trim() || !Number.isFinite(number)) shake();
            else applyBeats(number * unitBeats());
            lengthInput.blur();
        } else if (event.key === 'ArrowUp' || event.key === 'ArrowDown') {
            event.preventDefault();
            const beats = shownBeats();
            const lengths = cat.lengths.map((l) => l.beats);
            const next = event.key === 'ArrowUp' ? lengths.find((b) => b > beats) : [...lengths].reverse().find((b) => b < beats);
            if (next !== undefined) applyBeats(next);
        } else if (event.key === 'Escape') {
            showLength();
            lengthInput.blur();
        }
        event.stopPropagation();
    });
    lengthInput.addEventListener('blur', showLength);
    unitButton.addEventListener('click', () => {
        page.store.update('view', { lengthUnit: page.ui.lengthUnit === 'bars' ? 'beats' : 'bars' });
        const number = Number(lengthInput.value);
        applyBeats(number * unitBeats());
    });

    // Knobs -----------------------------------------------------------------------
    const S = () => page.S();
    const P = page.params;
    const RESAMPLE = P.resample.choices;
    const knobs = [
        makeKnob($('mix'), {
            label: 'Mix', ...knobRange(P.mix), gestureId: 'mix',
            read: () => S().mix, send: (v) => page.backend.setParam('mix', v), format: (v) => `${Math.round(v)}%`,
        }, page),
        makeKnob($('smooth'), {
            label: 'Smooth', ...knobRange(P.smooth), gestureId: 'smooth',
            read: () => S().smooth, send: (v) => page.backend.setParam('smooth', v), format: (v) => `${v.toFixed(1)}ms`,
        }, page),
        makeKnob($('band'), {
            label: 'Band', ...knobRange(P.bandSplit), gestureId: 'bandSplit',
            read: () => S().bandSplit, send: (v) => page.backend.setParam('bandSplit', v),
            format: (v) => (S().band === 0 ? 'All' : v >= 1000 ? `${(v / 1000).toFixed(1)}kHz` : `${Math.round(v)}Hz`),
            caption: () => ['Band', 'Highs', 'Lows'][S().band] || 'Band',
            enabled: () => S().band !== 0,
            click: () =>
                showMenu($('band'), BAND.map((label, i) => ({ label, on: S().band === i, action: () => page.backend.setParam('band', i) })), page.stageScale()),
        }, page),
    ];
    const resample = $('resample');
    resample.addEventListener('click', () =>
        showMenu(resample, RESAMPLE.map((label, i) => ({ label, on: S().resample === i, action: () => page.backend.setParam('resample', i) })), page.stageScale()),
    );
    const stepResample = (d) => page.backend.setParam('resample', Math.max(0, Math.min(RESAMPLE.length - 1, S().resample + d)));
    resample.addEventListener('wheel', (event) => {
        event.preventDefault();
        stepResample(event.deltaY < 0 ? 1 : -1);
    });
    resample.addEventListener('keydown', (event) => {
        const d = { ArrowUp: 1, ArrowRight: 1, ArrowDown: -1, ArrowLeft: -1 }[event.key];
        if (d) {
            event.preventDefault();
            event.stopPropagation();
            stepResample(d);
        }
    });

    /** The name in the largest size from 30 px down to 20 px that fits. */
    function fitName(name) {
        nameButton.textContent = name;
        for (let size = 30; size >= 20; size -= 2) {
            nameButton.style.fontSize = size + 'px';
            if (nameButton.scrollWidth <= nameButton.clientWidth) break;
        }
    }

    return {
        render() {
            const S = page.S();
            $('slotNumber').textContent = String(S.slot + 1);
            renderLayers();
            fitName(page.patternName());
            if (document.activeElement !== lengthInput) showLength();
            for (const knob of knobs) knob.render();
            resample.textContent = RESAMPLE[S.resample] || RESAMPLE[0];
        },
    };
}
