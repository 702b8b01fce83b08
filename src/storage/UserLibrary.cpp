#include "storage/UserLibrary.h"

#include "storage/CaseFolding.h"
#include "storage/LibraryValues.h"
#include "storage/UserFiles.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace vantrel
{

namespace
{

constexpr std::array<UserLibrary::ListInfo, UserLibrary::kListCount> kInfo{{
    {"patterns", "patterns", "pattern", true},
    {"blocks", "blocks", "blocks", true},
    {"blockCategories", "blockcats", "colour", false},
    {"gates", "gates", "gate", false},
    {"curves", "curves", "curve", false},
    {"rhythms", "rhythms", "rhythm", false},
}};

std::size_t indexOf(UserLibrary::List list)
{
    return static_cast<std::size_t>(list);
}

// The form a value is stored in, or empty when the list does not accept it.
// Curves are kept as written: their tags mean different things on different
// kinds of block, which only the block they are applied to decides.
std::optional<juce::String> storedValue(UserLibrary::List list, const juce::String& value)
{
    using L = UserLibrary::List;
    switch (list)
    {
    case L::patterns:
    case L::gates:
        return LibraryValues::canonicalPattern(value);
    case L::blocks:
        return LibraryValues::canonicalSnippet(value);
    case L::blockCategories:
        return LibraryValues::isColour(value) ? std::optional(value) : std::nullopt;
    case L::curves:
        return LibraryValues::isCurve(value) ? std::optional(value) : std::nullopt;
    case L::rhythms:
        return LibraryValues::isRhythm(value) ? std::optional(value.trim()) : std::nullopt;
    }
    return std::nullopt;
}

// Entries read from the file keep their text as written, so that a text written by
// a later version keeps whatever this version reads as a default.
bool acceptedOnLoad(UserLibrary::List list, const juce::String& value)
{
    return storedValue(list, value).has_value();
}

juce::String cleanCategory(UserLibrary::List list, const juce::String& category)
{
    if (!UserLibrary::info(list).hasCategory)
        return {};
    auto c = UserLibrary::cleanName(category);
    // "My patterns" is where a pattern without a category shows; the file leaves it out.
    if (list == UserLibrary::List::patterns && c.equalsIgnoreCase(UserLibrary::kMyPatterns))
        c = {};
    return c;
}

// Natural order of the folded names (CaseFolding::compareNatural), each name folded once.
void sortByName(std::vector<UserLibrary::Entry>& entries)
{
    std::vector<std::pair<juce::String, std::size_t>> keys;
    keys.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        keys.emplace_back(CaseFolding::fold(entries[i].name), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first.compareNatural(b.first) < 0; });
    std::vector<UserLibrary::Entry> sorted;
    sorted.reserve(entries.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(entries[key.second]));
    entries.swap(sorted);
}

template <typename Entries> auto findByName(Entries& entries, const juce::String& name)
{
    return std::find_if(entries.begin(), entries.end(),
                        [&](const auto& e) { return CaseFolding::sameIgnoringCase(e.name, name); });
}

// A "version" a later release wrote is kept, so that release still knows the file
// as its own; anything else is written as ours.
juce::var versionToWrite(const juce::var& version)
{
    const bool number = version.isInt() || version.isInt64() || version.isDouble();
    return number && static_cast<double>(version) > 1.0 ? version : juce::var(1);
}

// The keys of a file entry that this version does not read, in their order.
juce::NamedValueSet otherKeysOf(juce::DynamicObject& entry, const UserLibrary::ListInfo& info,
                                bool categoryRead)
{
    juce::NamedValueSet other;
    for (const auto& property : entry.getProperties())
    {
        const auto key = property.name.toString();
        const bool read = key == "name" || key == info.valueKey || (categoryRead && key == "category");
        if (!read)
            other.set(property.name, property.value);
    }
    return other;
}

} // namespace

const UserLibrary::ListInfo& UserLibrary::info(List list) noexcept
{
    return kInfo[indexOf(list)];
}

std::optional<UserLibrary::List> UserLibrary::listForBridgeKey(const juce::String& kind)
{
    for (auto list : kLists)
        if (kind == info(list).bridgeKey)
            return list;
    return std::nullopt;
}

