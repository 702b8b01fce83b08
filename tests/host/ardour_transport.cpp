/*
 * Models how Ardour feeds its plug-ins during an export, so tests can drive a plug-in block by
 * block. ardourExportBlocks produces the block list. For each block a test either calls
 * ArdourLv2Transport::write, or sets the start on ArdourVst3PlayHead and lets getPosition report
 * it. write compares each block with what it predicted after the previous call, and builds a
 * time:Position object only when they differ. The LV2 transport keeps its prediction in members,
 * so blocks must be written in session order.
 */
#include "ardour_transport.h"

#include <lv2/time/time.h>

#include <algorithm>
#include <cmath>

namespace vantrel::test
{

namespace
{
// Ardour's tick resolution: LV2 positions are floored and VST3 positions rounded to multiples of
// 1/1920 beat.
constexpr double kTicksPerBeat = 1920.0;
}

std::vector<HostBlock> ardourExportBlocks(int cycle, std::int64_t from, std::int64_t to, int latency)
{
    std::vector<HostBlock> blocks;
    // Example: cycle 256, from -300, to 512 and latency 32 give {-300,256}, {-44,12}, {-32,32},
    // {0,212}, {212,256} and {468,44}.
    for (std::int64_t cycleStart = from; cycleStart < to; cycleStart += cycle)
    {
        const std::int64_t cycleEnd = std::min<std::int64_t>(cycleStart + cycle, to);
        std::int64_t at = cycleStart;
        // Splits are tried in ascending order and each must lie strictly after the current
        // position, so with latency 0 the repeated split at 0 yields no empty block.
        for (const std::int64_t split : {static_cast<std::int64_t>(-latency), std::int64_t{0}, cycleEnd})
            if (split > at && split <= cycleEnd)
            {
                blocks.push_back({at, static_cast<int>(split - at)});
                at = split;
            }
    }
    return blocks;
}

bool ArdourLv2Transport::write(AtomSequence& events, std::int64_t start, int n, bool rolling)
{
    // Ardour stands its LV2 plug-ins still through the pre-roll before 0 and reads the
    // tempo map at the start clamped to 0.
    const std::int64_t end = start + n;
    // A block that ends at or before 0 stands still even while rolling, so the block starting at 0
    // is the first to roll.
    const double speed = rolling && end > 0 ? 1.0 : 0.0;
    const std::int64_t start0 = std::max<std::int64_t>(0, start);
    const double beats = static_cast<double>(start0) * tempo / 60.0 / rate;
    // Ardour's beat position drops the ticks (an integer division).
    const double wholeBeats = std::floor(beats);
    // A position is sent on the first call, because nextStart starts at the int64 maximum. It is
    // also sent after a jump, a speed or tempo change, or when the floored beat differs from the
    // predicted one at 1/100 beat. At 120 bpm and 48 kHz a 256-sample block moves 0.0107 beat, and
    // rint gives 1 against 0, so it sends. A 64-sample block moves 0.0027 beat, which rounds to 0,
    // so it does not.
    const bool send = start != nextStart || speed != nextSpeed || tempo != currentBpm ||
                      std::rint(100 * wholeBeats) != std::rint(100 * nextBeat);
    if (send)
        writePosition(events, start, start0, static_cast<float>(speed));
    // For a negative start this adds the offset: start -44 with n 12 gives -76, so the next
    // pre-roll block at -32 mismatches and is sent again.
    nextStart = end + (start - start0);
    nextSpeed = speed;
    currentBpm = tempo;
    nextBeat = wholeBeats + n * speed * currentBpm / (60.f * rate);
    return send;
}

void ArdourLv2Transport::writePosition(AtomSequence& events, std::int64_t frame, std::int64_t start0,
                                       float speed)
{
    // Example: start0 60000 at 120 bpm and 48 kHz is 2.5 beats, giving bar 0, beatInBar 2, ticks
    // 960 and barBeat 2.5.
    const double beats = static_cast<double>(start0) * tempo / 60.0 / rate;
    const auto bar = static_cast<std::int64_t>(std::floor(beats / 4.0));
    const auto beatInBar = static_cast<int>(std::floor(beats)) - static_cast<int>(bar) * 4;
    const auto ticks = static_cast<int>(std::floor((beats - std::floor(beats)) * kTicksPerBeat));
    const auto floatType = uris.map(LV2_ATOM__Float), longType = uris.map(LV2_ATOM__Long),
               intType = uris.map(LV2_ATOM__Int);

    std::vector<std::uint8_t> body(sizeof(LV2_Atom_Object_Body));
    auto* head = reinterpret_cast<LV2_Atom_Object_Body*>(body.data());
    head->id = 0;
    head->otype = uris.map(LV2_TIME__Position);
    const auto property = [&](const char* key, LV2_URID type, const void* value, std::uint32_t size)
    {
        LV2_Atom_Property_Body p{uris.map(key), 0, {size, type}};
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&p);
        body.insert(body.end(), bytes, bytes + sizeof(p));
        const auto* v = static_cast<const std::uint8_t*>(value);
        body.insert(body.end(), v, v + size);
        // Each property is padded to atomPadSize of the body, so the next property header starts
        // at the padded offset.
        body.resize(atomPadSize(static_cast<std::uint32_t>(body.size())));
    };
    const float barBeat = static_cast<float>(beatInBar) + static_cast<float>(ticks) / 1920.0f;
    const std::int32_t beatUnit = 4;
    const float beatsPerBar = 4.0f, scale = 1.0f;
    // The frame is the unclamped block start, negative in the pre-roll, while bar and beat come
    // from start0.
    property(LV2_TIME__frame, longType, &frame, sizeof(frame));
    property(LV2_TIME__speed, floatType, &speed, sizeof(speed));
    property(LV2_TIME__barBeat, floatType, &barBeat, sizeof(barBeat));
    property(LV2_TIME__bar, longType, &bar, sizeof(bar));
    property(LV2_TIME__beatUnit, intType, &beatUnit, sizeof(beatUnit));
    property(LV2_TIME__beatsPerBar, floatType, &beatsPerBar, sizeof(beatsPerBar));
    property(LV2_TIME__beatsPerMinute, floatType, &tempo, sizeof(tempo));
    property("http://ardour.org/lv2/time#scale", floatType, &scale, sizeof(scale));
    events.add(0, uris.map(LV2_ATOM__Object), body.data(), static_cast<std::uint32_t>(body.size()));
}

juce::Optional<juce::AudioPlayHead::PositionInfo> ArdourVst3PlayHead::getPosition() const
{
    // JUCE's VST3 hosting copies these into the ProcessContext field for field:
    // projectTimeSamples, tempo, time signature, projectTimeMusic, barPositionMusic and
    // the playing flag, as Ardour sets them.
    PositionInfo info;
    info.setIsPlaying(true);
    info.setBpm(tempo);
    info.setTimeSignature(TimeSignature{4, 4});
    info.setTimeInSamples(start);
    info.setTimeInSeconds(static_cast<double>(start) / rate);
    const double beats = static_cast<double>(start) * tempo / 60.0 / rate;
    info.setPpqPosition(std::round(beats * kTicksPerBeat) / kTicksPerBeat);
    // Bars count from 1 with 4 quarters each: 2.5 beats gives floor(0.625)+1 = 1 and a bar start
    // of 4.0, and negative positions clamp to the first bar.
    const double barsFromOne = std::floor(std::max(0.0, beats) / 4.0) + 1.0;
    info.setPpqPositionOfLastBarStart(barsFromOne * 4.0);
    return info;
}

} // namespace vantrel::test
