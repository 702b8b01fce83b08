// The two backends the page talks to, with the same operations: `nativeBackend` in the
// plug-in (the processor owns everything; the page keeps a mirror) and the browser
// backend (state, undo and library kept in the page) for a preview in a plain browser.

import { defaultValues } from './params.mjs';

export const LIBRARY_KINDS = ['patterns', 'blocks', 'blockcats', 'gates', 'curves', 'rhythms'];
const UNDO_DEPTH = 200;
const MAX_NAME = 40;

const cleanLibraryName = (text) => String(text).trim().slice(0, MAX_NAME).trim();

/**
 * A library list after a save or a remove, kept as the plug-in's library keeps it: one
 * entry a name (ignoring case), sorted by name with numbers compared as numbers.
 */
function editedList(list, action, name, text, category) {
    const rest = list.filter((entry) => entry.name.toLowerCase() !== name.toLowerCase());
    if (action === 'save') rest.push(category ? { name, text, category } : { name, text });
    return rest.sort((a, b) => a.name.localeCompare(b.name, undefined, { numeric: true, sensitivity: 'base' }));
}

/** Every slot text normalised through the model's parse. */
function normalised(state, model) {
    return { ...state, slots: state.slots.map((text) => model.parse(text).text) };
}

/** Listeners and the parts both backends share. */
function base(model, state) {
    const listeners = [];
    const self = {
        S: normalised(state, model),
        onChange(listener) {
            listeners.push(listener);
        },
        emit() {
            for (const listener of listeners) listener(self.S);
        },
        adopt(next) {
            self.S = normalised(next, model);
            self.emit();
        },
    };
    return self;
}

/**
 * The plug-in's backend over a connected bridge. A change is applied to the mirror at
 * once and sent with a change number one higher than the last; a "state" older than the
 * last change sent is dropped, so it never undoes newer edits on the page.
 */
export function nativeBackend(bridge, hello, model, frame = (f) => requestAnimationFrame(f)) {
    const self = base(model, hello.state);
    let sent = 0;
    let audition = null; // the latest drag audition not yet sent
    let auditioned = '';
    let libraryCalls = 0; // library changes sent and not answered yet
    const change = (apply, name, ...args) => {
        apply(self.S);
        self.emit();
        return bridge.invoke(name, ...args, ++sent);
    };
    bridge.on('state', (state) => {
        if (typeof state.seq === 'number' && state.seq < sent) return;
        self.adopt(state);
    });
    Object.assign(self, {
        native: true,
        library: hello.library,
        setPattern: (slot, text) => change((S) => (S.slots[slot] = text), 'setPattern', slot, text),
        setSlot: (slot) => change((S) => (S.slot = slot), 'setSlot', slot),
        setParam: (id, value) => change((S) => (S[id] = value), 'setParam', id, value),
        setChain: (text) => change((S) => (S.chain = text), 'setChain', text),
        setPreview: (on) => change((S) => (S.preview = on), 'setPreview', on),
        setNotice(key, value) {
            self.S.notices = { ...self.S.notices, [key]: value };
            self.emit();
            return bridge.invoke('setNotice', key, value);
        },
        openNews: () => bridge.invoke('openNews'),
        checkUpdates: () => bridge.invoke('checkUpdates'),
        download: () => bridge.invoke('download'),
        setScale: (scale) => bridge.invoke('setScale', scale),
        showLayer: (layer) => bridge.invoke('showLayer', layer),
        copy: (text) => bridge.invoke('copy', text),
        paste: () => bridge.invoke('paste'),
        ready: (report) => bridge.invoke('ready', report),
        log: (message) => bridge.invoke('log', message),
        /**
         * The mirror changes at once; the bridge's answer then replaces it, unless later
         * changes are still on their way (an older answer would undo them for a moment).
         */
        async libraryCall(action, kind, name, text, category) {
            const clean = cleanLibraryName(name);
            if (LIBRARY_KINDS.includes(kind) && (action === 'save' || action === 'remove') && clean) {
                const list = editedList(self.library[kind] || [], action, clean, text, cleanLibraryName(category || ''));
                self.library = { ...self.library, [kind]: list };
                self.emit();
            }
            ++libraryCalls;
            const answer = await bridge.invoke('library', action, kind, name, text, category);
            if (--libraryCalls === 0 && answer && answer.library) self.library = answer.library;
            return answer;
        },
        /** Holds the latest drag audition and sends it at most once an animation frame; "" ends it at once. */
        audition(slot, text) {
            if (text === '') {
                audition = null;
                if (auditioned !== '') bridge.invoke('auditionPattern', slot, '');
                auditioned = '';
                return;
            }
            const waiting = audition !== null;
            audition = { slot, text };
            if (waiting) return;
            frame(() => {
                if (!audition || audition.text === auditioned) {
                    audition = null;
                    return;
                }
                auditioned = audition.text;
                bridge.invoke('auditionPattern', audition.slot, audition.text);
                audition = null;
            });
        },
        gesture: (id, starting) => bridge.invoke('gesture', id, starting),
        undo: () => bridge.invoke('undo'),
        redo: () => bridge.invoke('redo'),
    });
    bridge.on('library', (library) => {
        self.library = library;
        self.emit();
    });
    return self;
}

