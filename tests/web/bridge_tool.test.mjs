// vantrel-bridge as a script or a browser test drives it: one JSON object a line in,
// events then a result out. VANTREL_BRIDGE_TOOL names the built tool.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import readline from 'node:readline';

const tool = process.env.VANTREL_BRIDGE_TOOL;

// One running tool; send() answers every line up to and including the result or error.
function start(home, args = []) {
    const child = spawn(tool, args, { env: { ...process.env, HOME: home }, stdio: ['pipe', 'pipe', 'inherit'] });
    const lines = readline.createInterface({ input: child.stdout });
    const queue = [];
    let waiting = null;
    lines.on('line', (line) => {
        queue.push(JSON.parse(line));
        if (waiting) waiting();
    });
    async function next() {
        while (queue.length === 0) await new Promise((r) => (waiting = r));
        return queue.shift();
    }
    return {
        async send(line) {
            child.stdin.write((typeof line === 'string' ? line : JSON.stringify(line)) + '\n');
            const events = [];
            for (;;) {
                const answer = await next();
                if ('event' in answer) events.push(answer);
                else return { events, answer };
            }
        },
        close() {
            child.stdin.end();
            return new Promise((r) => child.on('exit', r));
        },
    };
}

function withHome(body) {
    return async () => {
        const home = mkdtempSync(path.join(tmpdir(), 'vantrel-bridge-'));
        try {
            await body(home);
        } finally {
            rmSync(home, { recursive: true, force: true });
        }
    };
}

test('answers every line, keeps going after bad ones, ends with its input', { skip: !tool }, withHome(async (home) => {
    const bridge = start(home);
    assert.match((await bridge.send('not json')).answer.error, /JSON/);
    assert.ok((await bridge.send('[1,2]')).answer.error);
    assert.match((await bridge.send({ call: 'launchRockets' })).answer.error, /unknown/);
    assert.ok((await bridge.send({ tick: 'many' })).answer.error);

    const before = await bridge.send({ call: 'setSlot', args: [1, 1] });
    assert.deepEqual(before, { events: [], answer: { result: true } }, 'nothing is pushed before hello');
    const hello = (await bridge.send({ call: 'hello' })).answer.result;
    assert.equal(hello.state.slot, 1);
    assert.equal(hello.state.slots.length, 12);

    const change = await bridge.send({ call: 'setParam', args: ['mix', 0.25, 3] });
    assert.deepEqual(change.events.map((e) => e.event), ['state']);
    assert.equal(change.events[0].value.mix, 0.3, 'mix is rounded to one decimal');
    assert.equal(change.events[0].value.seq, 3);
    assert.deepEqual(change.answer, { result: true });

    const name = 'Café ☕ 节拍';
    const saved = (await bridge.send({ call: 'library', args: ['save', 'patterns', name, '1bar|0+8:half:tape', ''] })).answer.result;
    assert.equal(saved.ok, true);
    assert.equal(saved.library.patterns[0].name, name, 'non-ASCII text crosses intact');
    await bridge.close();
}));

test('lines nested far past the limit are refused and the tool goes on', { skip: !tool }, withHome(async (home) => {
    const bridge = start(home);
    const deep = (depth) => '['.repeat(depth) + ']'.repeat(depth);
    assert.match((await bridge.send(deep(100000))).answer.error, /JSON/);
    assert.match((await bridge.send(`{"call":"ready","args":[${deep(100000)}]}`)).answer.error, /JSON/);
    // Within the limit (64 levels, the line's own object and argument list included) a call goes through.
    const near = await bridge.send(`{"call":"ready","args":[${deep(62)}]}`);
    assert.deepEqual(near.answer, { result: true });
    assert.equal((await bridge.send({ call: 'hello' })).answer.result.state.slots.length, 12);
    await bridge.close();
}));

test('play reports run while the transport plays and stop once it stops', { skip: !tool }, withHome(async (home) => {
    const bridge = start(home);
    await bridge.send({ call: 'hello' });
    assert.deepEqual((await bridge.send({ play: 20, bpm: 128 })).answer, { result: true });
    const playing = (await bridge.send({ tick: 1 })).events.filter((e) => e.event === 'play');
    assert.equal(playing.length, 1);
    assert.equal(playing[0].value.running, true);
    assert.equal(playing[0].value.bpm, 128);
    assert.ok(playing[0].value.pos > 0);

    await bridge.send({ stop: 4 });
    const stopped = (await bridge.send({ tick: 1 })).events.filter((e) => e.event === 'play');
    assert.equal(stopped.at(-1).value.running, false);
    await bridge.close();
}));

