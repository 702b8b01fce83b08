/*
 * Implements the editor's LookAndFeel on top of LookAndFeel_V4. The constructor maps palette
 * colours onto JUCE colour IDs, which covers widgets drawn by the base class. The overrides redraw
 * buttons, toggles, text editors, menus, combo boxes, sliders and tooltips. Button drawing
 * branches on the component's "style" string property and, for mode and segment buttons, its
 * "mode" integer property. The static buttonFill and buttonTextColour decide state colours, and
 * the draw methods take their colours from them, so tests can check the look without painting.
 */
#include "editor/native/ZovuvozTheme.h"

#include "editor/native/BlockGlyph.h"
#include "ui/model/Catalog.h"
#include "ui/model/TimeBlockShape.h"

#include <algorithm>
#include <cmath>

namespace vantrel::ZovuvozTheme
{
namespace
{

juce::String styleOf(const juce::Component& c)
{
    // A button without the property matches none of the style names, so it takes the outlined,
    // non-flat branch everywhere.
    return c.getProperties()[styleProperty].toString();
}

/** The "mode" property, or -1 when it is absent. */
int modeOf(const juce::Component& c)
{
    const auto& value = c.getProperties()[modeProperty];
    // The -1 sentinel keeps an absent property apart from mode 0, the normal mode, which callers
    // treat differently.
    return value.isVoid() ? -1 : static_cast<int>(value);
}

/** Styles drawn flat, without an outline. */
bool isFlatStyle(const juce::String& style)
{
    // Flat styles stay transparent until toggled on, hovered or pressed, and never get an outline;
    // "primary", "dropdown" and unstyled buttons are outlined.
    return style == "mode" || style == "slot" || style == "segment" || style == "icon" || style == "ghost";
}

juce::Colour modeFill(int mode)
{
    // modeColour gives mode 0 only the muted colour, so a toggled-on normal-mode button fills with
    // fg instead.
    return mode == 0 ? palette().fg : modeColour(mode);
}

// The outline is stroked after the fill so the 1-pixel edge sits on top and is not covered.
void addRoundedRectangle(juce::Graphics& g, juce::Rectangle<float> area, float radius, juce::Colour fill,
                         std::optional<juce::Colour> outline)
{
    g.setColour(fill);
    g.fillRoundedRectangle(area, radius);
    if (outline)
    {
        g.setColour(*outline);
        g.drawRoundedRectangle(area, radius, 1.0f);
    }
}

/** The empty layer the tool glyphs are drawn against (their blocks carry no curve). */
const Pattern& emptyLayer()
{
    // Built once and reused by every mode-button glyph instead of constructing a Pattern per
    // paint.
    static const Pattern layer;
    return layer;
}

} // namespace

// Colour IDs set here reach the parts JUCE still draws itself, such as label text, text editor
// text and caret, popup items and slider text boxes.
LookAndFeel::LookAndFeel()
{
    const auto& p = palette();
    setColour(juce::ResizableWindow::backgroundColourId, p.bg);
    setColour(juce::TextButton::buttonColourId, p.raised);
    setColour(juce::TextButton::textColourOffId, p.fg);
    setColour(juce::TextButton::textColourOnId, p.ink);
    setColour(juce::ComboBox::backgroundColourId, p.raised);
    setColour(juce::ComboBox::textColourId, p.fg);
    setColour(juce::ComboBox::arrowColourId, p.muted);
    setColour(juce::ComboBox::outlineColourId, p.edge);
    setColour(juce::PopupMenu::backgroundColourId, p.raised);
    setColour(juce::PopupMenu::textColourId, p.fg);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, p.accent);
    setColour(juce::PopupMenu::highlightedTextColourId, p.ink);
    setColour(juce::PopupMenu::headerTextColourId, p.muted);
    setColour(juce::TextEditor::textColourId, p.fg);
    setColour(juce::TextEditor::highlightColourId, p.accent);
    setColour(juce::TextEditor::highlightedTextColourId, p.fg);
    setColour(juce::CaretComponent::caretColourId, p.accent);
    setColour(juce::Slider::textBoxTextColourId, p.fg);
    setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour(juce::Label::textColourId, p.fg);
    setColour(juce::TooltipWindow::textColourId, p.fg);
}

