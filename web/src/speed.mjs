// Speed's typed speed: a field taking "1.5", "1.5x", "150%" or "2/3" (0.05x to 3x), read by
// the model; a refused text shakes the field and shows the old speed again.
import { shake } from './popup.mjs';

/** Writes a speed as the field shows it: "1.5x", "0.667x". */
export const speedLabel = (speed) => `${+speed.toFixed(3)}x`;

/** The field showing `speed` (null: none typed); `onSpeed(speed)` gets each accepted one. */
export function speedField(page, speed, onSpeed) {
    const input = document.createElement('input');
    input.id = 'speedField';
    input.className = 'speed-field';
    input.spellcheck = false;
    input.autocomplete = 'off';
    input.placeholder = 'Speed';
    input.title = 'A speed from 0.05x to 3x: 1.5, 1.5x, 150% or 2/3';
    const shown = speed === null ? '' : speedLabel(speed);
    input.value = shown;
    const commit = () => {
        const typed = input.value.trim();
        if (typed === '' || typed === shown) {
            input.value = shown;
            return;
        }
        const answer = page.model.typedSpeed(typed);
        if (answer > 0) onSpeed(answer);
        else {
            input.value = shown;
            shake(input);
        }
    };
    input.addEventListener('keydown', (event) => {
        if (event.key === 'Enter') {
            event.preventDefault();
            commit();
            input.blur();
        } else if (event.key === 'Escape') input.value = shown;
    });
    input.addEventListener('change', commit);
    return input;
}
