// The theme's look of the editor's own controls: fills and text colours by style
// and state, tooltip sizes, and that the embedded typefaces are the ones in use.
#include "editor_harness.h"

#include "editor/native/ZovuvozTheme.h"
#include "ui/model/PatternText.h"

using vantrel::test::EditorHarness;
using LookAndFeel = vantrel::ZovuvozTheme::LookAndFeel;
namespace theme = vantrel::ZovuvozTheme;

namespace
{

/** The colour at the middle of a button drawn on its own into an image, in design pixels. */
juce::Colour centreColour(juce::Component& c, juce::Point<int> at)
{
    // A snapshot at scale 1.0 that includes the children makes the pixel coordinates equal to
    // design pixels.
    const auto image = c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
    return image.getPixelAt(at.x, at.y);
}

/** Colours equal within a few steps per channel (antialiased edges round a little). */
::testing::AssertionResult near(juce::Colour got, juce::Colour expected)
{
    // d is the largest difference over the four channels; for example, red off by 2 with the other
    // channels equal gives d = 2, which passes.
    const int d = std::max(
        {std::abs(got.getRed() - expected.getRed()), std::abs(got.getGreen() - expected.getGreen()),
         std::abs(got.getBlue() - expected.getBlue()), std::abs(got.getAlpha() - expected.getAlpha())});
    if (d <= 3)
        return ::testing::AssertionSuccess();
    // The failure message prints both colours with their alpha, so a failed comparison shows how
    // far apart they were.
    return ::testing::AssertionFailure()
           << got.toDisplayString(true) << " is not " << expected.toDisplayString(true);
}

} // namespace

TEST(EditorTheme, ThePickedEraseToolIsFilledWithFgAndItsCrossIsInk)
{
    EditorHarness h;
    auto& erase = h.editor->getToolRow().getToolButton(8);
    h.click(erase);
    ASSERT_TRUE(erase.getToggleState());
    // The second and third arguments select the hover and pressed states, as the unpicked Repeat
    // button below shows.
    EXPECT_EQ(LookAndFeel::buttonFill(erase, false, false), theme::palette().fg);
    EXPECT_EQ(LookAndFeel::buttonTextColour(erase, false), theme::palette().ink);
    // The cross sits centred in the glyph box at the button's left: (6 + 2, 10), 20 x 10.
    EXPECT_TRUE(near(centreColour(erase, {18, 15}), theme::palette().ink));
    // (4, 4) lies outside the glyph box, so it shows the button's fill and not the cross.
    EXPECT_TRUE(near(centreColour(erase, {4, 4}), theme::palette().fg)) << "the fill";

    auto& repeat = h.editor->getToolRow().getToolButton(0);
    EXPECT_FALSE(repeat.getToggleState());
    // An unpicked tool that is not hovered has no fill; hovering brightens the raised colour by
    // 0.1, and pressing darkens that by 0.15.
    EXPECT_EQ(LookAndFeel::buttonFill(repeat, false, false), juce::Colours::transparentBlack);
    EXPECT_EQ(LookAndFeel::buttonFill(repeat, true, false), theme::palette().raised.brighter(0.1f));
    EXPECT_EQ(LookAndFeel::buttonFill(repeat, true, true),
              theme::palette().raised.brighter(0.1f).darker(0.15f));
}

TEST(EditorTheme, APickedVolumeVariantIsFilledInTheVolumeColourWithInkText)
{
    EditorHarness h;
    // Picking tool 6 shows its variant buttons, and the first of them is picked.
    h.click(h.editor->getToolRow().getToolButton(6));
    const auto& buttons = h.editor->getToolRow().getVariantButtons();
    ASSERT_FALSE(buttons.empty());
    auto& picked = *buttons.front();
    ASSERT_TRUE(picked.getToggleState());
    EXPECT_EQ(LookAndFeel::buttonFill(picked, false, false), juce::Colour(0xff6ea8fe));
    EXPECT_EQ(LookAndFeel::buttonTextColour(picked, false), theme::palette().ink);
    EXPECT_TRUE(near(centreColour(picked, {3, 3}), juce::Colour(0xff6ea8fe)));

    auto& other = *buttons[1];
    // An unpicked variant's text is fg at alpha 0xd1 and becomes full fg while hovered.
    EXPECT_EQ(LookAndFeel::buttonTextColour(other, false),
              theme::palette().fg.withAlpha(static_cast<juce::uint8>(0xd1)));
    EXPECT_EQ(LookAndFeel::buttonTextColour(other, true), theme::palette().fg);
}

