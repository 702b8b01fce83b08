// Raised boxes: every filled box has a hard side leaning toward the middle of the editor,
// deeper the further the box is from the middle, drawn as one-pixel hard shadows.

export function sideDepth(distance, halfDiagonal, ratio) {
    const depth = 2 + 4 * Math.min(1, distance / halfDiagonal);
    return Math.round(ratio > 1.5 ? depth * 2 : depth) / (ratio > 1.5 ? 2 : 1);
}

export function applySides(app, ratio = 1) {
    const box = app.getBoundingClientRect();
    const cx = box.left + box.width / 2;
    const cy = box.top + box.height / 2;
    const half = Math.hypot(box.width, box.height) / 2;
    for (const el of app.querySelectorAll('button')) {
        const r = el.getBoundingClientRect();
        if (r.width === 0 || el.disabled) continue;
        const dx = cx - (r.left + r.width / 2);
        const dy = cy - (r.top + r.height / 2);
        const distance = Math.hypot(dx, dy);
        const depth = sideDepth(distance, half, ratio);
        const ux = distance ? dx / distance : 0;
        const uy = distance ? Math.max(0.35, dy / distance) : 1; // a side always shows below
        const step = ratio > 1.5 ? 0.5 : 1;
        const shadows = [];
        for (let i = step; i <= depth; i += step) shadows.push(`${(ux * i).toFixed(2)}px ${(uy * i).toFixed(2)}px 0 #07080a`);
        el.style.setProperty('--side', shadows.join(','));
        el.style.setProperty('--push-x', (ux * depth).toFixed(2) + 'px');
        el.style.setProperty('--push-y', (uy * depth).toFixed(2) + 'px');
    }
}