// Buttons --------------------------------------------------------------------

juce::Colour LookAndFeel::buttonFill(const juce::Button& button, bool highlighted, bool down)
{
    const auto& p = palette();
    const auto style = styleOf(button);
    const bool on = button.getToggleState();
    const bool enabled = button.isEnabled(); // false when an ancestor is disabled too
    // Outlined styles use accent when primary or toggled on, otherwise raised. Disabled wins over
    // pressed and hover, so a pressed disabled primary button is accent at 40% alpha, not
    // darkened.
    if (!isFlatStyle(style))
    {
        auto fill = style == "primary" || on ? p.accent : p.raised;
        if (!enabled)
            return fill.withMultipliedAlpha(0.4f);
        if (down)
            return fill.darker(0.2f);
        return highlighted ? fill.brighter(0.08f) : fill;
    }

    // Flat styles start transparent. Toggled-on icon and ghost buttons match no branch below and
    // stay transparent.
    auto fill = juce::Colours::transparentBlack;
    if (on)
    {
        // max(0, …) treats a mode button without a mode property as mode 0, so it fills with fg.
        if (style == "mode")
            fill = modeFill(std::max(0, modeOf(button)));
        else if (style == "slot")
            fill = p.fg;
        else if (style == "segment")
            fill = modeOf(button) < 0 ? p.accent : modeFill(modeOf(button));
    }
    else if (highlighted && enabled)
    {
        // Hover only lightens buttons that are off and enabled; a toggled-on flat button keeps its
        // colour under the pointer.
        fill = p.raised.brighter(0.1f);
    }
    // Pressing a transparent flat button shows raised so the press is visible; a coloured fill
    // darkens by 15%.
    if (down && enabled)
        fill = fill.isTransparent() ? p.raised : fill.darker(0.15f);
    return fill;
}

void LookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                       bool highlighted, bool down)
{
    // Inset by half a pixel so the 1-pixel outline, centred on the edge, falls wholly inside the
    // bounds instead of being half clipped.
    const auto area = button.getLocalBounds().toFloat().reduced(0.5f);
    const auto style = styleOf(button);
    const auto fill = buttonFill(button, highlighted, down);
    // The backgroundColour argument is ignored; the colour comes from buttonFill. Flat buttons
    // draw nothing at all while their fill is transparent.
    if (isFlatStyle(style))
    {
        if (!fill.isTransparent())
            addRoundedRectangle(g, area, 6.0f, fill, std::nullopt);
        return;
    }
    const auto outline = style == "primary" || button.getToggleState() ? palette().accent : palette().edge;
    addRoundedRectangle(g, area, 6.0f, fill, outline);
}

juce::Font LookAndFeel::getTextButtonFont(juce::TextButton& button, int buttonHeight)
{
    const auto style = styleOf(button);
    // Ghost, slot and dropdown use fixed sizes. Other styles scale with height up to 13.5, e.g. a
    // 20-pixel button gets 10 and a 30-pixel one gets 13.5.
    if (style == "ghost" || style == "slot")
        return font(13.0f, true);
    if (style == "dropdown")
        return font(14.5f, true);
    return font(std::min(static_cast<float>(buttonHeight) * 0.5f, 13.5f), true);
}

juce::Colour LookAndFeel::buttonTextColour(const juce::Button& button, bool highlighted)
{
    const auto& p = palette();
    const auto style = styleOf(button);
    auto colour = p.fg;
    // Toggled-on or primary text is ink because it sits on a coloured fill. Idle mode and segment
    // text is dimmed to alpha 0xd1, ghost and slot to 0x99, and hover restores full fg.
    if (style == "primary" || button.getToggleState())
        colour = p.ink;
    else if (!highlighted && (style == "segment" || style == "mode"))
        colour = p.fg.withAlpha(static_cast<juce::uint8>(0xd1));
    else if (!highlighted && (style == "ghost" || style == "slot"))
        colour = p.fg.withAlpha(static_cast<juce::uint8>(0x99));
    // The disabled fade multiplies the alpha already chosen, so a disabled idle ghost button ends
    // up fainter still.
    return button.isEnabled() ? colour : colour.withMultipliedAlpha(0.4f);
}

void LookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    const auto& p = palette();
    const auto style = styleOf(button);
    const auto colour = buttonTextColour(button, highlighted);
    const int width = button.getWidth();
    const int height = button.getHeight();
    const int margin = style == "dropdown" ? 12 : 6;
    // The width is clamped at 0 so a button narrower than two margins gets an empty text area
    // rather than a negative one.
    auto textArea = juce::Rectangle<int>(margin, 0, std::max(0, width - 2 * margin), height);

    if (style == "icon")
    {
        // The icon side is 42% of the height, kept between 16 and 20. A 30-pixel button gives 16,
        // a 45-pixel one 18.9 and a 60-pixel one 20. No text is drawn for icons.
        const float side = std::clamp(static_cast<float>(height) * 0.42f, 16.0f, 20.0f);
        const auto box =
            juce::Rectangle<float>(side, side).withCentre(button.getLocalBounds().toFloat().getCentre());
        drawIcon(g, button.getProperties()[iconProperty].toString(), box, colour);
        return;
    }

    auto justification = juce::Justification::centred;
    if (style == "mode")
    {
        const int mode = std::max(0, modeOf(button));
        const bool on = button.getToggleState();
        // The glyph box sits at the left. For a 40×120 button, textArea is 108 wide, side is
        // min(40, 108, 24) − 4 = 20, and the box is (8, 10, 20, 20).
        const int side = std::min({height, textArea.getWidth(), 24}) - 4;
        const auto box = juce::Rectangle<float>(static_cast<float>(margin + 2), 10.0f,
                                                static_cast<float>(std::max(0, side)),
                                                static_cast<float>(std::max(0, height - 20)));
        // Mode 0 has no block to draw, so it gets a 9-pixel cross instead.
        if (mode == 0)
        {
            const auto cross = juce::Rectangle<float>(9.0f, 9.0f).withCentre(box.getCentre());
            g.setColour(on ? p.ink : p.muted);
            g.drawLine({cross.getTopLeft(), cross.getBottomRight()}, 2.0f);
            g.drawLine({cross.getTopRight(), cross.getBottomLeft()}, 2.0f);
        }
        else
        {
            // Other modes draw the block of the mode's default variant from the catalog. It is
            // stroked in the mode's colour, or in ink when toggled on so it shows against the
            // mode-coloured fill.
            const auto block = shapes::presetBlock(mode, catalog::mode(mode).defaultVariant);
            g.setColour(on ? p.ink : modeColour(mode));
            g.strokePath(
                blockGlyph(block, emptyLayer(), 1.0, box),
                juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        // The text starts 4 pixels right of the glyph, at 32 in the 40×120 example above.
        textArea.setLeft(juce::roundToInt(box.getRight()) + 4);
        justification = juce::Justification::centredLeft;
    }
    else if (style == "dropdown")
    {
        // A 10-pixel chevron is vertically centred and flush with the text area's right edge. With
        // width 200, the area ends at 188, the chevron starts at 178, and the text is cut back to
        // 176.
        const auto box = juce::Rectangle<float>(static_cast<float>(textArea.getRight() - 10),
                                                (static_cast<float>(height) - 10.0f) * 0.5f, 10.0f, 10.0f);
        drawIcon(g, "down", box, p.muted);
        textArea.setRight(textArea.getRight() - 12);
        justification = juce::Justification::centredLeft;
    }

    g.setColour(colour);
    g.setFont(getTextButtonFont(button, height));
    // One line only; JUCE may squeeze the text to 80% of its width before it truncates.
    g.drawFittedText(button.getButtonText(), textArea, justification, 1, 0.8f);
}

void LookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool)
{
    const auto& p = palette();
    const int width = button.getWidth();
    const int height = button.getHeight();
    const int lead = std::min(width, 36);
    // The 32×18 track is centred in a leading column at most 36 wide. The 14-pixel knob sits 9
    // pixels from whichever end matches the state.
    const auto track = juce::Rectangle<float>(static_cast<float>(lead - 32) * 0.5f,
                                              (static_cast<float>(height) - 18.0f) * 0.5f, 32.0f, 18.0f);
    const bool on = button.getToggleState();
    g.setColour(on ? p.accent : highlighted ? p.raised.brighter(0.08f) : p.raised);
    g.fillRoundedRectangle(track, 9.0f);
    const float knobX = on ? track.getRight() - 9.0f : track.getX() + 9.0f;
    g.setColour(on ? p.ink : p.muted);
    g.fillEllipse(juce::Rectangle<float>(14.0f, 14.0f).withCentre({knobX, track.getCentreY()}));

    // With width 36 or more, the label starts at 42: the 36-pixel column plus a 6-pixel gap.
    const int textX = lead + std::min(width - lead, 6);
    g.setColour(p.fg);
    g.setFont(font(12.5f, false));
    g.drawFittedText(button.getButtonText(), textX, 0, std::max(0, width - textX), height,
                     juce::Justification::centredLeft, 2, 0.9f);
}