/** The starting state in a browser: the catalog's default bank and the parameters' defaults. */
export function defaultState(cat) {
    return {
        slots: cat.bank.slice(), slot: 0, ...defaultValues(cat.params), chain: cat.defaultChain, chainStep: -1,
        preview: false, notices: {}, canUndo: false, canRedo: false,
        update: { available: false, version: '', busy: false }, seq: 0,
    };
}

/** The backend of a page running in a plain browser: everything stays in the page. */
export function browserBackend(model, storage = globalThis.localStorage) {
    const self = base(model, defaultState(model.catalog));
    const undoStack = [];
    const redoStack = [];
    let clipboard = '';
    const readList = (kind) => {
        try {
            const list = JSON.parse(storage.getItem('vantrel.' + kind) || '[]');
            return Array.isArray(list) ? list : [];
        } catch {
            return [];
        }
    };
    const flags = () => {
        self.S.canUndo = undoStack.length > 0;
        self.S.canRedo = redoStack.length > 0;
    };
    const swap = (from, to) => {
        const slots = from.pop();
        if (!slots) return false;
        to.push(self.S.slots);
        const changed = slots.findIndex((text, i) => text !== self.S.slots[i]);
        self.S.slots = slots;
        if (changed >= 0) self.S.slot = changed;
        flags();
        self.emit();
        return true;
    };
    const set = (key, value) => {
        self.S[key] = value;
        self.emit();
        return Promise.resolve(true);
    };
    self.library = Object.fromEntries(LIBRARY_KINDS.map((kind) => [kind, readList(kind)]));
    Object.assign(self, {
        native: false,
        setPattern(slot, text) {
            if (self.S.slots[slot] === text) return Promise.resolve(true);
            undoStack.push(self.S.slots);
            if (undoStack.length > UNDO_DEPTH) undoStack.shift();
            redoStack.length = 0;
            self.S.slots = self.S.slots.slice();
            self.S.slots[slot] = model.parse(text).text;
            flags();
            self.emit();
            return Promise.resolve(true);
        },
        setSlot: (slot) => set('slot', slot),
        setParam: (id, value) => set(id, value),
        setChain: (text) => set('chain', text),
        setPreview: (on) => set('preview', on),
        setNotice(key, value) {
            self.S.notices = { ...self.S.notices, [key]: value };
            self.emit();
            return Promise.resolve(true);
        },
        openNews: () => Promise.resolve(true),
        /** A preview has no newer version to offer: the answer comes at once, and the page shows it. */
        checkUpdates() {
            self.S.update = { available: false, version: '', busy: false };
            self.emit();
            return Promise.resolve(true);
        },
        download: () => Promise.resolve(true),
        setScale: (scale) => Promise.resolve(scale),
        showLayer: () => Promise.resolve(true),
        copy(text) {
            clipboard = model.catalog.clipboardPrefix + text;
            return Promise.resolve(true);
        },
        /** The plug-in's rule, from the model: the prefix and a valid pattern, else nothing. */
        paste: () => Promise.resolve(model.pasteText(clipboard)),
        ready: () => Promise.resolve(true),
        log: (message) => {
            console.error('Vantrel', message);
            return Promise.resolve(true);
        },
        libraryCall(action, kind, rawName, text, category) {
            if (!LIBRARY_KINDS.includes(kind)) return Promise.resolve({ ok: action === 'remove', library: self.library });
            // Kept as the plug-in keeps them: names and categories trimmed and at most 40 characters.
            const name = cleanLibraryName(rawName);
            category = cleanLibraryName(category || '');
            if (action === 'save' && (!name || (kind === 'blockcats' && !/^#[0-9a-fA-F]{6}$/.test(text))))
                return Promise.resolve({ ok: false, library: self.library });
            const list = editedList(readList(kind), action, name, text, category);
            storage.setItem('vantrel.' + kind, JSON.stringify(list));
            self.library = { ...self.library, [kind]: list };
            return Promise.resolve({ ok: true, library: self.library });
        },
        audition: () => {},
        gesture: () => Promise.resolve(true),
        undo: () => Promise.resolve(swap(undoStack, redoStack)),
        redo: () => Promise.resolve(swap(redoStack, undoStack)),
    });
    return self;
}
