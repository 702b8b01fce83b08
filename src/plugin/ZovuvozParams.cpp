/*
 * Builds the host's parameter layout from the hostparams::kParams table and gives the audio thread
 * one rounded, clamped snapshot of every parameter per block. createLayout turns each table entry
 * into a JUCE parameter of its kind. Reader looks up each parameter's raw atomic once, in allIds
 * order, and read() loads them and maps them into BlockValues. The Reader must be built from a
 * state that already holds this layout, since its constructor asserts that every id is found.
 */
#include "plugin/ZovuvozParams.h"

#include <cmath>

namespace vantrel::ZovuvozParams
{

namespace
{
// Every parameter gets the same version hint in its ParameterID.
constexpr int kVersion = 1;

juce::ParameterID id(const char* name)
{
    return juce::ParameterID{name, kVersion};
}

// Integer, toggle and choice kinds return early, and real falls through to a float parameter. A
// toggle defaults on when its table default is above 0.5. A choice default is truncated to an
// index, so 2.0 selects the third option.
std::unique_ptr<juce::RangedAudioParameter> makeParameter(const hostparams::Param& p)
{
    using hostparams::Kind;
    switch (p.kind)
    {
    case Kind::integer:
        return std::make_unique<juce::AudioParameterInt>(id(p.id), p.name, static_cast<int>(p.start),
                                                         static_cast<int>(p.end),
                                                         static_cast<int>(p.defaultValue));
    case Kind::toggle:
        return std::make_unique<juce::AudioParameterBool>(id(p.id), p.name, p.defaultValue > 0.5f);
    case Kind::choice:
    {
        juce::StringArray options;
        for (auto choice : p.choices)
            options.add(juce::String(choice.data(), choice.size()));
        return std::make_unique<juce::AudioParameterChoice>(id(p.id), p.name, options,
                                                            static_cast<int>(p.defaultValue));
    }
    case Kind::real:
        break;
    }
    const juce::String suffix(p.suffix);
    const int decimals = p.decimals;
    // The int argument, JUCE's maximum string length, is ignored. With suffix " ms", 3.6 gives "4
    // ms" when decimals is 0 and "3.60 ms" when decimals is 2. The label is the same suffix with
    // its leading spaces trimmed.
    auto text = [suffix, decimals](float v, int)
    { return (decimals == 0 ? juce::String(juce::roundToInt(v)) : juce::String(v, decimals)) + suffix; };
    return std::make_unique<juce::AudioParameterFloat>(
        id(p.id), p.name, juce::NormalisableRange<float>(p.start, p.end, p.interval, hostparams::skew(p)),
        p.defaultValue,
        juce::AudioParameterFloatAttributes()
            .withLabel(suffix.trimStart())
            .withStringFromValueFunction(text));
}

// Index of each parameter in allIds, so the reader can address its raw values.
constexpr size_t indexOf(const char* name)
{
    // Compares the text of the names rather than their pointers, scanning all 14 ids.
    for (size_t i = 0; i < allIds.size(); ++i)
        if (std::string_view(allIds[i]) == name)
            return i;
    return allIds.size();
}

// Indexed by triggerSync rounded to 0..5: a value of 2 gives 0.5 beats.
constexpr std::array<double, 6> kSyncBeats{0.0, 0.25, 0.5, 1.0, 2.0, 4.0};
// Indexed by repeatRefresh rounded to 0..5: a value of 3 gives 8 sixteenths, 0 keeps the drawn
// value and 1 turns refresh off.
constexpr std::array<int, 6> kRefreshSixteenths{-1, 0, 16, 8, 4, 2};
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& p : hostparams::kParams)
        layout.add(makeParameter(p));
    return layout;
}

// Rounds and clamps in double before the cast, so a float far outside int range becomes low or
// high instead of overflowing. Ties go to even, so 2.5 gives 2 and 3.5 gives 4. NaN gives low.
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
    // Each load is relaxed and independent, so the snapshot has no ordering between parameters.
    auto value = [this](const char* name) { return raw[indexOf(name)]->load(std::memory_order_relaxed); };
    auto on = [&](const char* name) { return value(name) > 0.5f; };

    BlockValues v;
    // Pattern 1..12 becomes slot 0..11: 12.4 rounds to 12 and gives 11.
    v.slot = roundClamped(value(pattern), 1, 12) - 1;
    const float mixValue = value(mix);
    // Mix is a percentage: 50 gives 0.5, and 150 clamps to 1.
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
