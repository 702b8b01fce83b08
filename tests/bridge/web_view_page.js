// Speaks the web view's page-side contract directly, as any page would.
const backend = window.__JUCE__.backend;
let nextId = 0;
const pending = new Map();
backend.addEventListener('__juce__complete', ({ promiseId, result }) => {
  const resolve = pending.get(promiseId);
  pending.delete(promiseId);
  resolve(typeof result === 'string' && result.startsWith('json:') ? JSON.parse(result.slice(5)) : result);
});
function invoke(name, ...args) {
  const resultId = nextId++;
  return new Promise((resolve) => {
    pending.set(resultId, resolve);
    backend.emitEvent('__juce__invoke', { name, params: ['json:' + JSON.stringify(args)], resultId });
  });
}
const unpack = (v) => (typeof v === 'string' && v.startsWith('json:') ? JSON.parse(v.slice(5)) : v);

let report = { functions: window.__JUCE__.initialisationData.__juce__functions.length };
const ready = (extra) => { Object.assign(report, extra); return invoke('ready', report); };

async function main() {
  const hello = await invoke('hello');
  await ready({ hello: true, version: hello.version, slots: hello.state.slots.length, mix: hello.state.mix });
  backend.addEventListener('state', (value) => { ready({ mix: unpack(value).mix }); });

  // 1 000 calls in one frame; answers must come back complete and in order.
  const answered = [];
  const calls = [];
  for (let i = 0; i < 1000; ++i)
    calls.push(invoke('log', 'burst ' + i).then(() => answered.push(i)));
  await Promise.all(calls);
  const inOrder = answered.every((v, i) => v === i) ? answered.length : -1;

  // The round trip of one call, page to plug-in to page.
  const times = [];
  for (let i = 0; i < 200; ++i) {
    const t = performance.now();
    await invoke('showLayer', 0);
    times.push(performance.now() - t);
  }
  times.sort((a, b) => a - b);
  document.getElementById('status').textContent = 'done';
  await ready({ burst: inOrder, roundTripMedianMs: times[100], roundTripP90Ms: times[180] });

  // No other page may load in the view: these go nowhere and this page stays.
  window.open('https://example.invalid/', '_blank');
  location.href = 'http://127.0.0.1:9/';
  setTimeout(() => ready({ stayed: location.href }), 300);
}
main().catch((e) => invoke('log', 'page error: ' + e));
