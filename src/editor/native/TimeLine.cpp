#include "editor/native/TimeLine.h"

#include <algorithm>

namespace vantrel
{

TimeLine::TimeLine(ZavidezEdereveva& owner) : processor(owner) {}

void TimeLine::setSlot(int newSlot)
{
    slot = std::clamp(newSlot, 0, kSlots - 1);
}

void TimeLine::setPlayhead(bool shown, double position)
{
    playheadShown = shown;
    playheadPosition = position;
}

void TimeLine::paint(juce::Graphics&) {}

} // namespace vantrel
