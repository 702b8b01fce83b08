// The small drawing on a block and on a tool button: how the block reads the audio
// (time modes), how loud it plays (volume modes) or where its filter sits (filter
// modes), sampled from the same shape functions the engine plays.
#pragma once

#include "ui/model/Pattern.h"

#include <juce_graphics/juce_graphics.h>

namespace vantrel
{

/**
 * The glyph path of `block` (whose curve, if any, lives in `layer`) lasting `beats`
 * beats, fitted into `box`: x runs across the block, y is the read position (time
 * modes) or the level (volume and filter modes) about the box's middle line.
 * [message thread]
 */
juce::Path blockGlyph(const Block& block, const Pattern& layer, double beats, juce::Rectangle<float> box);

} // namespace vantrel
