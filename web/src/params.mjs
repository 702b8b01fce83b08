// The host parameters the page sets, as the processor states them: hello's "params" in the
// plug-in (read off its parameter tree), the catalog's table in a plain browser (the same
// table the processor builds its parameters from). Each fact: {id, page, name, type, min,
// max, interval, skew, default, label, choices}.

/** The facts by the page's name for each parameter; parameters the page never sets are left out. */
export function paramsByPage(list) {
    return Object.fromEntries(list.filter((p) => p.page).map((p) => [p.page, p]));
}

/** Every page parameter at its default, as the state record carries it (toggles as booleans). */
export function defaultValues(list) {
    return Object.fromEntries(list.filter((p) => p.page).map((p) => [p.page, p.type === 'toggle' ? p.default > 0.5 : p.default]));
}

/** A knob's travel and value steps for a real parameter: {min, max, skew, def, step}. */
export function knobRange(p) {
    return { min: p.min, max: p.max, skew: p.skew, def: p.default, step: p.interval };
}
