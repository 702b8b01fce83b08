/*
 * Performs and undoes one slot change by handing the stored after or before pattern to the owner's
 * storeSlot, which publishes it and notifies the editors.
 */
#include "plugin/SetPatternAction.h"

namespace vantrel
{

ZavidezEdereveva::SetPatternAction::SetPatternAction(ZavidezEdereveva& processor, juce::uint32 slotIndex,
                                                     Pattern old, Pattern changed)
    : owner(processor), slot(slotIndex), before(std::move(old)), after(std::move(changed))
{
}

bool ZavidezEdereveva::SetPatternAction::perform()
{
    // The min keeps the cast to int in range: an index at or past kSlots reaches storeSlot as
    // kSlots, which it leaves alone and answers true.
    return owner.storeSlot(static_cast<int>(std::min<juce::uint32>(slot, kSlots)), after);
}

bool ZavidezEdereveva::SetPatternAction::undo()
{
    return owner.storeSlot(static_cast<int>(std::min<juce::uint32>(slot, kSlots)), before);
}

} // namespace vantrel
