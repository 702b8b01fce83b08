// The settings sheet and the notices line under the time strip.

export const TIPS = [
    'Send MIDI notes to the track to switch patterns: C picks pattern 1, C# pattern 2, up to B for 12, in any octave.',
    "In a DAW that doesn't send MIDI to effects, automate the Pattern parameter to switch patterns instead.",
    'Band plays the effect only above or below a split, so the kick and sub stay where they are.',
    'Resample changes how slowed sound is read: Vintage is steppy like an old sampler, Warm gets darker the slower it plays.',
    'Press Preview while your DAW is stopped to hear a drum loop through the pattern.',
    'Chain plays patterns one after another, switching on bar lines.',
    "The dice makes a new pattern from beats in this category's patterns. Vary makes two small changes to the one you have.",
    'Hold Shift while you drag a block to move it off the grid lines.',
    'Select blocks and set Plays to have them play only some of the time, such as 1 in 4.',
    'Hits restart the pattern (in Settings) starts it from the top on each kick or snare.',
    "Smooth sets how long the fade is at each jump, so repeats don't click.",
    'Copy a whole pattern from the pattern menu and paste it into another pattern or another project.',
    "Keep playing when the host stops (in Settings) runs at the host's tempo, so live input plays through it.",
    'Mix sets how much of the effect you hear over the dry sound.',
];

const SCALES = [0.75, 1, 1.25, 1.5];
// The sheet's segments are narrow: two of the parameters' choices take shorter words there.
const SHORT = { '1 bar': 'Bar', Medium: 'Mid' };
const segmentLabels = (param) => param.choices.map((choice) => SHORT[choice] || choice);

const today = (date = new Date()) => `${date.getFullYear()}-${date.getMonth() + 1}-${date.getDate()}`;

function segments(el, labels, onPick) {
    el.replaceChildren(
        ...labels.map((label, i) => {
            const b = document.createElement('button');
            b.textContent = label;
            b.addEventListener('click', () => onPick(i));
            return b;
        }),
    );
}

export function createSettings(page, hello) {
    const sheet = document.getElementById('settings');
    const $ = (id) => document.getElementById(id);
    const backend = page.backend;
    segments($('scaleSegments'), SCALES.map((s) => `${s * 100}%`), async (i) => {
        page.store.update('view', { size: await backend.setScale(SCALES[i]) });
        if (!backend.native) page.store.update('view', { size: SCALES[i] });
        page.fit();
    });
    segments($('syncSegments'), segmentLabels(page.params.sync), (i) => backend.setParam('sync', i));
    segments($('hitsSegments'), segmentLabels(page.params.hits), (i) => backend.setParam('hits', i));
    for (const toggle of sheet.querySelectorAll('[data-param]'))
        toggle.addEventListener('click', () => backend.setParam(toggle.dataset.param, !page.S()[toggle.dataset.param]));
    for (const toggle of sheet.querySelectorAll('[data-notice]'))
        toggle.addEventListener('click', () => backend.setNotice(toggle.dataset.notice, page.S().notices[toggle.dataset.notice] === false));
    $('checkUpdates').addEventListener('click', () => {
        const update = page.S().update || {};
        if (update.available) backend.download();
        else {
            page.store.update('view', { checked: true });
            backend.checkUpdates();
        }
    });
    $('settingsDone').addEventListener('click', () => toggle(false));
    $('versionText').textContent = hello.version ? 'Version ' + hello.version : 'Preview in a browser';
    $('about').textContent = (hello.about || '').trim();

    function toggle(show = sheet.hidden) {
        sheet.hidden = !show;
        page.render();
    }

    // Notices: news before the tip of the day; closing hides the line for this page's life.
    const notices = page.S().notices || {};
    let tip = -1;
    let closed = false;
    if (notices.tips !== false && notices.tipDay !== today()) {
        tip = ((Number.isInteger(notices.tipIndex) ? notices.tipIndex : -1) + 1) % TIPS.length;
        backend.setNotice('tipDay', today());
        backend.setNotice('tipIndex', tip);
    }
    const noticeEl = $('notice');
    const news = () => {
        const n = page.S().notices || {};
        return n.news !== false && n.item && n.dismissed !== 'news:' + n.item.id ? n.item : null;
    };
    noticeEl.querySelector('.close').addEventListener('click', () => {
        const item = news();
        if (item) backend.setNotice('dismissed', 'news:' + item.id);
        closed = true;
        page.render();
    });
    noticeEl.querySelector('.next').addEventListener('click', () => {
        tip = (tip + 1) % TIPS.length;
        backend.setNotice('tipIndex', tip);
    });
    noticeEl.querySelector('.open').addEventListener('click', () => backend.openNews());

    return {
        open: () => !sheet.hidden,
        toggle,
        renderNotice() {
            const item = news();
            const tipsOn = (page.S().notices || {}).tips !== false;
            const show = !closed && (item || (tip >= 0 && tipsOn));
            noticeEl.hidden = !show;
            if (!show) return;
            noticeEl.querySelector('.kind').textContent = item ? 'News' : 'Tip';
            noticeEl.querySelector('.text').textContent = item ? item.text : TIPS[tip];
            noticeEl.querySelector('.open').hidden = !(item && item.link);
            noticeEl.querySelector('.next').hidden = !!item;
        },
        render() {
            if (sheet.hidden) return;
            const S = page.S();
            for (const toggle of sheet.querySelectorAll('[data-param]')) toggle.classList.toggle('on', !!S[toggle.dataset.param]);
            for (const toggle of sheet.querySelectorAll('[data-notice]')) toggle.classList.toggle('on', S.notices[toggle.dataset.notice] !== false);
            const mark = (id, index) => [...$(id).children].forEach((b, i) => b.classList.toggle('on', i === index));
            mark('scaleSegments', SCALES.indexOf(page.ui.size));
            mark('syncSegments', S.sync);
            mark('hitsSegments', S.hits);
            const update = S.update || {};
            $('checkUpdates').textContent = update.busy ? 'Checking…' : update.available ? 'Download' : 'Check';
            $('updateNote').textContent = update.available
                ? `Version ${update.version} is out.`
                : page.ui.checked && !update.busy
                  ? 'You have the latest version.'
                  : '';
        },
    };
}
