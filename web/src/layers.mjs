// A slot's text holds up to four layer texts joined by ";".

export const MAX_LAYERS = 4;

export function layersOf(slotText) {
    return slotText.split(';');
}

/** The slot text with layer `layer` replaced; a text that itself holds layers replaces the slot. */
export function withLayer(slotText, layer, text) {
    if (text.includes(';')) return text;
    const layers = layersOf(slotText);
    layers[Math.min(layer, layers.length - 1)] = text;
    return layers.join(';');
}
