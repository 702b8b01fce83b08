// The presets panel over the grid: the category's patterns (the user's first) and the
// gates, each with a miniature. A click loads and keeps the panel open to try others.
import { drawMiniature } from './colours.mjs';
import { showMenu } from './menu.mjs';
import { MY_PATTERNS } from './prompt.mjs';

const EMPTY_PATTERNS = "Patterns you save show here, in every project. Press Save pattern to keep the one you're on.";
const EMPTY_GATES = "Gates you save show here, in every project. Press Save gate to keep the volume lane you're on.";

/** The factory gates: every pattern whose blocks all lie in the volume lane, filed in two groups. */
export function factoryGates(cat, model) {
    const gates = { Gates: [{ name: 'No gate', text: '1bar|' }], 'Pumps & fades': [] };
    for (const p of cat.patterns) {
        const blocks = model.parse(p.text).blocks;
        if (blocks.length === 0 || !blocks.every((b) => b.lane === 1)) continue;
        const group = p.category === 'Gates' || p.category === 'Pumps & fades' ? p.category : /pump/i.test(p.name) ? 'Pumps & fades' : 'Gates';
        gates[group].push(p);
    }
    return gates;
}

/** A gate's volume lane stamped over `text`'s; a pattern with no time blocks takes its length. */
export function withGate(model, cat, text, gateText) {
    const gate = model.parse(gateText);
    if (!model.parse(text).blocks.some((b) => b.lane === 0)) text = model.setLength(text, gate.length);
    const ticks = cat.steps * cat.ticksPerStep;
    text = model.erase(text, 0, ticks, 2);
    const lane = model.lift(gateText, 0, ticks, 2);
    return model.parseSnippet(lane).text ? model.stamp(text, lane, 0) : text;
}

export function createPresets(page) {
    const { model, cat } = page;
    const panel = document.querySelector('aside.presets');
    const list = document.getElementById('presetList');
    const categoryButton = document.getElementById('category');
    const gates = factoryGates(cat, model);

    function items() {
        const ui = page.ui;
        const lib = page.backend.library;
        if (ui.tab === 'gates') {
            if (ui.gateCategory === 'My gates') return lib.gates || [];
            return gates[ui.gateCategory] || [];
        }
        const mine = (lib.patterns || []).filter((p) => (p.category || MY_PATTERNS) === ui.category);
        return [...mine, ...cat.patterns.filter((p) => p.category === ui.category)];
    }

    const applyGate = (gateText) => page.setPattern(withGate(model, cat, page.shownText(), gateText));

    function choose(entry) {
        page.store.update('view', { sel: null });
        if (page.ui.tab === 'gates') applyGate(entry.text);
        else page.setPattern(entry.text);
    }

    categoryButton.addEventListener('click', () => {
        const ui = page.ui;
        const mine = [MY_PATTERNS, ...(page.backend.library.patterns || []).map((p) => p.category || MY_PATTERNS)];
        const names = ui.tab === 'gates' ? ['Gates', 'Pumps & fades', 'My gates'] : [...new Set([...mine, ...cat.categories])];
        const current = ui.tab === 'gates' ? ui.gateCategory : ui.category;
        showMenu(
            categoryButton,
            names.map((name) => ({
                label: name,
                on: name === current,
                action: () => {
                    page.store.update('view', ui.tab === 'gates' ? { gateCategory: name } : { category: name });
                    page.render();
                },
            })),
            page.stageScale(),
        );
    });
    for (const tab of document.querySelectorAll('#presetTabs button'))
        tab.addEventListener('click', () => {
            page.store.update('view', { tab: tab.dataset.tab });
            page.render();
        });
    document.getElementById('presetsDone').addEventListener('click', () => toggle(false));
    document.getElementById('savePattern').addEventListener('click', () => page.prompt(page.ui.tab === 'gates' ? 'gates' : 'patterns'));

    function toggle(show = panel.hidden) {
        panel.hidden = !show;
        page.render();
    }

    return {
        open: () => !panel.hidden,
        toggle,
        render() {
            if (panel.hidden) return;
            const ui = page.ui;
            const gatesTab = ui.tab === 'gates';
            for (const tab of document.querySelectorAll('#presetTabs button')) tab.classList.toggle('on', tab.dataset.tab === ui.tab);
            const category = gatesTab ? ui.gateCategory : ui.category;
            categoryButton.textContent = category + ' ▾';
            // A long name is cut to the button's width; its tooltip reads it whole.
            categoryButton.title = categoryButton.scrollWidth > categoryButton.clientWidth ? category : '';
            document.getElementById('savePattern').textContent = gatesTab ? 'Save gate' : 'Save pattern';
            const entries = items();
            document.getElementById('count').textContent = String(entries.length);
            const shown = model.parse(page.shownText()).text;
            let lit = null;
            const rows = entries.map((entry) => {
                const row = document.createElement('div');
                row.className = 'item';
                const mini = document.createElement('canvas');
                drawMiniature(mini, model.parse(entry.text), cat, page.tokens);
                const name = document.createElement('span');
                name.textContent = entry.name;
                row.append(mini, name);
                if (!gatesTab && model.parse(entry.text).text === shown && !lit) {
                    row.classList.add('lit');
                    lit = row;
                }
                row.addEventListener('click', () => choose(entry));
                row.addEventListener('dblclick', () => toggle(false));
                return row;
            });
            if (rows.length === 0 && (gatesTab ? ui.gateCategory === 'My gates' : true)) {
                const empty = document.createElement('div');
                empty.className = 'empty';
                empty.textContent = gatesTab ? EMPTY_GATES : EMPTY_PATTERNS;
                rows.push(empty);
            }
            list.replaceChildren(...rows);
            if (lit) lit.scrollIntoView({ block: 'nearest' });
        },
    };
}
