// The chain bar: the chain text's steps ("slot x bars", slot 0 a Dry step) as buttons.
import { showMenu } from './menu.mjs';

export const MAX_CHAIN = 16;
export const CHAIN_BARS = [1, 2, 3, 4, 6, 8, 12, 16];

export function parseChain(text) {
    return text
        .split(',')
        .map((step) => step.split('x').map(Number))
        .filter(([slot, bars]) => Number.isInteger(slot) && slot >= 0 && slot <= 12 && bars > 0)
        .map(([slot, bars]) => ({ slot, bars }));
}

export const chainText = (steps) => steps.map((s) => `${s.slot}x${s.bars}`).join(',');

export function createChain(page) {
    const bar = document.getElementById('chainbar');
    const stepsEl = document.getElementById('chainSteps');
    const add = document.getElementById('chainAdd');
    const steps = () => parseChain(page.S().chain);
    const save = (list) => page.backend.setChain(chainText(list));

    document.getElementById('chainOn').addEventListener('click', () => page.backend.setParam('chainOn', !page.S().chainOn));
    add.addEventListener('click', () => {
        const list = steps();
        if (list.length >= MAX_CHAIN) return;
        const last = list[list.length - 1] || { slot: 0, bars: 1 };
        list.push({ slot: (last.slot % 12) + 1, bars: last.bars });
        save(list);
    });

    function stepMenu(button, i) {
        const list = steps();
        const step = list[i];
        const pick = (change) => () => {
            change(list);
            save(list);
        };
        // The patterns and bar counts as compact grids, so the whole menu shows at the smallest window.
        const patterns = [{ label: 'Dry', title: 'Dry: the input plays untouched', on: step.slot === 0, action: pick((l) => (l[i].slot = 0)) }];
        for (let s = 1; s <= 12; ++s) patterns.push({ label: String(s), title: 'Pattern ' + s, on: step.slot === s, action: pick((l) => (l[i].slot = s)) });
        const bars = CHAIN_BARS.map((n) => ({ label: String(n), title: n + (n === 1 ? ' bar' : ' bars'), on: step.bars === n, action: pick((l) => (l[i].bars = n)) }));
        const items = [{ caption: 'Pattern', columns: 7, items: patterns }, { caption: 'Bars', columns: 8, items: bars }, '-'];
        items.push({ label: 'Move left', disabled: i === 0, action: pick((l) => l.splice(i - 1, 0, l.splice(i, 1)[0])) });
        items.push({ label: 'Move right', disabled: i === list.length - 1, action: pick((l) => l.splice(i + 1, 0, l.splice(i, 1)[0])) });
        if (list.length > 1) items.push({ label: 'Remove', action: pick((l) => l.splice(i, 1)) });
        showMenu(button, items, page.stageScale());
    }

    return {
        render() {
            const S = page.S();
            const list = steps();
            document.getElementById('chainOn').classList.toggle('on', S.chainOn);
            stepsEl.replaceChildren(
                ...list.map((step, i) => {
                    const b = document.createElement('button');
                    b.textContent = `${step.slot === 0 ? 'Dry' : step.slot} × ${step.bars}`;
                    b.classList.toggle('lit', S.chainOn && S.chainStep === i);
                    b.addEventListener('click', () => stepMenu(b, i));
                    return b;
                }),
            );
            add.disabled = list.length >= MAX_CHAIN;
            document.getElementById('chainButton').classList.toggle('on', !bar.hidden || S.chainOn);
        },
        open: () => !bar.hidden,
        toggle(show = bar.hidden) {
            bar.hidden = !show;
            page.render();
        },
    };
}
