// Checks that the WebAssembly model answers exactly as the native one does.
//
//   node model_smoke.mjs MODEL_JS NATIVE_TOOL TEXTS_FILE [CALLS_FILE]
//
// Every line of TEXTS_FILE is one text (an empty line is the empty text; lines starting
// with "#" are comments). Each text goes through `parse` and `parseSnippet` on both sides,
// and the two catalogs are compared too. Every line of CALLS_FILE is one call of an
// operation, its name and arguments separated by TABs as the native tool's batch mode
// reads them; the web side gets the numeric arguments as numbers. Exits 1 on any difference.
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';

const [modelJs, tool, textsFile, callsFile] = process.argv.slice(2);
if (!modelJs || !tool || !textsFile) {
    console.error('usage: node model_smoke.mjs MODEL_JS NATIVE_TOOL TEXTS_FILE');
    process.exit(2);
}

const texts = readFileSync(textsFile, 'utf8')
    .replace(/\n$/, '')
    .split('\n')
    .filter((line) => !line.startsWith('#'));

const calls = [['catalog']];
for (const text of texts) {
    calls.push(['parse', text], ['parseSnippet', text]);
}

// Argument kinds of the operations: t text, n number, b flag.
const kinds = {
    erase: 'tnnn', paint: 'tnntn', paintCustom: 'tnnt', slice: 'tnn', resize: 'tnnn', lift: 'tnnn',
    stamp: 'ttn', setLength: 'tt', setVariant: 'tnn', setChance: 'tnn', setWet: 'tnn', setRefresh: 'tnn',
    setSpeed: 'tnnb', setCurve: 'tnt', setDrawn: 'tnt', customFrom: 'tnnt', curveFrom: 'tnnt',
    drawnFrom: 'nnt', filterDrawnFrom: 'nnt', fitDrawn: 'tnn', dice: 'ttn', vary: 'ttn', glyph: 'tnnn', blockGlyph: 'tnn',
    timeline: 'tn', shapeOf: 'tn', setShape: 'tnnnt', movePoints: 'tttnn', addPoint: 'ttnn', deletePoints: 'tt',
    bendLine: 'tnn', setSpan: 'ttnnn', setCurveOption: 'tttn', bakeRepeats: 'ttnt', curveJson: 'tn',
};
if (callsFile) {
    for (const line of readFileSync(callsFile, 'utf8').split('\n')) {
        if (line === '' || line.startsWith('#')) continue;
        calls.push(line.split('\t'));
    }
}
const webArgs = (name, args) =>
    args.map((a, i) => {
        const kind = (kinds[name] ?? '')[i];
        return kind === 'n' ? Number(a) : kind === 'b' ? a === 'true' || a === '1' : a;
    });

// One native process answers every call, one line each.
const input = calls.map((call) => call.join('\t')).join('\n') + '\n';
const native = execFileSync(tool, ['--batch'], { input, encoding: 'utf8', maxBuffer: 64 << 20 })
    .replace(/\n$/, '')
    .split('\n');
if (native.length !== calls.length) {
    console.error(`native tool gave ${native.length} answers for ${calls.length} calls`);
    process.exit(1);
}

const require = createRequire(import.meta.url);
const DezozedOzore = require(path.resolve(modelJs));
const model = await DezozedOzore();

let failures = 0;
calls.forEach(([name, ...args], i) => {
    const web = model[name](...webArgs(name, args));
    if (web !== native[i]) {
        failures++;
        console.error(`DIFFERENT ${name}(${JSON.stringify(args[0] ?? '')})`);
        console.error(`  native: ${native[i].slice(0, 400)}`);
        console.error(`  wasm:   ${web.slice(0, 400)}`);
    }
});

// The catalog must be a JSON document, not just equal bytes.
JSON.parse(native[0]);

if (failures) {
    console.error(`model smoke test: ${failures} of ${calls.length} answers differ`);
    process.exit(1);
}
console.log(`model smoke test: ${calls.length} answers equal (${texts.length} texts, the catalog and the operations)`);