test('a save in one instance reaches the other within 30 ticks', { skip: !tool }, withHome(async (home) => {
    const first = start(home);
    const second = start(home);
    await first.send({ call: 'hello' });
    await second.send({ call: 'hello' });
    await first.send({ call: 'library', args: ['save', 'gates', 'Chop', '1bar|0+4:mute:gate16', ''] });
    const pushed = (await second.send({ tick: 30 })).events.filter((e) => e.event === 'library');
    assert.equal(pushed.length, 1);
    assert.deepEqual(pushed[0].value.gates, [{ name: 'Chop', text: '1bar|0+4:mute:gate16' }]);
    await Promise.all([first.close(), second.close()]);
}));

// The standalone app's transport, as the app's page drives it through "app".
const appEvents = (answer) => answer.events.filter((e) => e.event === 'app').map((e) => e.value);
const playEvents = (answer) => answer.events.filter((e) => e.event === 'play').map((e) => e.value);

test('the app transport plays, stops, picks its source and tempo, and pushes only changes', { skip: !tool }, withHome(async (home) => {
    const bridge = start(home, ['--app']);
    const hello = (await bridge.send({ call: 'hello' })).answer.result;
    assert.equal(hello.app, true);
    assert.deepEqual(hello.appState, { playing: false, source: 'loop', tempo: 120, input: false, device: '' });
    assert.deepEqual(appEvents(await bridge.send({ tick: 30 })), [], 'the hello state is not pushed again');

    const play = await bridge.send({ call: 'app', args: ['play', true] });
    assert.deepEqual(play.answer, { result: true });
    assert.deepEqual(appEvents(play), [{ ...hello.appState, playing: true }]);
    assert.deepEqual(appEvents(await bridge.send({ call: 'app', args: ['play', true] })), [], 'no change, no push');
    assert.deepEqual(appEvents(await bridge.send({ call: 'app', args: ['tempo', 97.46] })).map((s) => s.tempo), [97.5]);

    // The app's own audio now plays the pattern at the app's tempo.
    await bridge.send({ run: 40 });
    const running = playEvents(await bridge.send({ tick: 1 }));
    assert.equal(running.at(-1).running, true);
    assert.equal(running.at(-1).bpm, 97.5);
    assert.ok(running.at(-1).pos > 0);

    // Requests the app cannot take change nothing and push nothing.
    for (const args of [['source', 'input'], ['source', 'sideways'], ['tempo', 'fast'], ['rewind', 1], []]) {
        const answer = await bridge.send({ call: 'app', args });
        assert.deepEqual([answer.answer, appEvents(answer)], [{ result: true }, []], JSON.stringify(args));
    }
    assert.deepEqual(appEvents(await bridge.send({ call: 'app', args: ['tempo', 1000] })).map((s) => s.tempo), [300]);

    // "play" without a value toggles: this one stops, and the play report follows.
    assert.deepEqual(appEvents(await bridge.send({ call: 'app', args: ['play'] })).map((s) => s.playing), [false]);
    await bridge.send({ run: 10 });
    assert.equal(playEvents(await bridge.send({ tick: 10 })).at(-1).running, false);
    assert.deepEqual(appEvents(await bridge.send({ tick: 60 })), []);
    await bridge.close();
}));

test('the app listens to the live input only where its device has one', { skip: !tool }, withHome(async (home) => {
    const bridge = start(home, ['--app-input']);
    assert.equal((await bridge.send({ call: 'hello' })).answer.result.appState.input, true);
    assert.deepEqual(appEvents(await bridge.send({ call: 'app', args: ['source', 'input'] })).map((s) => s.source), ['input']);
    assert.deepEqual(appEvents(await bridge.send({ call: 'app', args: ['source', 'loop'] })).map((s) => s.source), ['loop']);
    await bridge.close();
}));

test('in the plug-in there is no app: "app" does nothing and nothing is pushed', { skip: !tool }, withHome(async (home) => {
    const bridge = start(home);
    const hello = (await bridge.send({ call: 'hello' })).answer.result;
    assert.equal(hello.app, false);
    assert.equal(hello.appState, null);
    for (const args of [['play', true], ['tempo', 90], ['source', 'input']]) {
        const answer = await bridge.send({ call: 'app', args });
        assert.deepEqual([answer.answer, answer.events], [{ result: true }, []], JSON.stringify(args));
    }
    await bridge.send({ stop: 20 });
    const later = await bridge.send({ tick: 60 });
    assert.deepEqual(appEvents(later), []);
    assert.ok(playEvents(later).every((p) => !p.running), 'the plug-in\'s transport did not start');
    assert.match((await bridge.send({ run: 1 })).answer.error, /--app/);
    await bridge.close();
}));
