// The header's pattern name and length, and stepping through the user's then the
// factory's patterns with the previous and next buttons.
#include "editor/native/ZovuvozEditor.h"

#include "storage/UserLibrary.h"
#include "ui/model/Catalog.h"
#include "ui/model/FactoryPatterns.h"
#include "ui/model/LengthText.h"
#include "ui/model/PatternText.h"

namespace vantrel
{
namespace
{

/** The factory patterns in browse order: category by category, within one in table order. */
const std::vector<const Pattern*>& factoryBrowseList()
{
    // Built once, on first use. For each category in turn, it collects the factory entries whose
    // row belongs to that category, in factoryPatterns order.
    static const std::vector<const Pattern*> list = []
    {
        std::vector<const Pattern*> out;
        const auto rows = factoryRows();
        for (const auto& category : factoryCategories())
            for (const auto& entry : factoryPatterns())
                if (rows[entry.row].category == category)
                    out.push_back(&entry.pattern);
        return out;
    }();
    return list;
}

// refreshHeader calls this on every refresh; buttons whose text is unchanged are left untouched.
void setTextIfChanged(juce::TextButton& button, const juce::String& text)
{
    if (button.getButtonText() != text)
        button.setButtonText(text);
}

} // namespace

void ZovuvozEditor::reloadUserPatterns()
{
    // Reads the library afresh on each call. Entries whose text does not parse as a pattern are
    // left out of userPatterns.
    UserLibrary library;
    userPatterns.clear();
    for (const auto& entry : library.entries(UserLibrary::List::patterns))
        if (auto pattern = parsePattern(entry.value.toStdString()))
            userPatterns.emplace_back(entry.name, std::move(*pattern));
}

juce::String ZovuvozEditor::patternName(const Pattern& pattern) const
{
    // A user name wins over a factory name when both match. A pattern matching neither is "Custom"
    // when it has blocks, else "Empty".
    for (const auto& [name, saved] : userPatterns)
        if (saved == pattern)
            return name;
    const auto factory = factoryNameOf(pattern);
    if (!factory.empty())
        return juce::String(std::string(factory));
    return pattern.blockCount > 0 ? "Custom" : "Empty";
}

void ZovuvozEditor::refreshHeader()
{
    const auto viewed = processor.slotPattern(viewedSlot);
    setTextIfChanged(patternButton, patternName(viewed));
    setTextIfChanged(lengthButton, juce::String(lengthLabel(viewed)));
    presetList.setCurrent(viewed);
    for (int i = 0; i < kSlots; ++i)
    {
        auto& button = slotButtons[static_cast<size_t>(i)];
        // The viewed slot reuses the name just set on the pattern button rather than looking it up
        // again.
        const auto name =
            i == viewedSlot ? patternButton.getButtonText() : patternName(processor.slotPattern(i));
        if (button.getTooltip() != name)
            button.setTooltip(name);
    }
}

void ZovuvozEditor::stepPattern(int d)
{
    std::vector<const Pattern*> list;
    for (const auto& entry : userPatterns)
        list.push_back(&entry.second);
    const auto& factory = factoryBrowseList();
    list.insert(list.end(), factory.begin(), factory.end());
    const int count = static_cast<int>(list.size());
    if (count == 0)
        return;

    const auto viewed = processor.slotPattern(viewedSlot);
    // t is the viewed pattern's first position in the list, with user patterns first. When the
    // pattern is not in the list, the last browse position is used instead, clamped, and -1 means
    // no position.
    int t = -1;
    for (int i = 0; i < count && t < 0; ++i)
        if (*list[static_cast<size_t>(i)] == viewed)
            t = i;
    if (t < 0)
        t = std::clamp(browseIndex, -1, count - 1);
    // Wraps both ways. With count 5, t 4 and d 1 give 0, and t 0 and d -1 give ((-1 % 5) + 5) % 5
    // = 4. With no position, a forward step goes to the first entry and a backward step to the
    // last.
    const int next = t >= 0 ? ((t + d) % count + count) % count : (d > 0 ? 0 : count - 1);
    browseIndex = next;
    const auto entry = *list[static_cast<size_t>(next)];
    // browseIndex is set before storing, so a later step from a pattern outside the list continues
    // from here.
    storeViewed(entry);
    followCategory(entry);
}

} // namespace vantrel
