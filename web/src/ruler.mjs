// The ruler's beat labels over every fourth step, for a pattern `beats` long: the beat
// alone in a bar or less ("1", "1+", "2", "2+" for half a bar), bar and beat when the
// pattern is longer ("1.1", "1.3", "2.1", "2.3" for two bars; "1.1", "2.1", "3.1", "4.1"
// for four).
export function beatLabel(step, steps, beats) {
    const p = (beats / steps) * step;
    const beat = String(Math.floor(p % 4) + 1) + (p % 1 > 0.25 ? '+' : '');
    return beats > 4 ? `${Math.floor(p / 4) + 1}.${beat}` : beat;
}
