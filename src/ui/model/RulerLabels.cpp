/*
 * Turns a grid step into its beat-line label: the step becomes a beat position `p`, split into bar
 * (for patterns over four beats), beat, and a "+" past a quarter beat.
 */
#include "ui/model/RulerLabels.h"

#include "ui/model/Pattern.h"

#include <cmath>

namespace vantrel
{

std::string beatLabel(double beats, int step)
{
    const double p = beats / kSteps * step;
    std::string text;
    // With beats 8 and p = 5, the bar is floor(5 / 4) + 1 = 2 and the beat fmod(5, 4) + 1 = 2,
    // giving "2.2".
    if (beats > 4)
        text += std::to_string(static_cast<int>(std::floor(p / 4)) + 1) + ".";
    text += std::to_string(static_cast<int>(std::floor(std::fmod(p, 4.0))) + 1);
    if (std::fmod(p, 1.0) > 0.25)
        text += "+";
    return text;
}

} // namespace vantrel
