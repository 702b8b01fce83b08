// The strip under the grid: how far behind the live input the effect plays across
// the pattern, and the playhead.
#pragma once

#include "plugin/ZavidezEdereveva.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantrel
{

class TimeLine : public juce::Component
{
public:
    explicit TimeLine(ZavidezEdereveva& processor);

    /** [message thread] */
    void setSlot(int slot);
    int getSlot() const noexcept { return slot; }

    /** The playhead the editor's timer hands over. [message thread] */
    void setPlayhead(bool shown, double position);
    bool isPlayheadShown() const noexcept { return playheadShown; }
    double getPlayheadPosition() const noexcept { return playheadPosition; }

    /** The scale: a quarter beat, doubled until the largest lag fits. */
    static double scaleFor(double largestLag) noexcept;
    /** The scale's words ("1/4 BEAT BEHIND", "1 BEAT BEHIND", "2 BEATS BEHIND"). */
    static juce::String scaleText(double scale);

    void paint(juce::Graphics&) override;

private:
    ZavidezEdereveva& processor;
    int slot = 0;
    bool playheadShown = false;
    double playheadPosition = 0.0;
};

} // namespace vantrel
