// The page's side of the bridge to the plug-in.
//
// The plug-in provides `window.__JUCE__.backend` (emitEvent, addEventListener,
// removeEventListener). A native call is the event "__juce__invoke" with
// {name, params, resultId}; the answer comes back as "__juce__complete" with
// {promiseId, result}. Every value crossing is packed: "json:" followed by
// ASCII-only JSON, because non-ASCII text can be mangled on its way through a web
// view. The plug-in packs exactly the same way.

const PREFIX = 'json:';

function hex4(unit) {
    return '\\u' + unit.toString(16).padStart(4, '0');
}

function packString(text) {
    let out = '"';
    for (let i = 0; i < text.length; ++i) {
        const unit = text.charCodeAt(i); // UTF-16 units: characters beyond the basic plane give two
        if (unit === 0x22) out += '\\"';
        else if (unit === 0x5c) out += '\\\\';
        else if (unit < 0x20 || unit >= 0x7f) out += hex4(unit);
        else out += text[i];
    }
    return out + '"';
}

/** A number with at most 15 decimal places and no trailing zeros; null when not finite. */
export function packNumber(value) {
    if (!Number.isFinite(value)) return 'null';
    if (Math.abs(value) >= 1e21) return String(value);
    let text = value.toFixed(15).replace(/0+$/, '').replace(/\.$/, '');
    return text === '-0' ? '0' : text;
}

function write(value) {
    if (value === null || value === undefined) return 'null';
    switch (typeof value) {
        case 'boolean':
            return value ? 'true' : 'false';
        case 'number':
            return packNumber(value);
        case 'string':
            return packString(value);
        case 'object':
            if (Array.isArray(value)) return '[' + value.map((v) => (typeof v === 'function' ? 'null' : write(v))).join(',') + ']';
            return (
                '{' +
                Object.keys(value)
                    .filter((k) => value[k] !== undefined && typeof value[k] !== 'function')
                    .map((k) => packString(k) + ':' + write(value[k]))
                    .join(',') +
                '}'
            );
        default:
            return 'null';
    }
}

/** "json:" followed by the value as one line of ASCII-only JSON. */
export function pack(value) {
    return PREFIX + write(value);
}

/** The value a packed string carries; anything else passes through unchanged. */
export function unpack(value) {
    if (typeof value !== 'string' || !value.startsWith(PREFIX)) return value;
    try {
        return JSON.parse(value.slice(PREFIX.length));
    } catch {
        return value;
    }
}

/** The plug-in's backend, or null when the page runs outside the plug-in. */
export function backend(scope = globalThis) {
    return scope.__JUCE__ && scope.__JUCE__.backend ? scope.__JUCE__.backend : null;
}

/**
 * Native calls and events over a backend. `invoke(name, ...args)` answers a promise
 * of the unpacked result; `on(event, listener)` hands the listener unpacked values
 * and answers a function that removes it.
 */
export function connect(juceBackend) {
    let nextId = 0;
    const pending = new Map();
    juceBackend.addEventListener('__juce__complete', ({ promiseId, result }) => {
        const resolve = pending.get(promiseId);
        if (resolve) {
            pending.delete(promiseId);
            resolve(unpack(result));
        }
    });
    return {
        invoke(name, ...args) {
            const resultId = nextId++;
            return new Promise((resolve) => {
                pending.set(resultId, resolve);
                juceBackend.emitEvent('__juce__invoke', { name, params: [pack(args)], resultId });
            });
        },
        on(event, listener) {
            const token = juceBackend.addEventListener(event, (value) => listener(unpack(value)));
            return () => juceBackend.removeEventListener(token);
        },
    };
}
