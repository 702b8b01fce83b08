#include "plugin/ZovuvozParams.h"

#include <cmath>

namespace vantrel::ZovuvozParams
{

namespace
{
constexpr int kVersion = 1;

juce::ParameterID id(const char* name)
{
    return juce::ParameterID{name, kVersion};
}

std::unique_ptr<juce::AudioParameterBool> boolean(const char* name, const char* label, bool defaultValue)
{
    return std::make_unique<juce::AudioParameterBool>(id(name), label, defaultValue);
}

std::unique_ptr<juce::AudioParameterChoice> choice(const char* name, const char* label,
                                                   juce::StringArray options)
{
    return std::make_unique<juce::AudioParameterChoice>(id(name), label, std::move(options), 0);
}

// Index of each parameter in allIds, so the reader can address its raw values.
constexpr size_t indexOf(const char* name)
{
    for (size_t i = 0; i < allIds.size(); ++i)
        if (std::string_view(allIds[i]) == name)
            return i;
    return allIds.size();
}

constexpr std::array<double, 6> kSyncBeats{0.0, 0.25, 0.5, 1.0, 2.0, 4.0};
constexpr std::array<int, 6> kRefreshSixteenths{-1, 0, 16, 8, 4, 2};
} // namespace

float skewForCentre(float start, float end, float centre)
{
    return static_cast<float>(std::log(0.5) / std::log((centre - start) / (end - start)));
}

juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add(std::make_unique<juce::AudioParameterInt>(id(pattern), "Pattern", 1, 12, 1));

    layout.add(std::make_unique<juce::AudioParameterFloat>(
        id(mix), "Mix", juce::NormalisableRange<float>(0.0f, 100.0f, 0.1f, 1.0f), 100.0f,
        juce::AudioParameterFloatAttributes().withLabel("%").withStringFromValueFunction(
            [](float v, int) { return juce::String(juce::roundToInt(v)) + "%"; })));

    layout.add(std::make_unique<juce::AudioParameterFloat>(
        id(smooth), "Smooth",
        juce::NormalisableRange<float>(0.5f, 20.0f, 0.1f, skewForCentre(0.5f, 20.0f, 4.0f)), 4.0f,
        juce::AudioParameterFloatAttributes().withLabel("ms").withStringFromValueFunction(
            [](float v, int) { return juce::String(v, 1) + " ms"; })));

    layout.add(boolean(midiSelect, "MIDI Picks Pattern", true));
    layout.add(choice(triggerSync, "Trigger Sync", {"Off", "1/16", "1/8", "1/4", "1/2", "1 bar"}));
    layout.add(boolean(keyHeld, "Key Held", false));
    layout.add(boolean(freeRun, "Play When Stopped", false));
    layout.add(boolean(chainOn, "Chain", false));
    layout.add(boolean(retrigger, "Retrigger", false));
    layout.add(choice(band, "Band", {"Full", "Highs", "Lows"}));

    layout.add(std::make_unique<juce::AudioParameterFloat>(
        id(bandSplit), "Band Split",
        juce::NormalisableRange<float>(40.0f, 2000.0f, 1.0f, skewForCentre(40.0f, 2000.0f, 250.0f)), 200.0f,
        juce::AudioParameterFloatAttributes().withLabel("Hz").withStringFromValueFunction(
            [](float v, int) { return juce::String(juce::roundToInt(v)) + " Hz"; })));

    layout.add(choice(hitRestart, "Restart On Hits", {"Off", "Low", "Medium", "High"}));
    layout.add(choice(resample, "Resample", {"Clean", "Vintage", "Warm"}));
    layout.add(choice(repeatRefresh, "Repeat Refresh", {"As Drawn", "Off", "1 Bar", "1/2", "1/4", "1/8"}));
    return layout;
}

int roundClamped(float value, int low, int high) noexcept
{
    if (std::isnan(value))
        return low;
    // rint rounds ties to even under the default rounding mode.
    const double r = std::rint(static_cast<double>(value));
    if (r < low)
        return low;
    if (r > high)
        return high;
    return static_cast<int>(r);
}

Reader::Reader(juce::AudioProcessorValueTreeState& state)
{
    for (size_t i = 0; i < allIds.size(); ++i)
    {
        raw[i] = state.getRawParameterValue(allIds[i]);
        jassert(raw[i] != nullptr);
    }
}

BlockValues Reader::read() const noexcept
{
    auto value = [this](const char* name) { return raw[indexOf(name)]->load(std::memory_order_relaxed); };
    auto on = [&](const char* name) { return value(name) > 0.5f; };

    BlockValues v;
    v.slot = roundClamped(value(pattern), 1, 12) - 1;
    const float mixValue = value(mix);
    v.mix = std::isnan(mixValue) ? mixValue : std::clamp(mixValue / 100.0f, 0.0f, 1.0f);
    v.smoothMs = value(smooth);
    v.midiSelect = on(midiSelect);
    v.syncBeats = kSyncBeats[static_cast<size_t>(roundClamped(value(triggerSync), 0, 5))];
    v.keyHeld = on(keyHeld);
    v.freeRun = on(freeRun);
    v.chainOn = on(chainOn);
    v.retrigger = on(retrigger);
    v.band = roundClamped(value(band), 0, 2);
    v.bandSplitHz = value(bandSplit);
    v.hitRestart = roundClamped(value(hitRestart), 0, 3);
    v.resample = roundClamped(value(resample), 0, 2);
    v.refreshOverride = kRefreshSixteenths[static_cast<size_t>(roundClamped(value(repeatRefresh), 0, 5))];
    return v;
}

} // namespace vantrel::ZovuvozParams
