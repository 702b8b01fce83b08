// The page's state in named slices. A module reads a slice with `get`, changes it with
// `update` (fields to merge, or a function of the old value) and hears of its changes with
// `subscribe`; a change that leaves every field as it was tells nobody.

/** True when the two values hold the same fields with the same values (one level deep). */
function sameFields(a, b) {
    if (Object.is(a, b)) return true;
    if (!a || !b || typeof a !== 'object' || typeof b !== 'object') return false;
    const keys = Object.keys(a);
    return keys.length === Object.keys(b).length && keys.every((k) => Object.hasOwn(b, k) && Object.is(a[k], b[k]));
}

/** A store holding `slices` ({name: first value}); a slice not named there is an error. */
export function createStore(slices) {
    const values = new Map(Object.entries(slices));
    const listeners = new Map([...values.keys()].map((name) => [name, new Set()]));
    const known = (slice) => {
        if (!values.has(slice)) throw new Error(`the page's store has no slice "${slice}"`);
    };

    return {
        get(slice) {
            known(slice);
            return values.get(slice);
        },
        /** Changes a slice; true when it changed, after every listener of the slice has heard. */
        update(slice, change) {
            known(slice);
            const old = values.get(slice);
            const next = typeof change === 'function' ? change(old) : { ...old, ...change };
            if (sameFields(old, next)) return false;
            values.set(slice, next);
            for (const listener of [...listeners.get(slice)]) listener(next, old);
            return true;
        },
        /** Calls `listener(value, old)` after each change of the slice; returns the call that stops it. */
        subscribe(slice, listener) {
            known(slice);
            listeners.get(slice).add(listener);
            return () => listeners.get(slice).delete(listener);
        },
    };
}