UserLibrary::UserLibrary(juce::File libraryFile) : file(std::move(libraryFile))
{
    load();
}

juce::File UserLibrary::defaultFile()
{
    return UserFiles::folder().getChildFile(kFileName);
}

juce::String UserLibrary::cleanName(const juce::String& text)
{
    return text.trim().substring(0, kMaxNameLength).trimEnd();
}

void UserLibrary::load()
{
    for (auto& l : lists)
        l.clear();
    for (auto& u : unreadable)
        u = {};
    fileVersion = 1;
    otherKeys = juce::var(new juce::DynamicObject());

    auto root = UserFiles::readJson(file);
    auto* object = root.getDynamicObject();
    fileDamaged = object == nullptr && file.existsAsFile() && file.getSize() > 0;
    if (object == nullptr)
        return;
    fileVersion = versionToWrite(object->getProperty("version"));

    for (auto list : kLists)
    {
        const auto& i = info(list);
        auto& entries = lists[indexOf(list)];
        auto& kept = unreadable[indexOf(list)];
        const auto& listValue = object->getProperty(i.fileKey);
        const auto* array = listValue.getArray();
        if (array == nullptr)
        {
            kept.listValue = listValue;
            continue;
        }
        // The folded names taken so far: a later entry of the same name is kept aside.
        std::unordered_set<std::string> taken;
        for (const auto& item : *array)
        {
            auto* entry = item.getDynamicObject();
            const auto& name = item["name"];
            const auto& value = item[i.valueKey];
            const auto cleaned = name.isString() ? cleanName(name.toString()) : juce::String();
            if (entry == nullptr || !value.isString() || cleaned.isEmpty() ||
                !acceptedOnLoad(list, value.toString()) ||
                !taken.insert(CaseFolding::fold(cleaned).toStdString()).second)
            {
                kept.elements.push_back(item);
                continue;
            }
            const auto& category = item["category"];
            const bool categoryRead = i.hasCategory && category.isString();
            entries.push_back({cleaned, value.toString(),
                               categoryRead ? cleanCategory(list, category.toString()) : juce::String(),
                               otherKeysOf(*entry, i, categoryRead)});
        }
        sortByName(entries);
    }

    for (const auto& property : object->getProperties())
    {
        const auto key = property.name.toString();
        const bool ours = key == "version" || std::any_of(kInfo.begin(), kInfo.end(),
                                                          [&](const auto& i) { return key == i.fileKey; });
        if (!ours)
            otherKeys.getDynamicObject()->setProperty(property.name, property.value);
    }
}

bool UserLibrary::save(List list, const juce::String& name, const juce::String& value,
                       const juce::String& category)
{
    const auto cleaned = cleanName(name);
    const auto stored = storedValue(list, value);
    if (cleaned.isEmpty() || !stored)
        return false;

    return change(
        [&](Lists& next)
        {
            auto& entries = next[indexOf(list)];
            Entry entry{cleaned, *stored, cleanCategory(list, category)};
            if (auto it = findByName(entries, cleaned); it != entries.end())
            {
                entry.otherKeys = it->otherKeys;
                *it = entry;
            }
            else
                entries.push_back(entry);
            sortByName(entries);
            return true;
        });
}

bool UserLibrary::remove(List list, const juce::String& name)
{
    return change(
        [&](Lists& next)
        {
            auto& entries = next[indexOf(list)];
            const auto it = findByName(entries, cleanName(name));
            if (it == entries.end())
                return false;
            entries.erase(it);
            return true;
        });
}

bool UserLibrary::change(const std::function<bool(Lists&)>& apply)
{
    // Without the lock another instance could write between our read and our write,
    // and one of the two changes would be lost.
    const UserFiles::ScopedWriteLock lock(file);
    load(); // another instance may have changed the file
    if (!lock.mayWrite())
        return false;

    Lists next = lists;
    return apply(next) && write(next);
}

