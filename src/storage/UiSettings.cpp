/*
 * Keeps the editor's scale and notices in one JSON file, which is read again under the file's
 * write lock before each change so that keys another process wrote are kept. load rebuilds every
 * field from the file. applyAndSave runs one change over that fresh state and writes only when the
 * change reports something to store. save writes the scale, the notices and every other root key
 * back.
 */
#include "storage/UiSettings.h"

#include "storage/Notices.h"
#include "storage/UserFiles.h"

#include <cmath>

namespace vantrel
{

namespace
{

float clampScale(double value)
{
    if (std::isnan(value))
        value = 0.0; // NaN reads like a value that is not a number
    // The 0.0 used for NaN or a non-number clamps up to 0.75.
    return static_cast<float>(juce::jlimit(static_cast<double>(UiSettings::kMinScale),
                                           static_cast<double>(UiSettings::kMaxScale), value));
}

bool isNumber(const juce::var& v)
{
    return v.isInt() || v.isInt64() || v.isDouble();
}

} // namespace

UiSettings::UiSettings(juce::File settingsFile) : file(std::move(settingsFile))
{
    load();
}

UiSettings& UiSettings::shared()
{
    static UiSettings settings(defaultFile());
    return settings;
}

juce::File UiSettings::defaultFile()
{
    return UserFiles::folder().getChildFile(kFileName);
}

void UiSettings::load()
{
    // Reset before reading, so a key the file lacks does not keep what an earlier load held.
    scale = 1.0f;
    notices = juce::var(new juce::DynamicObject());
    otherKeys = juce::var(new juce::DynamicObject());

    auto root = UserFiles::readJson(file);
    auto* object = root.getDynamicObject();
    if (object == nullptr)
        return;

    if (object->hasProperty("scale"))
    {
        const auto& v = object->getProperty("scale");
        // A "scale" key holding a string or bool reads as 0.0 and becomes 0.75, while a missing
        // key keeps 1.0.
        scale = clampScale(isNumber(v) ? static_cast<double>(v) : 0.0);
    }

    const auto& n = object->getProperty("notices");
    if (n.getDynamicObject() != nullptr)
        notices = n.clone();

    // Root keys this code does not use are deep-copied and written back by save, so rewriting the
    // file does not drop them.
    for (const auto& property : object->getProperties())
        if (property.name != juce::Identifier("scale") && property.name != juce::Identifier("notices"))
            otherKeys.getDynamicObject()->setProperty(property.name, property.value.clone());
}

juce::var UiSettings::getNotices() const
{
    return notices.clone();
}

bool UiSettings::applyAndSave(const std::function<bool()>& change)
{
    const UserFiles::ScopedWriteLock lock(file);
    load(); // another process may have changed the file
    // A change that returns false writes nothing. Without the lock, the change stays in memory
    // only until the next load replaces it.
    return change() && lock.mayWrite() && save();
}

void UiSettings::setScale(float newScale)
{
    applyAndSave(
        [&]
        {
            scale = clampScale(static_cast<double>(newScale));
            return true;
        });
}

bool UiSettings::setNotice(const juce::String& key, const juce::var& value)
{
    if (!Notices::isNoticeKey(key))
        return false;

    juce::var stored;
    if (value.isBool() || isNumber(value))
        stored = value;
    else if (value.isString())
        stored = value.toString().substring(0, kMaxNoticeTextLength);
    else
        return false;

    applyAndSave(
        [&]
        {
            notices.getDynamicObject()->setProperty(key, stored);
            return true;
        });
    // True means the value was taken, even if the save failed.
    return true;
}

std::optional<int> UiSettings::pickTipOfTheDay(juce::Time now)
{
    // Picked from what the file holds now: another process may have shown today's tip.
    std::optional<int> tip;
    applyAndSave(
        [&]
        {
            tip = Notices::pickTip(notices, now);
            if (tip)
            {
                notices.getDynamicObject()->setProperty("tipDay", Notices::dayText(now));
                notices.getDynamicObject()->setProperty("tipIndex", *tip);
            }
            // No tip means nothing to store, so a day that already showed one costs no write.
            return tip.has_value();
        });
    return tip;
}

bool UiSettings::save() const
{
    auto* root = new juce::DynamicObject();
    // Six significant digits keep 1.25 as 1.25 instead of the float's long expansion.
    root->setProperty("scale", std::round(static_cast<double>(scale) * 1.0e6) / 1.0e6);
    root->setProperty("notices", notices);
    for (const auto& property : otherKeys.getDynamicObject()->getProperties())
        root->setProperty(property.name, property.value);

    return UserFiles::replaceWithJson(file, juce::var(root));
}

} // namespace vantrel
