/*
 * Builds the juce::var records the web bridge hands to the page, reading from the processor, its
 * parameter tree, the update checker and the shared UI settings. state and params are put together
 * from parameter values and processor getters. readPlay copies the engines' published atomics into
 * a PlayReport, which play then turns into a record. peaks scales one engine's published levels to
 * integers, which peaksText renders for comparison and peaksArray for sending. The remaining
 * functions supply fixed texts and the app state record.
 */
#include "editor/web/BridgeRecords.h"

#include "storage/UiSettings.h"
#include "ui/model/HostParams.h"
#include "ui/model/PatternText.h"

#include <cmath>

namespace vantrel::BridgeRecords
{

namespace
{

// Returns the current raw value of the parameter with this ID, or 0 when the tree has no such
// parameter.
float real(ZavidezEdereveva& processor, const char* id)
{
    if (auto* value = processor.getParameterState().getRawParameterValue(id))
        return value->load();
    return 0.0f;
}

// Builds a DynamicObject-backed var from key/value pairs in order; a repeated key keeps its last
// value, since setProperty overwrites.
juce::var object(std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    auto* o = new juce::DynamicObject();
    for (const auto& [key, value] : properties)
        o->setProperty(key, value);
    return juce::var(o);
}

// A value rounded to the decimals of its interval (0.1: one decimal, 1: whole).
double onInterval(float value, float interval)
{
    // Only intervals below 1 get decimals. For 0.1, -log10 gives 1 and a scale of 10; 0.01 gives
    // 100; 0.25 gives 0.6, which rounds to one decimal. So 0.34999 on a 0.1 interval becomes
    // round(3.4999)/10 = 0.3.
    const double scale = interval < 1.0f ? std::pow(10.0, std::round(-std::log10(interval))) : 1.0;
    return std::round(value * scale) / scale;
}

// Takes any iterable of numbers and returns them, in order, as a var array.
juce::var numbers(const auto& values)
{
    juce::Array<juce::var> items;
    for (auto v : values)
        items.add(v);
    return items;
}

// The notices as stored, plus the news item while the last check's news is current.
juce::var notices(const UpdateCheck::Cache& result, juce::int64 nowMs)
{
    // Works on a copy, so adding the news item never writes into the stored notices.
    auto copy = UiSettings::shared().getNotices();
    // The item is added only when the stored notices are an object. Its "link" only tells the page
    // whether a news address exists; the address itself stays native, where openNews reads it.
    if (result.hasCurrentNews(nowMs))
        if (auto* o = copy.getDynamicObject())
            o->setProperty("item", object({{"id", result.newsId},
                                           {"text", result.newsText},
                                           {"link", result.newsUrl.isNotEmpty()}}));
    return copy;
}

} // namespace

juce::var state(ZavidezEdereveva& processor, const UpdateCheck::Checker& checker, double seq,
                juce::int64 nowMs)
{
    juce::Array<juce::var> slots;
    // Each slot's pattern as text, indexed 0 to kSlots - 1.
    for (int slot = 0; slot < kSlots; ++slot)
        slots.add(juce::String(serialisePattern(processor.slotPattern(slot))));

    const auto& result = checker.getResult();
    auto* record = new juce::DynamicObject();
    record->setProperty("slots", slots);
    record->setProperty("slot", processor.getShownSlot());
    // Each parameter the page sets, under its page name, in the form its kind takes.
    for (const auto& p : hostparams::kParams)
    {
        // Parameters with an empty page name are left out of the state.
        if (*p.pageId == 0)
            continue;
        const float value = real(processor, p.id);
        // Toggles become true above 0.5, reals are rounded to their interval's decimals, and every
        // other kind becomes the nearest int (2.6 becomes 3).
        if (p.kind == hostparams::Kind::toggle)
            record->setProperty(p.pageId, value > 0.5f);
        else if (p.kind == hostparams::Kind::real)
            record->setProperty(p.pageId, onInterval(value, p.interval));
        else
            record->setProperty(p.pageId, static_cast<int>(std::lround(value)));
    }
    record->setProperty("chain", processor.getChain());
    record->setProperty("chainStep", processor.getChainStepShown());
    record->setProperty("preview", processor.isPreviewOn());
    record->setProperty("canUndo", processor.canUndo());
    record->setProperty("canRedo", processor.canRedo());
    record->setProperty("update", object({{"available", result.updateAvailable},
                                          {"version", result.remoteVersion},
                                          {"busy", checker.isRunning()}}));
    // Depends on nowMs, so the same processor state can yield a different record once the news
    // stops being current.
    record->setProperty("notices", notices(result, nowMs));
    // Passed through as given; WebBridge supplies the highest change number the page has sent.
    record->setProperty("seq", seq);
    return juce::var(record);
}

juce::var params(ZavidezEdereveva& processor)
{
    juce::Array<juce::var> list;
    for (auto* parameter : processor.getParameters())
    {
        // Parameters not derived from RangedAudioParameter have no range to describe and are
        // skipped.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        if (ranged == nullptr)
            continue;
        const auto& range = ranged->getNormalisableRange();
        const auto* fact = hostparams::find(ranged->getParameterID().toStdString());
        juce::Array<juce::var> choices;
        const char* type = "real";
        // Choice is tested first, then bool, then int; any other ranged parameter, such as a float
        // one, is reported as "real".
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(ranged))
        {
            type = "choice";
            for (const auto& text : choice->choices)
                choices.add(text);
        }
        else if (dynamic_cast<juce::AudioParameterBool*>(ranged) != nullptr)
            type = "toggle";
        else if (dynamic_cast<juce::AudioParameterInt*>(ranged) != nullptr)
            type = "integer";
        // The name is cut to at most 100 characters, and the default, which getDefaultValue gives
        // normalised to 0..1, is mapped back into the parameter's own range.
        list.add(object({{"id", ranged->getParameterID()},
                         {"page", fact != nullptr ? fact->pageId : ""},
                         {"name", ranged->getName(100)},
                         {"type", type},
                         {"min", hostparams::shown(range.start)},
                         {"max", hostparams::shown(range.end)},
                         {"interval", hostparams::shown(range.interval)},
                         {"skew", hostparams::shown(range.skew)},
                         {"default", hostparams::shown(ranged->convertFrom0to1(ranged->getDefaultValue()))},
                         {"label", ranged->getLabel()},
                         {"choices", choices}}));
    }
    return list;
}