// Text editors and menus -------------------------------------------------------

void LookAndFeel::fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour(palette().lane);
    // Radius 6 matches drawTextEditorOutline so the fill and the edge line up.
    g.fillRoundedRectangle(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 6.0f);
}

void LookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Passing true counts focus held by a child of the editor, so the outline stays accent while
    // its inner text area has focus.
    g.setColour(editor.hasKeyboardFocus(true) ? palette().accent : palette().edge);
    g.drawRoundedRectangle(
        juce::Rectangle<float>(static_cast<float>(width), static_cast<float>(height)).reduced(0.5f), 6.0f,
        1.0f);
}

void LookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    g.fillAll(palette().raised);
    g.setColour(palette().edge);
    g.drawRect(0, 0, width, height, 1);
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return font(13.5f, false);
}

void LookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                               juce::ComboBox& box)
{
    const auto& p = palette();
    const auto area =
        juce::Rectangle<float>(static_cast<float>(width), static_cast<float>(height)).reduced(0.5f);
    // A disabled box drops to the darker panel fill but keeps its edge.
    addRoundedRectangle(g, area, 6.0f, box.isEnabled() ? p.raised : p.panel, p.edge);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    juce::Path chevron;
    // The chevron is drawn by hand: 8 pixels wide and 5 tall, ending 10 pixels from the right
    // edge.
    chevron.startNewSubPath(w - 18.0f, h / 2.0f - 2.0f);
    chevron.lineTo(w - 14.0f, h / 2.0f + 3.0f);
    chevron.lineTo(w - 10.0f, h / 2.0f - 2.0f);
    g.setColour(p.muted);
    g.strokePath(chevron, juce::PathStrokeType(1.0f));
}

juce::Font LookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return font(13.0f, true);
}

void LookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // The label stops 30 pixels short of the right edge, clear of the chevron, which starts 18
    // pixels in.
    label.setBounds(8, 0, std::max(0, box.getWidth() - 30), box.getHeight());
    label.setFont(font(13.0f, true));
}

// Sliders ------------------------------------------------------------------------

void LookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float, float,
                                   float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto& p = palette();
    const bool active = slider.isMouseOverOrDragging();
    // The whole slider area is the bar. For width 201 the bar is 200 wide, so a value at
    // proportion 0.25 fills 50 pixels.
    const auto bar = juce::Rectangle<float>(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f,
                                            static_cast<float>(width - 1), static_cast<float>(height - 1));
    juce::Path shape;
    shape.addRoundedRectangle(bar, 6.0f);
    g.setColour(p.raised);
    g.fillPath(shape);

    const auto proportion =
        static_cast<float>(std::clamp(slider.valueToProportionOfLength(slider.getValue()), 0.0, 1.0));
    const float filled = bar.getWidth() * proportion;
    {
        // The clip to the rounded shape keeps the square fill inside the rounded corners.
        // Restoring the state when the block ends lets the outline below draw unclipped.
        const juce::Graphics::ScopedSaveState saved(g);
        g.reduceClipRegion(shape);
        g.setColour(p.accent.withAlpha(static_cast<juce::uint8>(active ? 0x24 : 0x14)));
        g.fillRect(bar.withWidth(filled));
        g.setColour(p.accent);
        // A 3-pixel accent strip along the bottom of the filled part marks the value more strongly
        // than the translucent fill.
        g.fillRect(bar.withWidth(filled).withTop(bar.getBottom() - 3.0f));
    }
    g.setColour(active ? p.edge.brighter(0.3f) : p.edge);
    g.strokePath(shape, juce::PathStrokeType(1.0f));

    const auto textArea = juce::Rectangle<int>(x + 10, y, std::max(0, width - 20), height);
    // The slider's name is drawn as a label on the left and the value on the right, both inside a
    // 10-pixel padding.
    ZovuvozTheme::drawLabel(g, textArea.toFloat(), slider.getName(), juce::Justification::centredLeft);
    g.setColour(p.fg);
    g.setFont(font(13.5f, true));
    g.drawText(slider.getTextFromValue(slider.getValue()), textArea, juce::Justification::centredRight,
               false);
}

void LookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float proportion,
                                   float startAngle, float endAngle, juce::Slider& slider)
{
    const auto& p = palette();
    const auto bounds = juce::Rectangle<int>(x, y, width, height).toFloat();
    const auto centre = bounds.getCentre();
    // For an 80×80 area, r is 36 and the arcs have radius 33; with a 5-pixel stroke they stay
    // inside the bounds.
    const float r = std::min(bounds.getWidth(), bounds.getHeight()) / 2.0f - 4.0f;
    const float angle = startAngle + proportion * (endAngle - startAngle);
    const juce::PathStrokeType arcStroke(5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path track;
    track.addCentredArc(centre.x, centre.y, r - 3.0f, r - 3.0f, 0.0f, startAngle, endAngle, true);
    g.setColour(p.lane);
    g.strokePath(track, arcStroke);

    juce::Path value;
    value.addCentredArc(centre.x, centre.y, r - 3.0f, r - 3.0f, 0.0f, startAngle, angle, true);
    // A fill colour set on the slider itself overrides the accent.
    const bool hasFill = slider.isColourSpecified(juce::Slider::rotarySliderFillColourId);
    g.setColour(hasFill ? slider.findColour(juce::Slider::rotarySliderFillColourId) : p.accent);
    g.strokePath(value, arcStroke);

    // The disc's corner radius equals its half-width, so it is a circle. In the 80×80 case knob is
    // 26 and the disc is 52 across.
    const float knob = r - 10.0f;
    const auto disc = juce::Rectangle<float>(2.0f * knob, 2.0f * knob).withCentre(centre);
    addRoundedRectangle(g, disc, knob, p.raised, p.edge);

    const auto along = [&](float distance)
    { return centre + juce::Point<float>(std::sin(angle), -std::cos(angle)) * distance; };
    g.setColour(p.fg);
    // The indicator runs from 35% of the knob radius to 5 pixels short of its edge, 9.1 to 21
    // pixels in the 80×80 case.
    g.drawLine({along(0.35f * knob), along(knob - 5.0f)}, 2.5f);
}

juce::Label* LookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    // The base class creates the label; only its font, justification and colours are changed here.
    auto* label = LookAndFeel_V4::createSliderTextBox(slider);
    label->setFont(font(12.0f, true));
    label->setJustificationType(juce::Justification::centred);
    label->setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour(juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour(juce::Label::textColourId, palette().fg);
    return label;
}

// Tooltips -------------------------------------------------------------------------

juce::Rectangle<int> LookAndFeel::getTooltipBounds(const juce::String& text, juce::Point<int> screenPos,
                                                   juce::Rectangle<int> parentArea)
{
    const int measured = textWidth(font(12.5f, false), text);
    // The width is the text plus 20, capped at 320. Height adds 17 for each full 300 pixels of
    // text. Measured 250 gives 270 × 27, and measured 650 gives 320 × 61.
    const int width = std::min(measured + 20, 320);
    const int height = 27 + 17 * (measured / 300);
    // The tooltip is centred under the pointer, 18 pixels below it, and then moved to fit inside
    // parentArea.
    return juce::Rectangle<int>(screenPos.x - width / 2, screenPos.y + 18, width, height)
        .constrainedWithin(parentArea);
}

void LookAndFeel::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto& p = palette();
    g.fillAll(p.raised);
    g.setColour(p.edge);
    g.drawRect(0, 0, width, height, 1);
    g.setColour(p.fg);
    g.setFont(font(12.5f, false));
    // Allows up to 4 lines, matching the extra height getTooltipBounds adds for long text.
    g.drawFittedText(text, 8, 4, std::max(0, width - 16), std::max(0, height - 8),
                     juce::Justification::centredLeft, 4);
}

} // namespace vantrel::ZovuvozTheme
