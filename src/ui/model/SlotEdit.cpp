/*
 * Reads a slot text for an edit and writes it back. readSlotForEdit parses the first layer into
 * the caller's record. It only validates the further layers, keeping them as a view into the
 * input, so the input must outlive writeEditedSlot. writeEditedSlot serialises the edited layer,
 * then reparses and reserialises each further layer so that the whole slot comes out in canonical
 * form.
 */
#include "ui/model/SlotEdit.h"

#include "ui/model/PatternText.h"
#include "ui/model/TextScan.h"

#include <algorithm>

namespace vantrel
{
namespace
{

// Parses every further layer into one scratch record; false when one is invalid.
bool othersValid(std::string_view others) noexcept
{
    Pattern scratch;
    return text::eachPart(others, ';',
                          [&](std::string_view part)
                          {
                              // The scratch record is reset for each part, so nothing left over
                              // from one layer can leak into the next.
                              scratch = Pattern{};
                              return parseLayerInto(scratch, part);
                          });
}

void appendOthers(std::string& out, std::string_view others)
{
    Pattern scratch;
    text::eachPart(others, ';',
                   [&](std::string_view part)
                   {
                       scratch = Pattern{};
                       // The result is ignored because readSlotForEdit has already validated these
                       // layers.
                       parseLayerInto(scratch, part);
                       out += ';';
                       appendLayerText(out, scratch);
                       return true;
                   });
}

} // namespace

void readSlotForEdit(std::string_view s, Pattern& layer, std::string_view& others) noexcept
{
    layer = Pattern{};
    others = {};
    // Counting separators first rejects slots with too many layers before any parsing.
    const auto layerCount = 1 + std::count(s.begin(), s.end(), ';');
    bool ok = layerCount <= kMaxLayers && text::isPlain(s);
    if (ok)
    {
        std::string_view first = s;
        const auto rest = text::cutAfter(first, ';');
        ok = parseLayerInto(layer, first) && (!rest || othersValid(*rest));
        if (ok && rest)
            others = *rest;
    }
    // Any failure clears both outputs, so a half-parsed layer never reaches the edit.
    if (!ok)
    {
        layer = Pattern{};
        others = {};
    }
}

std::string writeEditedSlot(const Pattern& layer, std::string_view others, std::size_t sizeHint)
{
    std::string out;
    // One allocation for the answer: an edit rarely grows a text by more than this.
    out.reserve(2 * sizeHint + 256);
    appendLayerText(out, layer);
    if (!others.empty())
        appendOthers(out, others);
    return out;
}

} // namespace vantrel
