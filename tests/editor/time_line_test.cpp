// The time line's scale against the model's lag values, and its silent shading.
#include "editor_harness.h"

#include "editor/native/TimeLine.h"
#include "editor/native/ZovuvozTheme.h"
#include "ui/model/BlockDrawings.h"
#include "ui/model/PatternText.h"

#include <algorithm>

using vantrel::TimeLine;
using vantrel::test::EditorHarness;

namespace
{

/** The largest lag the model gives at the time line's 1,476 sample positions. */
double largestLag(const char* text)
{
    std::vector<double> lags(1476);
    vantrel::timelineValues(*vantrel::parsePattern(text), lags);
    return *std::max_element(lags.begin(), lags.end());
}

} // namespace

TEST(TimeLine, ScaleFollowsTheModelsLargestLag)
{
    struct Case
    {
        const char* text;
        double low, high; // where the model's largest lag lies
        double scale;
        const char* words;
    };
    const Case cases[]{
        {"1bar|", 0.0, 0.0, 0.25, "1/4 BEAT BEHIND"},
        {"1bar|0+2:reverse:normal", 0.95, 1.0, 1.0, "1 BEAT BEHIND"},
        {"1bar|0+3:reverse:normal", 1.45, 1.5, 2.0, "2 BEATS BEHIND"},
        {"1bar|0+1:reverse:normal", 0.45, 0.5, 0.5, "1/2 BEAT BEHIND"},
    };
    for (const auto& c : cases)
    {
        const double m = largestLag(c.text);
        EXPECT_GE(m, c.low) << c.text;
        EXPECT_LE(m, c.high) << c.text;
        EXPECT_EQ(TimeLine::scaleFor(m), c.scale) << c.text;
        EXPECT_EQ(TimeLine::scaleText(c.scale), c.words);
    }
    EXPECT_EQ(TimeLine::scaleFor(1.0), 1.0) << "exactly one beat keeps the one-beat scale";
    EXPECT_EQ(TimeLine::scaleText(4.0), "4 BEATS BEHIND");
}

TEST(TimeLine, ASilentVolumeBlockShadesItsColumnsAndBreaksTheLine)
{
    EditorHarness h;
    h.processor.setSlotPattern(0, *vantrel::parsePattern("1bar|0+4:mute:silent"));
    h.editor->showSlot(0);
    auto& line = h.editor->getTimeLine();
    ASSERT_EQ(line.getBounds(), juce::Rectangle<int>(280, 350, 740, 58));
    const auto image = line.createComponentSnapshot(line.getLocalBounds(), true, 1.0f);

    const auto& p = vantrel::ZovuvozTheme::palette();
    // Below the labels: the first quarter (silent) is shaded with ink over the panel (the
    // half-pixel-wide sample columns overlap, so each pixel is shaded about twice); the
    // rest is in time and has no fill.
    const auto once = p.panel.overlaidWith(p.ink.withAlpha(static_cast<juce::uint8>(0x1f)));
    const auto silent = image.getPixelAt(120, 40);
    EXPECT_LE(silent.getRed(), once.getRed());
    EXPECT_GT(silent.getRed(), p.ink.getRed());
    EXPECT_EQ(image.getPixelAt(400, 40).toDisplayString(false), p.panel.toDisplayString(false));
    // The line runs along the top where the audio is in time, and not over the silence.
    EXPECT_EQ(image.getPixelAt(400, 10).getRed(), p.accent.getRed());
    EXPECT_NE(image.getPixelAt(120, 10).getRed(), p.accent.getRed());
}

TEST(TimeLine, TheLagLineDoesNotCrossTheLabels)
{
    // Four bars slowed from their start: the line leaves the top at once and runs down
    // through where "IN TIME" is written.
    EditorHarness h;
    h.processor.setSlotPattern(0, *vantrel::parsePattern("4bars|0+16:half:tape"));
    h.editor->showSlot(0);
    auto& line = h.editor->getTimeLine();
    const auto image = line.createComponentSnapshot(line.getLocalBounds(), true, 1.0f);

    const auto& p = vantrel::ZovuvozTheme::palette();
    const auto labelFont = vantrel::ZovuvozTheme::font(10.5f, true);
    const auto accentLike = [&](juce::Colour c)
    { return c.getRed() > 0xc0 && c.getGreen() > 0x80 && c.getBlue() < 0x90 && c != p.fg; };
    const int h2 = line.getHeight() - 20;
    for (const auto& [label, top] :
         {std::pair{juce::String("IN TIME"), 12}, std::pair{juce::String("8 BEATS BEHIND"), h2 - 6}})
    {
        const int width = vantrel::ZovuvozTheme::textWidth(labelFont, label);
        int crossed = 0;
        for (int y = top; y < top + 14; ++y)
            for (int x = 9; x < 9 + width; ++x)
                crossed += accentLike(image.getPixelAt(x, y)) ? 1 : 0;
        EXPECT_EQ(crossed, 0) << label;
    }
    // The line is there, just not over the labels.
    int drawn = 0;
    for (int x = 100; x < 700; ++x)
        for (int y = 10; y < 48; ++y)
            drawn += accentLike(image.getPixelAt(x, y)) ? 1 : 0;
    EXPECT_GT(drawn, 500);
}
