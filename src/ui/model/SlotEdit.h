// Running an edit on the first layer of a slot text and writing the slot again.
#pragma once

#include "ui/model/Pattern.h"

#include <string>
#include <string_view>

namespace vantrel
{

/**
 * Reads the first layer of a slot text into `layer` and checks the further layers,
 * which `others` then holds as text (after the first ";", or empty). An invalid slot
 * text reads as the default pattern "1bar|" without further layers. Works on the
 * fixed-size records without heap allocation.
 */
void readSlotForEdit(std::string_view text, Pattern& layer, std::string_view& others) noexcept;

/** The canonical slot text of an edited first layer and the further layers read with it. */
std::string writeEditedSlot(const Pattern& layer, std::string_view others, std::size_t sizeHint);

/**
 * Applies `edit` (a callable taking the first layer and answering whether it applied)
 * to a slot text and returns the canonical result. An edit that answers false may have
 * left the layer half changed: the input is then read again and returned unchanged.
 */
template <typename Edit> std::string editSlot(std::string_view text, Edit&& edit)
{
    Pattern layer;
    std::string_view others;
    readSlotForEdit(text, layer, others);
    if (!edit(layer))
        readSlotForEdit(text, layer, others);
    return writeEditedSlot(layer, others, text.size());
}

} // namespace vantrel
