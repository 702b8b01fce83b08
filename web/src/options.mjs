// The options row under the pattern, for the selection's first block's kind or else the
// tool: variants, shapes, Keep pitch, typed speed, glides, Stop and Spin up, rhythms,
// Refresh and curves. Picking an option applies it to every selected block of that kind
// as one text (one setPattern) and makes it the tool's choice for the next drag.
import { editEach, kindOf, kindOfMode, recurve, replain } from './blockkinds.mjs';
import { showMenu } from './menu.mjs';
import { openRhythm, rhythmOf } from './rhythm.mjs';
import { speedField } from './speed.mjs';

const LEVEL = 'Level';
const REFRESHES = [['Off', 0], ['Every bar', 16], ['Every 1/2', 8], ['Every 1/4', 4], ['Every 1/8', 2]];
const KEEP_VARIANT = 'keep'; // Speed's old keep-pitch variant, now the Keep pitch toggle
const ABBREVIATIONS = [[/^Low-pass\b/, 'LP'], [/^High-pass\b/, 'HP'], [/^Band-pass\b/, 'BP']];

/** A shape's label in its group's row: "Gate 16ths" is "16ths", "Low-pass sweep down" is "LP down". */
export function shortShapeLabel(label, group) {
    let s = label;
    for (const [pattern, short] of ABBREVIATIONS) s = s.replace(pattern, short);
    // "Trance gate 1" in "Trance & house" is "Trance 1".
    if (group.includes('&')) return s.replace(/ gate (\d)/, ' $1');
    const word = group.split(' ')[0].replace(/s$/, '');
    const rest = s.replace(new RegExp(`(^|\\s)${word}(\\s|$)`, 'i'), ' ').replace(/\s+/g, ' ').trim();
    if (rest && rest !== s) s = rest;
    return s.charAt(0).toUpperCase() + s.slice(1);
}