TEST(EditorTheme, ADisabledUndoIconIsDrawnAtFortyPercentAlpha)
{
    EditorHarness h;
    auto& undo = h.editor->getUndoButton();
    h.processor.setSlotPattern(1, *vantrel::parsePattern("1bar|0+4:repeat:1/16"));
    // timerCallback is the poll that updates the undo and redo buttons, so the button's state
    // changes only after a tick.
    h.editor->timerCallback();
    ASSERT_TRUE(undo.isEnabled());
    const float enabled = LookAndFeel::buttonTextColour(undo, false).getFloatAlpha();
    h.processor.undo();
    h.editor->timerCallback();
    ASSERT_FALSE(undo.isEnabled());
    // The disabled alpha is 0.4 times the enabled alpha, measured on the same button.
    EXPECT_NEAR(LookAndFeel::buttonTextColour(undo, false).getFloatAlpha(), 0.4f * enabled, 0.01f);

    // A control is disabled with its ancestor too.
    h.editor->getContent().setEnabled(false);
    // The length button is disabled only through its ancestor, yet its text drops to 0.4 alpha and
    // its fill to the raised colour at 0.4 times its alpha.
    EXPECT_NEAR(LookAndFeel::buttonTextColour(h.editor->getLengthButton(), false).getFloatAlpha(), 0.4f,
                0.01f);
    EXPECT_EQ(LookAndFeel::buttonFill(h.editor->getLengthButton(), false, false),
              theme::palette().raised.withMultipliedAlpha(0.4f));
}

TEST(EditorTheme, TooltipsWrapAt300PixelsOfText)
{
    EditorHarness h;
    LookAndFeel lf;
    const auto font = theme::font(12.5f, false);
    juce::String longText;
    // The text grows one character at a time, with a space after every six w's, until it is at
    // least 600 pixels wide, so it has to wrap at 300 pixels.
    while (theme::textWidth(font, longText) < 600)
        longText << (longText.length() % 7 == 6 ? " " : "w");
    // Keeping the text under 620 pixels fixes how many lines it wraps to, so the expected height
    // of 61 holds.
    ASSERT_LT(theme::textWidth(font, longText), 620);
    const auto screen = juce::Rectangle<int>(0, 0, 2000, 1000);
    // The wrapped box is 320 wide, 300 of text plus 20 of padding, centred on x = 500 (500 − 160 =
    // 340) and starting 18 pixels below the point.
    EXPECT_EQ(lf.getTooltipBounds(longText, {500, 300}, screen), juce::Rectangle<int>(340, 318, 320, 61));

    const juce::String shortText = "Undo";
    const int w = theme::textWidth(font, shortText) + 20;
    // A short tip is its text width plus 20, one line high at 27, centred the same way.
    EXPECT_EQ(lf.getTooltipBounds(shortText, {500, 300}, screen),
              juce::Rectangle<int>(500 - w / 2, 318, w, 27));
    // Near the corner the box is moved back, so its bottom-right meets the screen's corner.
    EXPECT_EQ(lf.getTooltipBounds(shortText, {1995, 990}, screen).getBottomRight(),
              juce::Point<int>(2000, 1000))
        << "kept inside the screen";
}

TEST(EditorTheme, TextIsSetInTheEmbeddedTypefaces)
{
    EditorHarness h;
    EXPECT_EQ(theme::font(13.0f, true).getTypefaceName(), "Sora");
    EXPECT_EQ(theme::font(13.0f, false).getTypefaceStyle(), "Medium");
    EXPECT_EQ(theme::font(13.0f, true).getTypefaceStyle(), "Bold");
    EXPECT_EQ(theme::titleFont(19.0f).getTypefaceName(), "Unbounded");
    EXPECT_FLOAT_EQ(theme::labelFont().getExtraKerningFactor(), 0.08f);
    EXPECT_EQ(theme::palette().bg, juce::Colour(0xff131418));
    EXPECT_EQ(theme::modeColour(42), theme::palette().muted);
}
