// A block's glyph follows the shape the engine plays: filter sweeps fall or rise with
// their cutoff, a drawn filter follows its curve.
#include <gtest/gtest.h>

#include "editor/native/BlockGlyph.h"
#include "ui/model/PatternText.h"

namespace
{

struct GlyphCase
{
    const char* text;
    int direction; // +1: the line ends higher than it starts, -1: lower
};

TEST(BlockGlyph, FilterBlocksDrawWhereTheirCutoffGoes)
{
    const GlyphCase cases[] = {
        {"1bar|0+16:filter:lpdown", -1},
        {"1bar|0+16:filter:hpup", +1},
        {"1bar|0+16:filterdrawn:0~40/192~180#lp", +1},
        {"1bar|0+16:filterdrawn:0~180/192~40#lp", -1},
    };
    const juce::Rectangle<float> box(0.0f, 0.0f, 200.0f, 100.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto layer = vantrel::parsePattern(c.text);
        ASSERT_TRUE(layer.has_value());
        ASSERT_EQ(layer->blockCount, 1);
        const auto path = vantrel::blockGlyph(layer->blocks[0], *layer, 4.0, box);
        const float rise = path.getPointAlongPath(0.0f).y - path.getPointAlongPath(path.getLength()).y;
        EXPECT_GT(rise * static_cast<float>(c.direction), 20.0f); // y grows downwards
    }
}

TEST(BlockGlyph, EveryGlyphStaysInItsBox)
{
    // Reads that run past the block (reverse at double speed, a quarter-speed stretch) and
    // levels at their ends.
    const char* const texts[] = {
        "1bar|0+4:reverse:double", "1bar|0+4:reverse:normal", "1bar|0+16:half:quarter",
        "1bar|0+4:repeat:1/16",    "1bar|0+4:stop:tape",      "1bar|0+4:mute:duck",
        "1bar|0+16:filter:lpdown",
    };
    const juce::Rectangle<float> box(10.0f, 20.0f, 200.0f, 60.0f);
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        const auto layer = vantrel::parsePattern(text);
        ASSERT_TRUE(layer.has_value());
        const auto bounds = vantrel::blockGlyph(layer->blocks[0], *layer, 1.0, box).getBounds();
        EXPECT_GT(bounds.getWidth(), 100.0f); // drawn across the block (a flat line has no height)
        EXPECT_TRUE(box.expanded(0.01f).contains(bounds)) << bounds.toString();
    }
}

} // namespace