PlayReport readPlay(const ZavidezEdereveva& processor)
{
    PlayReport report;
    // The update counter, play flag, slot and tempo come from the first engine only; positions and
    // passes come from every layer.
    const auto& first = processor.enginePublished(0);
    // Relaxed loads read each value whole, but the set as a whole may mix moments of the engines'
    // publishing.
    report.updates = first.updates.load(std::memory_order_relaxed);
    report.playing = first.playing.load(std::memory_order_relaxed);
    report.slot = first.slot.load(std::memory_order_relaxed);
    report.tempo = first.tempo.load(std::memory_order_relaxed);
    for (int layer = 0; layer < ZavidezEdereveva::kLayers; ++layer)
    {
        const auto& engine = processor.enginePublished(layer);
        report.positions[static_cast<size_t>(layer)] = engine.position.load(std::memory_order_relaxed);
        // Pass counts are stored as double so they fit a var array the same way the positions do.
        report.passes[static_cast<size_t>(layer)] =
            static_cast<double>(engine.passes.load(std::memory_order_relaxed));
    }
    return report;
}

juce::var play(const PlayReport& report, bool running)
{
    // "pos" repeats layer 0's position alongside the full "layers" array.
    return object({{"running", running},
                   {"pos", report.positions[0]},
                   {"layers", numbers(report.positions)},
                   {"cycles", numbers(report.passes)},
                   {"bpm", report.tempo}});
}

std::array<int, kTicks> peaks(const ZavidezEdereveva& processor, int layer)
{
    std::array<int, kTicks> values{};
    // An out-of-range layer is clamped to the nearest engine rather than rejected.
    const auto& engine = processor.enginePublished(std::clamp(layer, 0, ZavidezEdereveva::kLayers - 1));
    for (size_t i = 0; i < values.size(); ++i)
    {
        float peak = engine.peaks[i].load(std::memory_order_relaxed);
        // NaN and infinities count as silence; other levels are held to 0..1.
        peak = std::isfinite(peak) ? std::clamp(peak, 0.0f, 1.0f) : 0.0f;
        // The square root lifts quiet levels: 0.25 gives 0.5 × 99 = 49.5, rounded to 50; 0.01
        // gives 9.9, rounded to 10; full scale gives 99.
        values[i] = std::clamp(static_cast<int>(std::lround(std::sqrt(peak) * 99.0f)), 0, 99);
    }
    return values;
}

juce::String peaksText(const std::array<int, kTicks>& values)
{
    juce::String text;
    // Each value has at most two digits plus a comma, so three bytes per value is enough.
    text.preallocateBytes(values.size() * 3);
    // Every value, the last one included, is followed by a comma: {5, 42} gives "5,42,".
    for (auto v : values)
        text << v << ',';
    return text;
}

juce::var peaksArray(const std::array<int, kTicks>& values)
{
    return numbers(values);
}

juce::String aboutText()
{
    return " The typefaces Unbounded (by the Unbounded Project Authors) and Sora (by the Sora Project "
           "Authors) "
           "are used under the SIL Open Font License 1.1.";
}

juce::String platformName()
{
#if JUCE_WINDOWS
    return "windows";
#elif JUCE_MAC
    return "mac";
#else
    // Any platform that is neither Windows nor macOS is reported as linux.
    return "linux";
#endif
}

juce::var appState(const AppInterface::State& state)
{
    auto* o = new juce::DynamicObject();
    o->setProperty("playing", state.playing);
    // The source is sent by name, through sourceName.
    o->setProperty("source", AppInterface::sourceName(state.source));
    o->setProperty("tempo", state.tempo);
    o->setProperty("input", state.hasInput);
    o->setProperty("device", state.device);
    return juce::var(o);
}

} // namespace vantrel::BridgeRecords
