// One undoable change of a slot's pattern.
#pragma once

#include "plugin/ZavidezEdereveva.h"

namespace vantrel
{

class ZavidezEdereveva::SetPatternAction : public juce::UndoableAction
{
public:
    /** Two whole patterns; more than the undo manager's unit limit on its own, so the
        history keeps its minimum number of transactions (the 30 most recent). */
    static constexpr int kSizeInUnits = 59416;

    SetPatternAction(ZavidezEdereveva& processor, juce::uint32 slot, Pattern before, Pattern after);

    /** [message thread] */
    bool perform() override;
    /** [message thread] */
    bool undo() override;
    int getSizeInUnits() override { return kSizeInUnits; }

private:
    ZavidezEdereveva& owner;
    juce::uint32 slot;
    Pattern before;
    Pattern after;
};

} // namespace vantrel
