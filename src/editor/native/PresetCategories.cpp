// The left column's categories: which patterns the list shows, following the viewed
// pattern to its category, the category menu and deleting an own pattern.
#include "editor/native/ZovuvozEditor.h"

#include "storage/UserLibrary.h"
#include "ui/model/FactoryPatterns.h"

namespace vantrel
{
namespace
{

// Built once from kMyPatterns for the comparisons below.
const juce::String myPatterns(UserLibrary::kMyPatterns);

juce::String categoryText(std::string_view name)
{
    return juce::String(std::string(name));
}

} // namespace

// Rebuilds the list on every call, even for the same name. Factory rows are matched to the
// category by their text.
void ZovuvozEditor::setCategory(const juce::String& name)
{
    reloadUserPatterns();
    std::vector<PresetList::Item> items;
    if (name == myPatterns)
    {
        for (const auto& [entryName, pattern] : userPatterns)
            items.push_back({entryName, pattern});
    }
    else
    {
        for (const auto& entry : factoryPatterns())
        {
            const auto& row = factoryRows()[entry.row];
            if (categoryText(row.category) == name)
                items.push_back({categoryText(row.name), entry.pattern});
        }
    }
    // The button text changes only when the category does.
    if (name != category)
    {
        category = name;
        categoryButton.setButtonText(name);
    }
    presetList.setEmptyText(
        "Patterns you save show here, in every project. Press Save pattern to keep the one you're on.");
    presetList.setItems(std::move(items));
    // Marks the viewed slot's pattern in the new list.
    presetList.setCurrent(processor.slotPattern(viewedSlot));
    presetList.scrollToCurrent();
    // Repaints only the left column.
    content.repaint(leftColumn);
}

// Own patterns take precedence over factory ones. Among factory rows, those with no category are
// skipped and the first match wins.
void ZovuvozEditor::followCategory(const Pattern& pattern)
{
    juce::String found;
    for (const auto& entry : userPatterns)
        if (entry.second == pattern)
            found = myPatterns;
    if (found.isEmpty())
        for (const auto& entry : factoryPatterns())
        {
            const auto& row = factoryRows()[entry.row];
            if (!row.category.empty() && entry.pattern == pattern)
            {
                found = categoryText(row.category);
                break;
            }
        }
    // When nothing matches and no category has been chosen yet, it falls back to My patterns if
    // any are saved, else the first factory category.
    if (found.isEmpty() && category.isEmpty())
        found = userPatterns.empty() ? categoryText(factoryCategories().front()) : myPatterns;
    if (found.isNotEmpty() && found != category)
        setCategory(found);
    // Marks the given pattern even when the category stayed the same and setCategory did not run.
    presetList.setCurrent(pattern);
    presetList.scrollToCurrent();
}

juce::PopupMenu ZovuvozEditor::buildCategoryMenu()
{
    reloadUserPatterns();
    juce::PopupMenu menu;
    const auto count = userPatterns.size();
    // Id 1 is My patterns, with its count when any exist, as in "My patterns (3)". Factory
    // categories follow as 2 + k.
    menu.addItem(1, count >= 1 ? myPatterns + " (" + juce::String(count) + ")" : myPatterns, true,
                 category == myPatterns);
    menu.addSectionHeader("Factory");
    const auto categories = factoryCategories();
    for (size_t k = 0; k < categories.size(); ++k)
        menu.addItem(2 + static_cast<int>(k), categoryText(categories[k]), true,
                     categoryText(categories[k]) == category);
    return menu;
}

void ZovuvozEditor::categoryMenuResult(int result)
{
    const auto categories = factoryCategories();
    // Results of 0 and ids outside the categories are ignored.
    if (result == 1)
        setCategory(myPatterns);
    else if (result >= 2 && static_cast<size_t>(result - 2) < categories.size())
        setCategory(categoryText(categories[static_cast<size_t>(result - 2)]));
}

void ZovuvozEditor::showCategoryMenu()
{
    showMenu(buildCategoryMenu(),
             juce::PopupMenu::Options()
                 .withTargetComponent(&categoryButton)
                 .withMinimumWidth(categoryButton.getWidth()),
             [this](int result) { categoryMenuResult(result); });
}

void ZovuvozEditor::deleteUserPatternFromMenu(const PresetList::Item& item)
{
    // Offers deletion only while the list shows My patterns.
    if (category != myPatterns)
        return;
    juce::PopupMenu menu;
    menu.addItem(1, juce::String::fromUTF8("Delete \xe2\x80\x9c") + item.name +
                        juce::String::fromUTF8("\xe2\x80\x9d"));
    showMenu(std::move(menu), juce::PopupMenu::Options(),
             [this, name = item.name](int result)
             {
                 if (result != 1)
                     return;
                 UserLibrary library;
                 library.remove(UserLibrary::List::patterns, name);
                 // Rebuilds the list so the removed entry disappears.
                 setCategory(myPatterns);
                 refreshHeader();
             });
}

} // namespace vantrel
