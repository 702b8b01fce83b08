// The standalone app's own transport, in the app bar over the header: play and stop,
// the source (the drum loop or the audio input) and the tempo. Only the app answers
// hello with "app" true; in the plug-in the bar stays hidden and sends nothing.
//
// The app's state ("playing", "source", "tempo", "input", "device") comes with hello
// and then with every "app" event; the bar shows what the app last said, so a request
// the app refuses (the input on a device without one) shows as refused.

export const MIN_TEMPO = 30;
export const MAX_TEMPO = 300;

/** The tempo a typed text asks for, clamped and rounded to 0.1; null when it is no number. */
export function tempoFromText(text) {
    const value = Number(String(text).trim().replace(',', '.'));
    if (String(text).trim() === '' || !Number.isFinite(value)) return null;
    return Math.round(Math.min(MAX_TEMPO, Math.max(MIN_TEMPO, value)) * 10) / 10;
}

function el(tag, props = {}, children = []) {
    const node = Object.assign(document.createElement(tag), props);
    for (const child of children) node.append(child);
    return node;
}

/**
 * Fills `bar` and shows it when `hello.app` is true; returns null (the bar left
 * hidden and empty) otherwise. `bridge` is the page's bridge (invoke, on).
 */
export function createAppBar(bar, bridge, hello) {
    if (!bar || !hello || hello.app !== true) return null;
    let state = { playing: false, source: 'loop', tempo: 120, input: false, device: '', ...(hello.appState || {}) };

    const play = el('button', { className: 'app-play', type: 'button' });
    const loop = el('button', { type: 'button', textContent: 'Loop', title: 'Play the built-in drum loop through the pattern' });
    loop.dataset.source = 'loop';
    const input = el('button', { type: 'button', textContent: 'Input' });
    input.dataset.source = 'input';
    const tempo = el('input', { className: 'app-tempo-value', type: 'text', inputMode: 'decimal', spellcheck: false, title: 'The app\'s tempo: type it, or use the arrow keys or the wheel' });
    const device = el('span', { className: 'app-device' });
    bar.replaceChildren(
        play,
        el('div', { className: 'segments app-source' }, [loop, input]),
        el('label', { className: 'app-tempo' }, [el('span', { className: 'caption', textContent: 'Tempo' }), tempo, el('span', { className: 'caption', textContent: 'BPM' })]),
        device,
    );

    const send = (command, value) => bridge.invoke('app', command, value);
    const setTempo = (value) => {
        if (value === null) return show();
        tempo.value = String(value);
        if (value !== state.tempo) send('tempo', value);
    };

    function show() {
        play.textContent = state.playing ? '■ Stop' : '▶ Play';
        play.classList.toggle('on', state.playing);
        play.title = state.playing ? 'Stop' : 'Play the pattern at the app\'s tempo';
        loop.classList.toggle('on', state.source === 'loop');
        input.classList.toggle('on', state.source === 'input');
        input.disabled = !state.input;
        input.title = state.input ? 'Play the audio input through the pattern' : 'The audio device has no input';
        if (document.activeElement !== tempo) tempo.value = String(state.tempo);
        device.textContent = state.device ? state.device : 'No audio device: playing silently';
    }

    play.addEventListener('click', () => send('play', !state.playing));
    for (const button of [loop, input]) button.addEventListener('click', () => send('source', button.dataset.source));
    tempo.addEventListener('change', () => setTempo(tempoFromText(tempo.value)));
    tempo.addEventListener('keydown', (e) => {
        if (e.key === 'Enter') tempo.blur();
        else if (e.key === 'Escape') {
            tempo.value = String(state.tempo);
            tempo.blur();
        } else if (e.key === 'ArrowUp' || e.key === 'ArrowDown') {
            e.preventDefault();
            const step = (e.shiftKey ? 0.1 : 1) * (e.key === 'ArrowUp' ? 1 : -1);
            setTempo(tempoFromText((tempoFromText(tempo.value) ?? state.tempo) + step));
        }
    });
    tempo.addEventListener('blur', () => show());
    tempo.addEventListener('wheel', (e) => {
        e.preventDefault();
        setTempo(tempoFromText(state.tempo + (e.deltaY < 0 ? 1 : -1)));
    }, { passive: false });

    bridge.on('app', (next) => {
        if (next && typeof next === 'object') state = { ...state, ...next };
        show();
    });
    show();
    bar.hidden = false;
    return { show: () => state };
}
