// The tool tiles and the chosen tool's variants: what a drag in the time lane draws.

export function createTools(page) {
    const { cat } = page;
    const toolModes = cat.modes.filter((m) => m.tool);
    for (const m of cat.modes) page.tool.variants[m.id] = m.defaultVariant;
    page.tool.mode = toolModes.length ? toolModes[0].id : 'repeat';
    const tiles = document.getElementById('tools');
    const options = document.getElementById('options');
    const what = document.getElementById('what');

    const pick = (id) => {
        page.tool.mode = id;
        page.render();
    };
    tiles.replaceChildren(
        ...toolModes.map((m) => {
            const b = document.createElement('button');
            b.textContent = m.label;
            b.dataset.mode = m.id;
            b.title = m.help || '';
            b.style.setProperty('--tile', `var(--m-${m.id}, var(--fg))`);
            b.addEventListener('click', () => pick(m.id));
            return b;
        }),
    );

    return {
        render() {
            // The lane in focus decides which mode a drag draws there.
            const laneMode = page.ui.focus === 1 ? 'mute' : page.ui.focus === 2 ? 'filter' : page.tool.mode;
            const mode = cat.modes.find((m) => m.id === laneMode);
            for (const b of tiles.children) b.classList.toggle('on', b.dataset.mode === page.tool.mode && page.ui.focus === 0);
            what.textContent = mode ? mode.label : '';
            options.replaceChildren(
                ...(mode ? mode.variants : []).slice(0, 14).map((v, i) => {
                    const b = document.createElement('button');
                    b.textContent = v.label;
                    b.classList.toggle('on', page.tool.variants[laneMode] === i);
                    b.addEventListener('click', () => {
                        page.tool.variants[laneMode] = i;
                        page.render();
                    });
                    return b;
                }),
            );
        },
    };
}
