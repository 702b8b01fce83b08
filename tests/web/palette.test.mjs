// The editors' colours are written in a few places: the style sheet's tokens (the page), the
// native palette and mode table, and the web view's background shown before the page paints.
// Each copy is read here as text and held against the style sheet's tokens.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { DRAWN_VOLUME, FILTER_GROUPS, MODE_TOKENS, TOKEN_NAMES, VOLUME_GROUPS } from '../../web/src/colours.mjs';

const root = new URL('../../', import.meta.url);
const read = (path) => readFileSync(new URL(path, root), 'utf8');
const hex = (argb) => '#' + argb.toLowerCase().slice(-6);

/** The `--name: #rrggbb` declarations of the style sheet's :root rule. */
function cssTokens() {
    const rule = /:root\s*\{([^}]*)\}/.exec(read('web/app.css'))[1];
    const tokens = {};
    for (const [, name, value] of rule.matchAll(/--([\w-]+)\s*:\s*(#[0-9a-fA-F]{6})\s*;/g)) tokens[name] = value.toLowerCase();
    return tokens;
}

/** The native palette by field name, and the native mode colours by mode id. */
function nativeColours() {
    const header = read('src/editor/native/ZovuvozPalette.h');
    const fields = [.../struct Palette\s*\{([^}]*)\}/.exec(header)[1].matchAll(/juce::Colour\s+(\w+)\s*;/g)].map((m) => m[1]);
    const source = read('src/editor/native/ZovuvozPalette.cpp');
    const table = /Palette colours\{([^}]*)\}/.exec(source)[1];
    const values = [...table.matchAll(/0x([0-9a-fA-F]{8})/g)].map((m) => hex(m[1]));
    assert.equal(values.length, fields.length, 'one native palette value per field');
    const palette = Object.fromEntries(fields.map((f, i) => [f, values[i]]));

    const modeNames = [];
    const enumBody = /enum Mode[^{]*\{([^}]*)\}/.exec(read('src/ui/model/Pattern.h'))[1];
    for (const [, name, index] of enumBody.matchAll(/mode(\w+)\s*=\s*(\d+)/g)) if (name !== 'Count') modeNames[Number(index)] = name.toLowerCase();
    const argb = /argb\{([^}]*)\}/.exec(source)[1].split(',').map((v) => v.trim());
    assert.equal(argb.length, modeNames.length, 'one native mode colour per mode');
    const modes = {};
    argb.forEach((v, i) => {
        if (i > 0) modes[modeNames[i]] = hex(v);
    });
    return { palette, modes };
}

test('the native palette and mode colours are the style sheet tokens', () => {
    const css = cssTokens();
    for (const name of TOKEN_NAMES) assert.match(css[name] ?? '', /^#[0-9a-f]{6}$/, `--${name} in app.css`);
    for (const mode of MODE_TOKENS) assert.match(css['m-' + mode] ?? '', /^#[0-9a-f]{6}$/, `--m-${mode} in app.css`);

    const { palette, modes } = nativeColours();
    const nativeName = { good: 'green' };
    for (const name of TOKEN_NAMES) assert.equal(palette[nativeName[name] ?? name], css[name], `palette ${name}`);
    // The native editor draws drawn blocks in their lane's colour; the page draws a drawn
    // volume block in its own lighter colour (checked below) and a drawn filter in its shape's.
    const lane = { drawn: 'mute', filterdrawn: 'filter' };
    for (const [mode, colour] of Object.entries(modes)) assert.equal(colour, css['m-' + (lane[mode] ?? mode)], `mode ${mode}`);
});

test('the web view paints the page background before the page does', () => {
    const css = cssTokens();
    assert.equal(hex(/kBackground\s*=\s*0x([0-9a-fA-F]{8})/.exec(read('src/editor/web/WebEditor.h'))[1]), css.bg);
    assert.equal(hex(/backgroundRgb\s*=\s*0x([0-9a-fA-F]{6})/.exec(read('src/editor/web/WebViewProcess.h'))[1]), css.bg);
});

test('no page script writes a palette colour of its own', () => {
    const css = cssTokens();
    const owned = new Map();
    for (const [name, value] of Object.entries(css)) owned.set(value, '--' + name + ' in app.css');
    for (const [group, value] of Object.entries({ ...VOLUME_GROUPS, ...FILTER_GROUPS, drawn: DRAWN_VOLUME }))
        if (!owned.has(value)) owned.set(value, group + ' in colours.mjs');
    const copies = [];
    for (const file of readdirSync(new URL('web/src/', root))) {
        if (!file.endsWith('.mjs') || file === 'colours.mjs') continue;
        for (const [literal] of read('web/src/' + file).matchAll(/#[0-9a-fA-F]{6}\b/g))
            if (owned.has(literal.toLowerCase())) copies.push(`${file}: ${literal} is ${owned.get(literal.toLowerCase())}`);
    }
    assert.deepEqual(copies, []);
});