bool UserLibrary::write(const Lists& next)
{
    // A file this version cannot read may still hold the user's work: it is kept
    // beside the library before a rewrite replaces what is unreadable in it. That is
    // the whole file when it is not JSON, or a list in a form of another version
    // that this write turns back into an array.
    bool replacesUnreadable = fileDamaged;
    for (auto list : kLists)
        replacesUnreadable = replacesUnreadable ||
                             (!unreadable[indexOf(list)].listValue.isVoid() && !next[indexOf(list)].empty());
    if (replacesUnreadable && file.existsAsFile())
    {
        const auto backup = file.getSiblingFile("user_presets.damaged.json").getNonexistentSibling(false);
        if (!file.copyFileTo(backup))
            return false;
    }

    if (!UserFiles::replaceWithJson(file, fileObject(next)))
        return false;
    lists = next;
    fileDamaged = false;
    for (auto list : kLists)
        if (!next[indexOf(list)].empty())
            unreadable[indexOf(list)].listValue = juce::var();
    return true;
}

juce::var UserLibrary::fileObject(const Lists& next) const
{
    auto* root = new juce::DynamicObject();
    root->setProperty("version", fileVersion);
    for (auto list : kLists)
    {
        const auto& i = info(list);
        const auto& kept = unreadable[indexOf(list)];
        const auto& entries = next[indexOf(list)];
        if (!kept.listValue.isVoid() && entries.empty())
        {
            root->setProperty(i.fileKey, kept.listValue);
            continue;
        }
        juce::Array<juce::var> array;
        for (const auto& e : entries)
        {
            auto* o = new juce::DynamicObject();
            o->setProperty("name", e.name);
            o->setProperty(i.valueKey, e.value);
            if (e.category.isNotEmpty())
                o->setProperty("category", e.category);
            for (const auto& property : e.otherKeys)
                if (!o->hasProperty(property.name)) // what this version wrote stands
                    o->setProperty(property.name, property.value);
            array.add(juce::var(o));
        }
        for (const auto& element : kept.elements)
            array.add(element);
        root->setProperty(i.fileKey, array);
    }
    for (const auto& property : otherKeys.getDynamicObject()->getProperties())
        root->setProperty(property.name, property.value);
    return juce::var(root);
}

const std::vector<UserLibrary::Entry>& UserLibrary::entries(List list) const noexcept
{
    return lists[indexOf(list)];
}

std::optional<juce::String> UserLibrary::findPatternName(const juce::String& patternText) const
{
    if (!LibraryValues::isPattern(patternText))
        return std::nullopt;
    for (const auto& e : entries(List::patterns))
        if (LibraryValues::samePattern(patternText, e.value))
            return e.name;
    return std::nullopt;
}

juce::String UserLibrary::offeredPatternName(const juce::String& patternText) const
{
    if (const auto name = findPatternName(patternText))
        return *name;

    // Offering a name that is taken would have Save silently replace that pattern.
    auto& saved = entries(List::patterns);
    for (auto n = saved.size() + 1;; ++n)
    {
        const auto candidate = "My pattern " + juce::String(static_cast<juce::int64>(n));
        const bool taken = findByName(saved, candidate) != saved.end();
        if (!taken)
            return candidate;
    }
}

juce::String UserLibrary::offeredPatternCategory(const juce::String& patternText,
                                                 const juce::String& shownCategory) const
{
    if (const auto name = findPatternName(patternText))
    {
        const auto& saved = entries(List::patterns);
        const auto it =
            std::find_if(saved.begin(), saved.end(), [&](const auto& e) { return e.name == *name; });
        return it->category.isNotEmpty() ? it->category : juce::String(kMyPatterns);
    }
    return shownCategory.isNotEmpty() ? shownCategory : juce::String(kMyPatterns);
}

juce::var UserLibrary::toBridgeObject() const
{
    auto* root = new juce::DynamicObject();
    for (auto list : kLists)
    {
        juce::Array<juce::var> array;
        for (const auto& e : entries(list))
        {
            auto* o = new juce::DynamicObject();
            o->setProperty("name", e.name);
            o->setProperty("text", e.value);
            if (e.category.isNotEmpty())
                o->setProperty("category", e.category);
            array.add(juce::var(o));
        }
        root->setProperty(info(list).bridgeKey, array);
    }
    return juce::var(root);
}

juce::int64 UserLibrary::fileTimeMs() const
{
    return file.existsAsFile() ? file.getLastModificationTime().toMilliseconds() : 0;
}

} // namespace vantrel
