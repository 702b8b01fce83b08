/*
 * Pure rules over the notices object, shared by every caller that reads it. A switch counts as on
 * unless it holds false, and a tip is picked at most once per local day by stepping past the
 * stored index. The news wins over a tip while it is current and not dismissed. Storing "tipDay"
 * and "tipIndex" is left to the caller.
 */
#include "storage/Notices.h"

namespace vantrel::Notices
{

bool isNoticeKey(const juce::String& key)
{
    return key == "tips" || key == "news" || key == "tipDay" || key == "tipIndex" || key == "dismissed";
}

bool isOn(const juce::var& notices, const char* key)
{
    const auto& v = notices[key];
    // A missing key, or one holding a number or text, counts as on.
    return !(v.isBool() && !static_cast<bool>(v));
}

juce::String dayText(juce::Time t)
{
    return juce::String(t.getYear()) + "-" + juce::String(t.getMonth() + 1) + "-" +
           juce::String(t.getDayOfMonth());
}

int tipAfter(const juce::var& index)
{
    const juce::int64 last = (index.isInt() || index.isInt64()) ? static_cast<juce::int64>(index) : -1;
    // Wraps any stored value into 0..13. With 14 tips, -1 gives (-1+1+14)%14 = 0 and 13 gives 0.
    // Adding kTipCount lifts a negative remainder, so -20 gives (-6+1+14)%14 = 9.
    const auto next = (last % kTipCount + 1 + kTipCount) % kTipCount;
    return static_cast<int>(next);
}

std::optional<int> pickTip(const juce::var& notices, juce::Time now)
{
    if (!isOn(notices, "tips"))
        return std::nullopt;
    const auto& day = notices["tipDay"];
    if (day.isString() && day.toString() == dayText(now))
        return std::nullopt;
    return tipAfter(notices["tipIndex"]);
}

juce::String dismissedValue(const juce::String& newsId)
{
    return "news:" + newsId;
}

bool isDismissed(const juce::var& notices, const juce::String& newsId)
{
    const auto& v = notices["dismissed"];
    return v.isString() && v.toString() == dismissedValue(newsId);
}

Kind choose(const juce::var& notices, bool newsIsCurrent, const juce::String& newsId, bool tipPicked)
{
    if (newsIsCurrent && isOn(notices, "news") && !isDismissed(notices, newsId))
        return Kind::news;
    if (tipPicked && isOn(notices, "tips"))
        return Kind::tip;
    return Kind::none;
}

} // namespace vantrel::Notices
