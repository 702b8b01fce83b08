// Touch on the grid. A fingertip is broader and less steady than a mouse pointer, so a
// touch grabs a block's edge from further away, may resize only the block that is already
// selected alone (its handles are showing, so the user knows the edges are live), and
// holding a finger still on a block adds that block to the selection, as Shift-click does.

const MOUSE_GRAB = 14; // px inside a block's edge that resize it
const TOUCH_GRAB = 20;
export const HOLD_MS = 450;
const HOLD_SLOP = 8; // px a held finger may wander before the hold is off

export const isTouch = (event) => event.pointerType === 'touch';

/** How far inside an edge a press takes that edge: never more than a third of the block. */
export function grabZone(event, blockWidth) {
    return Math.min(isTouch(event) ? TOUCH_GRAB : MOUSE_GRAB, blockWidth / 3);
}

/** Whether a press may take a block's edge: a touch only when that block is selected alone. */
export function mayResize(event, selectedAlone) {
    return !isTouch(event) || selectedAlone;
}

/**
 * A touch held still on a block. `start` arms it for a touch press, `move` calls it off
 * once the finger wanders, `cancel` ends it with the gesture; `onHold` runs when the
 * finger stayed down and still for HOLD_MS.
 */
export function createHold(onHold) {
    let hold = null; // {timer, x, y}
    const cancel = () => {
        if (hold) clearTimeout(hold.timer);
        hold = null;
    };
    return {
        start(event, p) {
            cancel();
            if (!isTouch(event)) return;
            hold = {
                x: p.x,
                y: p.y,
                timer: setTimeout(() => {
                    hold = null;
                    onHold();
                }, HOLD_MS),
            };
        },
        move(p) {
            if (hold && Math.round(Math.hypot(p.x - hold.x, p.y - hold.y)) > HOLD_SLOP) cancel();
        },
        cancel,
    };
}
