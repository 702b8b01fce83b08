// The options row while a shape is edited: Delete, the repeats stepper, Bake repeats,
// the lag's range and glide of time shapes, Draw steps, Save and Done. Each option is one
// model call on the curve and one change of the pattern.
import { showMenu } from './menu.mjs';

// Repeat lengths in 1/48 beat, shortest first, with their note values.
const REPEATS = [
    [6, '1/32'], [8, '1/16T'], [12, '1/16'], [16, '1/8T'], [24, '1/8'], [32, '1/4T'], [48, '1/4'], [96, '1/2'], [192, '1 bar'],
    [384, '2 bars'],
];
// Lag ranges: "Beats" (lags in block lengths), or milliseconds as half-milliseconds.
const RANGES = [[0, 'Beats'], [40, '20 ms'], [20, '10 ms'], [10, '5 ms'], [5, '2.5 ms'], [2, '1 ms']];
// How long a corner of the lag takes to turn, in sixteenths.
const GLIDES = [[0, 'Off'], [1, '1/16'], [2, '1/8'], [4, '1/4'], [8, '1/2'], [16, '1 bar']];

const REFUSED_MS = 2500;

/** A repeat length in 1/48 beat as a fraction of a bar ("3/8"), for lengths the list does not name. */
function noteValue(cycle) {
    const gcd = (a, b) => (b ? gcd(b, a % b) : a);
    const d = gcd(cycle, 192);
    return `${cycle / d}/${192 / d}`;
}

function button(label, action, { on = false, disabled = false, title = '' } = {}) {
    const b = document.createElement('button');
    b.textContent = label;
    b.classList.toggle('on', on);
    b.disabled = disabled;
    if (title) b.title = title;
    b.addEventListener('click', () => action(b));
    return b;
}

/** Shows a refusal under the grid for a moment. */
function refuse(text) {
    const message = document.getElementById('message');
    message.textContent = text;
    clearTimeout(refuse.timer);
    refuse.timer = setTimeout(() => (message.textContent = ''), REFUSED_MS);
}

/** The options row's name and buttons for the shape `shape` edits. */
export function shapeOptions(page, shape) {
    const { model } = page;
    const options = document.getElementById('options');
    const curve = shape.curve();
    const mode = shape.mode();
    const info = model.curveJson(curve, 1);
    const parsed = model.parse(page.shownText());
    const blockCycles = (shape.ticks() / (page.cat.steps * page.cat.ticksPerStep)) * parsed.beats * 48;
    const setOption = (option, value) => shape.apply(model.setCurveOption(curve, mode, option, value));
    const label = (list, value, fallback) => (list.find(([v]) => v === value) || [value, fallback])[1];

    const what = mode === 'custom' ? 'Edit lag' : mode === 'drawn' ? 'Edit volume' : 'Edit filter';

    // The repeats: note values shorter than the block, or the whole block (no cycle).
    const lengths = REPEATS.filter(([cycle]) => cycle < blockCycles - 1e-9);
    const whole = !info.cycle;
    const shorterOne = [...lengths].reverse().find(([cycle]) => whole || cycle < info.cycle);
    const longerOne = whole ? undefined : lengths.find(([cycle]) => cycle > info.cycle);
    const shorter = () => shorterOne && setOption('cycle', shorterOne[0]);
    const longer = () => setOption('cycle', longerOne ? longerOne[0] : 0);
    const repeatMenu = (anchor) =>
        showMenu(anchor, [{ label: 'Whole block', on: !info.cycle, action: () => setOption('cycle', 0) }, ...lengths.map(([cycle, name]) => ({
            label: name,
            on: cycle === info.cycle,
            action: () => setOption('cycle', cycle),
        }))], page.stageScale());

    const items = [
        button('Delete', () => shape.deleteChosen(), { disabled: !shape.hasChosen(), title: 'Delete the chosen points (Delete)' }),
        button('−', shorter, { disabled: !shorterOne, title: 'Shorter repeats' }),
        button(whole ? 'Whole' : label(REPEATS, info.cycle, noteValue(info.cycle)), repeatMenu, { title: 'Repeat length' }),
        button('+', longer, { disabled: whole, title: 'Longer repeats' }),
        button('Bake repeats', () => {
            const baked = model.bakeRepeats(curve, mode, shape.ticks(), parsed.length);
            if (!baked) refuse('Too many points to write the repeats out');
            else shape.apply(baked);
        }, { disabled: !info.cycle, title: 'Write the repeats out as one shape across the block' }),
    ];
    if (mode === 'custom') {
        items.push(
            button(label(RANGES, info.fine, `${info.fine / 2} ms`), (anchor) =>
                showMenu(anchor, RANGES.map(([fine, name]) => ({ label: name, on: fine === info.fine, action: () => setOption('fine', fine) })), page.stageScale()), {
                title: 'Lag in beats, or a milliseconds range for wow and flutter',
            }),
            button(`Glide ${label(GLIDES, info.glide, `${info.glide}/16`)}`, (anchor) =>
                showMenu(anchor, GLIDES.map(([glide, name]) => ({ label: name, on: glide === info.glide, action: () => setOption('glide', glide) })), page.stageScale()), {
                title: 'How long the speed takes to change at each corner',
            }),
            button('Draw steps', () => shape.setDrawSteps(!shape.drawSteps()), { on: shape.drawSteps(), title: 'A drag draws the lag as steps; a right-drag puts steps back in time' }),
        );
    }
    items.push(button('Save', () => askName(page, options, curve), { title: 'Keep this curve among your curves' }), button('Done', () => shape.close()));
    return { what, items };
}

/** A small name field in the row; Enter keeps the curve under the name, Escape drops it. */
function askName(page, options, curve) {
    const input = document.createElement('input');
    input.className = 'shape-name';
    input.maxLength = 48;
    input.placeholder = 'Curve name';
    input.value = `My curve ${((page.backend.library && page.backend.library.curves) || []).length + 1}`;
    const keep = () => {
        const name = input.value.trim().slice(0, 40);
        if (name) page.libraryCall('save', 'curves', name, curve, '');
        else page.render();
    };
    input.addEventListener('keydown', (event) => {
        if (event.key === 'Enter') keep();
        else if (event.key === 'Escape') page.render();
        event.stopPropagation();
    });
    options.replaceChildren(input, button('Keep', keep), button('Cancel', () => page.render()));
    input.focus();
    input.select();
}
