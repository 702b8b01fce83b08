// The page until the full editor page replaces it: connects to the plug-in, shows
// the playing pattern's text and reports what it shows.
import { backend, connect } from './bridge.mjs';

const juce = backend();
const status = document.getElementById('status');
const pattern = document.getElementById('pattern');

async function main() {
    if (!juce) {
        status.textContent = 'Open this page in the plug-in.';
        return;
    }
    const bridge = connect(juce);
    let state = null;
    const show = () => {
        const text = state.slots[state.slot] || '';
        status.textContent = 'Pattern ' + (state.slot + 1);
        pattern.textContent = text;
        bridge.invoke('ready', {
            slot: state.slot,
            text,
            layer: 0,
            layers: text.split(';').length,
            category: '',
            name: '',
            width: window.innerWidth,
            height: window.innerHeight,
            scale: hello.scale,
        });
    };
    window.addEventListener('error', (e) => bridge.invoke('log', `${e.message} ${e.filename}:${e.lineno}`));
    window.addEventListener('unhandledrejection', (e) => bridge.invoke('log', String(e.reason && e.reason.stack || e.reason)));
    const hello = await bridge.invoke('hello');
    state = hello.state;
    bridge.on('state', (next) => {
        state = next;
        show();
    });
    show();
}

main();