/** A curve's points without its tag, for telling which known curve a block plays. */
const pointsOf = (curve) => (curve || '').split(/[#@!]/)[0];
/** A glide's curve text without the keep-pitch mark. */
const withoutKeep = (curve) => (curve || '').replace(/-k$/, '');

/**
 * The options row. `sources` are the parts that put options of their own in the row: the saved
 * blocks (`saved.rowEntries()`: their entries in front, or all the row shows for an own
 * category) and the shape editing (`shape.rowItems()`: the whole row while a shape is edited).
 */
export function createOptions(page, sources) {
    const { model, cat } = page;
    const { actions } = page;
    const el = document.getElementById('options');
    const modeOf = (id) => cat.modes.find((m) => m.id === id);
    let selected = [];
    let userCurve = null; // the name of the user's curve the Custom options show lit, else null
    // More options than fit scroll sideways, with the wheel too.
    el.addEventListener(
        'wheel',
        (event) => {
            if (el.scrollWidth <= el.clientWidth) return;
            event.preventDefault();
            el.scrollLeft += event.deltaX + event.deltaY;
            showMore();
        },
        { passive: false },
    );
    const showMore = () => el.classList.toggle('more-right', el.scrollLeft + el.clientWidth < el.scrollWidth - 1);
    const sep = () => Object.assign(document.createElement('span'), { className: 'opt-sep' });

    const apply = (kind, edit) => page.actions.editSelected(kind, edit);

    function button(label, on, action, title = '') {
        const b = document.createElement('button');
        b.textContent = label;
        b.classList.toggle('on', !!on);
        if (title) b.title = title;
        b.addEventListener('click', (event) => action(event.currentTarget));
        return b;
    }

    // Time modes' variants -----------------------------------------------------------

    /** Picks a variant of `modeId` for the tool and the selected blocks of its kind. */
    function pickVariant(modeId, variant) {
        const kind = kindOfMode(modeId);
        actions.setToolVariant(modeId, variant);
        if (kind === 'tape') {
            actions.setToolVariant('stop', variant);
            actions.setToolVariant('start', variant);
        }
        if (kind === 'repeat') actions.setTool({ rhythm: null });
        if (kind === 'half') actions.setTool({ glide: null, speed: null });
        apply(kind, (text, index, b) => {
            const plain = b.mode === 'custom' ? b.from : b.mode;
            if (b.mode === 'custom' || (plain === 'half' && b.typed)) {
                // A drawn or typed block becomes a plain block of the option again.
                const again = replain(model, text, b, plain, variant);
                return plain === 'half' && b.keep ? model.setSpeed(again, index, 0, true) : again;
            }
            return model.setVariant(text, index, variant);
        });
    }

    function variantButtons(modeId, shown) {
        return modeOf(modeId).variants.flatMap((v, i) =>
            v.id === KEEP_VARIANT ? [] : [button(v.label, shown === i, () => pickVariant(modeId, i))],
        );
    }

    /** The variant a kind shows lit: the first selected block's when it is a plain one, else the tool's. */
    function shownVariant(first, modeId, toolPlain) {
        if (first) return first.mode === 'custom' || first.typed ? -1 : first.variant;
        return toolPlain ? page.tool.variants[modeId] : -1;
    }

    // Kinds --------------------------------------------------------------------------

    /** Keep pitch for all selected Speed and Custom blocks: on unless all of them are on. */
    function keepToggle(kind) {
        const pitched = (b) => kindOf(b) === 'half' || kindOf(b) === 'custom';
        const targets = selected.filter(pitched);
        const allOn = targets.length > 0 ? targets.every((b) => b.keep) : kind === 'custom' ? page.tool.customKeep : page.tool.keep;
        return button('Keep pitch', allOn, () => {
            const keep = !allOn;
            actions.setTool(kind === 'custom' ? { customKeep: keep } : { keep });
            if (targets.length === 0) return page.render();
            page.setPattern(editEach(model, page.shownText(), targets, (text, index, b) => model.setSpeed(text, index, b.typed ? b.speed : 0, keep)));
        });
    }

    function speedOptions(first) {
        const glideOf = (curve) => cat.glides.find((g) => g.text === withoutKeep(curve));
        const glide = first ? (first.mode === 'custom' ? glideOf(first.curve) : null) : page.tool.glide ? glideOf(page.tool.glide) : null;
        const plain = !first && !page.tool.glide && page.tool.speed === null;
        const typed = first ? (first.typed ? first.speed : null) : page.tool.glide ? null : page.tool.speed;
        // The old keep-pitch variant shows as 1/2 with Keep pitch on.
        const keepVariant = modeOf('half').variants.findIndex((v) => v.id === KEEP_VARIANT);
        const shownSpeedVariant = ((v) => (v === keepVariant ? cat.modes.find((m) => m.id === 'half').defaultVariant : v))(
            shownVariant(first, 'half', plain),
        );
        const glideButton = button(glide ? glide.name : 'Glide ▾', !!glide, (anchor) => {
            const pickGlide = (g) => {
                actions.setTool({ glide: g ? g.text : null, mode: 'half' });
                const time = selected.filter((b) => b.lane === 0);
                if (time.length === 0) return page.render();
                page.setPattern(
                    editEach(model, page.shownText(), time, (text, index, b) => {
                        if (g) return recurve(model, text, b, model.glideCurve(g.text, !!b.keep));
                        return glideOf(b.curve) ? replain(model, text, b, 'half', page.tool.variants.half) : text;
                    }),
                );
            };
            showMenu(anchor, [{ label: 'No glide', on: !glide, action: () => pickGlide(null) }, '-',
                ...cat.glides.map((g) => ({ label: g.name, title: g.speeds, on: glide === g, action: () => pickGlide(g) }))], page.stageScale());
        }, glide ? glide.speeds : 'Glides: the speed changes smoothly across the block');
        return [
            keepToggle('half'),
            sep(),
            ...variantButtons('half', shownSpeedVariant),
            sep(),
            speedField(page, typed, (speed) => {
                const variant = model.speedVariant(speed);
                actions.setTool({ glide: null, speed: variant >= 0 ? null : speed });
                if (variant >= 0) actions.setToolVariant('half', variant);
                if (selected.length === 0) actions.setTool({ mode: 'half' });
                apply('half', (text, index, b) => {
                    const plainText = b.mode === 'custom' ? replain(model, text, b, 'half', page.tool.variants.half) : text;
                    return model.setSpeed(plainText, index, speed, !!b.keep);
                });
            }),
            glideButton,
        ];
    }

    function customOptions(first) {
        const shown = first ? first.curve : page.tool.curve;
        const user = (page.backend.library.curves || []).map((c) => ({ name: c.name, text: c.text }));
        const known = [...user, ...cat.curves];
        const isShown = (c) => pointsOf(c.text) === pointsOf(shown);
        const pickCurve = (curve) => {
            actions.setTool({ curve });
            apply('custom', (text, index) => model.setCurve(text, index, curve));
        };
        const out = [keepToggle('custom')];
        if (selected.length === 1 && first) out.push(button('Edit curve', false, () => sources.shape.open(first.index)));
        out.push(sep());
        const userShown = user.find(isShown);
        userCurve = userShown ? userShown.name : null;
        if (!known.some(isShown)) out.push(button('Your curve', true, () => {}));
        for (const c of known) out.push(button(c.name, isShown(c), () => pickCurve(c.text)));
        return out;
    }

    function tapeOptions(first) {
        const shownMode = first ? (first.mode === 'custom' ? first.from : first.mode) : page.tool.tape;
        const pickTape = (mode) => {
            actions.setTool({ tape: mode });
            if (page.tool.mode === 'stop' || page.tool.mode === 'start' || selected.length === 0) actions.setTool({ mode });
            apply('tape', (text, index, b) =>
                b.mode === mode ? text : replain(model, text, b, mode, b.mode === 'custom' ? page.tool.variants[mode] : b.variant),
            );
        };
        return [
            button('Stop', shownMode === 'stop', () => pickTape('stop')),
            button('Spin up', shownMode === 'start', () => pickTape('start')),
            sep(),
            ...variantButtons(shownMode, shownVariant(first, shownMode, true)),
        ];
    }

    const pickRhythm = (r) => page.actions.pickRhythm(r);

    function repeatOptions(first) {
        const rhythm = first ? rhythmOf(page, first) : page.tool.rhythm;
        const refresh = first ? first.refresh : page.tool.refresh;
        const saved = (page.backend.library.rhythms || []).map((r) => button(r.text, rhythm === model.rhythmText(r.text), () => pickRhythm(model.rhythmText(r.text))));
        return [
            ...saved,
            ...(saved.length ? [sep()] : []),
            ...variantButtons('repeat', shownVariant(first, 'repeat', !page.tool.rhythm)),
            sep(),
            button(rhythm ? `Rhythm ${rhythm}` : 'Rhythm', !!rhythm, (anchor) => openRhythm(page, anchor, rhythm, pickRhythm)),
            button(refresh ? `Refresh ${REFRESHES.find(([, v]) => v === refresh)[0].replace('Every ', '')}` : 'Refresh', refresh > 0, (anchor) =>
                showMenu(anchor, REFRESHES.map(([label, value]) => ({
                    label,
                    on: value === refresh,
                    action: () => {
                        actions.setTool({ refresh: value });
                        apply('repeat', (text, index) => model.setRefresh(text, index, value));
                    },
                })), page.stageScale()),
            ),
        ];
    }

    /** Volume or filter shapes of the picked group; "Draw levels" for volume's Draw with nothing selected. */
    function shapeOptions(first, lane) {
        const modeId = lane === 1 ? 'mute' : 'filter';
        const kind = lane === 1 ? 'volume' : 'filter';
        const variants = modeOf(modeId).variants;
        const picked = page.tool.lanes[lane];
        let group;
        if (first) {
            const plain = first.mode === modeId;
            group = plain ? variants[first.variant].group : first.mode === 'drawn' && first.shape >= 0 ? variants[first.shape].group : LEVEL;
        } else if (picked && picked !== 'normal') group = picked === 'draw' ? LEVEL : picked;
        if (!group) return [];
        const out = [];
        const levels = !first && lane === 1 && picked === 'draw';
        if (levels)
            out.push(
                button('Draw levels', page.tool.drawLevels, () => {
                    actions.setTool({ drawLevels: !page.tool.drawLevels });
                    page.render();
                }),
                sep(),
            );
        const shown = first ? (first.mode === modeId ? first.variant : -1) : levels && page.tool.drawLevels ? -1 : page.tool.variants[modeId];
        variants.forEach((v, i) => {
            if (v.group !== group) return;
            out.push(button(shortShapeLabel(v.label, group), shown === i, () => {
                actions.setToolVariant(modeId, i);
                if (levels) actions.setTool({ drawLevels: false });
                apply(kind, (text, index, b) => (b.mode === modeId ? model.setVariant(text, index, i) : replain(model, text, b, modeId, i)));
            }, v.label));
        });
        return out;
    }

    return {
        /** Fills the row for the selected blocks `current` in `lane`; gives the row's name when a source names it, else null. */
        render(current, lane) {
            selected = current;
            userCurve = null;
            const first = selected[0] || null;
            let kind = null;
            if (first) kind = kindOf(first);
            else if (lane === 0 && page.tool.mode && page.tool.mode !== 'normal') kind = kindOfMode(page.tool.mode);
            else if (lane !== 0) kind = lane === 1 ? 'volume' : 'filter';
            const own = first && kind ? first : null;
            el.dataset.kind = kind || '';
            let items = [];
            if (kind === 'half') items = speedOptions(own);
            else if (kind === 'custom') items = customOptions(own);
            else if (kind === 'tape') items = tapeOptions(own);
            else if (kind === 'repeat') items = repeatOptions(own);
            else if (kind === 'volume') items = shapeOptions(own, 1);
            else if (kind === 'filter') items = shapeOptions(own, 2);
            else if (kind) items = variantButtons(kind, shownVariant(own, kind, true));
            const saved = sources.saved.rowEntries();
            const editing = sources.shape.rowItems();
            if (editing) el.replaceChildren(...editing.items);
            else el.replaceChildren(...saved.entries, ...(saved.only ? [] : items));
            // Keep the lit option in view.
            const lit = el.querySelector('button.on');
            if (lit && lit.offsetLeft + lit.offsetWidth > el.scrollLeft + el.clientWidth) el.scrollLeft = lit.offsetLeft + lit.offsetWidth - el.clientWidth + 24;
            else if (lit && lit.offsetLeft < el.scrollLeft) el.scrollLeft = lit.offsetLeft;
            showMore();
            // "Delete curve" deletes the user's curve lit here.
            page.store.update('options', { userCurve });
            return editing ? editing.what : saved.what;
        },
    };
}
