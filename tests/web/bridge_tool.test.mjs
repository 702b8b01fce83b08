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
function start(home) {
    const child = spawn(tool, [], { env: { ...process.env, HOME: home }, stdio: ['pipe', 'pipe', 'inherit'] });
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
