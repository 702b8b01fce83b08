/*
 * Processes one layer of a pattern: each input frame goes into a capture buffer, is read back
 * kLatency samples later as the dry signal, and a time voice renders a wet signal from that
 * capture as the time lane directs, scaled by a dip gain, the volume lane and the filter lane,
 * then mixed with the dry signal plus the band split's complement. prepare sizes everything, reset
 * clears the running state, and apply or the setters take settings between calls. Each call runs
 * begin then finish (process does both): begin reads the position and decides whether the call is
 * quiet, and finish either copies delayed input (processQuiet) or runs the full per-sample path.
 * processIdleSeries runs the quiet path of a whole series of engines in one pass. publish stores
 * display values in relaxed atomics after each call.
 */
#include "engine/LayerEngine.h"

#include "engine/FlushDenormals.h"
#include "engine/RaisedCosine.h"

#include "engine/SincTable.h"
#include "ui/model/CurvePool.h"
#include "ui/model/FilterShapes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

namespace vantrel
{
namespace
{

// Means "no change ahead" for lookahead.changeSong and the distance d; being the largest value,
// any real song sample compares below it.
constexpr std::int64_t kNoChange = std::numeric_limits<std::int64_t>::max();
// Upper bound for restarts, so the per-sample increments never overflow; any value at or above
// fadeIn already means no fade-in.
constexpr int kRestartCap = 1 << 30;

// Weight for dips, fade-ins and crossfades, taking x in 0..1 through raisedCosineTo1 and narrowing
// the result to float.
float fadeWeight(double x) noexcept
{
    return static_cast<float>(raisedCosineTo1(x));
}

} // namespace

// A non-positive rate falls back to 44100 Hz; channels are held to 1..kMaxChannels and the block
// size to at least 1.
void LayerEngine::prepare(double rate, int maximumBlock, int channels)
{
    sampleRate = rate > 0.0 ? rate : 44100.0;
    channelCount = std::clamp(channels, 1, kMaxChannels);
    maxBlock = std::max(1, maximumBlock);
    SincTable::get(); // built here, never on the first audio use

    capture.prepare(sampleRate, maxBlock);
    // Grain hop of 25 ms, never under 16 samples: at 48000 Hz it is 1200 samples, so the window
    // below is 2400 long.
    const int hop = static_cast<int>(std::max(16LL, std::llround(0.025 * sampleRate)));
    hann.assign(static_cast<std::size_t>(2 * hop), 0.0f);
    // Hann window over 2 x hop samples: 0 at i = 0, rising to 1 at i = hop.
    for (int i = 0; i < 2 * hop; ++i)
        hann[static_cast<std::size_t>(i)] =
            static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (2.0 * hop)));
    // Search range of 8 ms (384 samples at 48000 Hz); results under 5 become 4.
    const auto search = static_cast<int>(std::llround(0.008 * sampleRate));

    // The context is shared by every voice render and start, so it must be filled before reset
    // starts the voices.
    context.capture = &capture;
    context.sampleRate = sampleRate;
    context.maxLag = capture.maxLag();
    // Gain ramps cross full scale in 2 ms: a step of 1/96 per sample at 48000 Hz.
    context.gainStep = static_cast<float>(1.0 / (0.002 * sampleRate));
    // One-pole coefficient with a 4 ms time constant, used for the warm resample mode.
    context.warmGlide = 1.0 - std::exp(-1.0 / (0.004 * sampleRate));
    context.grains.hop = hop;
    context.grains.searchRange = search < 5 ? 4 : search;
    context.grains.window = &hann;
    // The scratch is sized from hop and search range together, before its pointer is handed to the
    // context; it is only resized here.
    grainScratch.assign(static_cast<std::size_t>(GrainEngine::scratchSize(hop, context.grains.searchRange)),
                        0.0f);
    context.grains.scratch = grainScratch.data();
    // Mix moves at most 1/960 per sample at 48000 Hz, so a full change takes 20 ms.
    mixStep = static_cast<float>(1.0 / (0.02 * sampleRate));

    volume.prepare(sampleRate);
    filter.prepare(sampleRate, channelCount);
    split.prepare(sampleRate, channelCount);
    // Lengths depend on the rate, so they are derived again before the state is cleared.
    updateLengths();
    reset();
}

void LayerEngine::reset() noexcept
{
    capture.clear();
    // The first sample written gets index 0 and plays 8 samples later.
    voices[0].startIdle(-kLatency);
    voices[1].startIdle(-kLatency);
    currentVoice = 0;
    // At the cap no fade-in runs, so the first output after a reset is not faded up.
    restarts = kRestartCap;
    dipGain = 1.0f;
    dipPending = false;
    crossfadeLeft = 0;
    volumeCarried = false;
    lookahead = {};
    volumeInstance = {};
    volume.reset();
    filter.reset();
    split.reset();
    clock.reset();
    // The mix jumps to its target here rather than ramping from a stale value.
    mixNow = mixTarget;
    // -1 means no tick is being measured; storePeak then writes nothing.
    peakTick = -1;
    peakLevel = 0.0f;
    lastPoint = {};
    lastPlaying = false;
    for (auto& peak : display.peaks)
        peak.store(0.0f, std::memory_order_relaxed);
    display.playing.store(false, std::memory_order_relaxed);
    display.position.store(0.0, std::memory_order_relaxed);
    display.passes.store(0, std::memory_order_relaxed);
}

// Example: smoothMs 10 at 48000 Hz gives dipLen 480, fadeIn 48 and jumpDip 96; smoothMs 0.5 gives
// dipLen 24, so fadeIn is 24 and jumpDip is held to 24.
void LayerEngine::updateLengths() noexcept
{
    dipLen = std::max(1, static_cast<int>(std::lround(smoothMs * sampleRate / 1000.0)));
    fadeIn = std::min(std::max(1, static_cast<int>(std::lround(0.001 * sampleRate))), dipLen);
    jumpDip = std::min(std::max(1, static_cast<int>(std::lround(0.002 * sampleRate))), dipLen);
    context.dipLen = dipLen;
    // A running crossfade longer than the new dipLen would make its weight argument negative, so
    // it is cut to fit.
    crossfadeLeft = std::min(crossfadeLeft, dipLen);
    volume.setCrossfadeLength(dipLen);
    filter.setFadeLength(jumpDip);
}

void LayerEngine::setSmooth(float milliseconds) noexcept
{
    // NaN leaves the length unchanged; other values are held to 0.5..50 ms and lengths are rebuilt
    // only on a real change.
    if (std::isnan(milliseconds))
        return;
    const float clamped = std::clamp(milliseconds, 0.5f, 50.0f);
    if (clamped != smoothMs)
    {
        smoothMs = clamped;
        updateLengths();
    }
}

void LayerEngine::setMix(float amount) noexcept
{
    // Only the target moves; mixNow ramps toward it by mixStep per sample.
    if (!std::isnan(amount))
        mixTarget = std::clamp(amount, 0.0f, 1.0f);
}

void LayerEngine::setBand(int band) noexcept
{
    // Kept for processFull, which wants the split only for bands 1 and 2.
    bandSetting = band;
    split.setBand(band);
}

void LayerEngine::apply(const EngineSettings& settings) noexcept
{
    // Every setting is passed on each call; the setters ignore NaN or unknown values where they
    // check for them.
    setSmooth(settings.smoothMs);
    setMix(settings.mix);
    setBand(settings.band);
    setBandSplit(settings.bandSplitHz);
    setResample(settings.resample);
    setRepeatRefresh(settings.refreshOverride);
}

void LayerEngine::setBandSplit(float hertz) noexcept
{
    split.setSplit(hertz);
}

void LayerEngine::setResample(int mode) noexcept
{
    // 1 is vintage, 2 is warm and any other mode is clean.
    context.resample = mode == 1 ? Resample::vintage : mode == 2 ? Resample::warm : Resample::clean;
}

void LayerEngine::setRepeatRefresh(int sixteenths) noexcept
{
    // Only 0, 2, 4, 8 and 16 sixteenths override; anything else stores -1, which leaves each
    // block's own refresh in force.
    const bool known =
        sixteenths == 0 || sixteenths == 2 || sixteenths == 4 || sixteenths == 8 || sixteenths == 16;
    refreshOverride = known ? sixteenths : -1;
}

int LayerEngine::effectiveRefresh(const Block& block, const Pattern& layer) const noexcept
{
    // A block repeats when its mode is repeat, or when it is custom and its curve starts from
    // modeRepeat + 1; any other block refreshes never (0).
    const bool repeats = block.mode == modeRepeat ||
                         (block.mode == modeCustom && blockCurve(layer, block).from == modeRepeat + 1);
    if (!repeats)
        return 0;
    return refreshOverride != -1 ? refreshOverride : block.refresh;
}

int LayerEngine::refreshTicksOf(const Block& block, const Pattern& layer) const noexcept
{
    // Sixteenths to ticks: each sixteenth is a quarter beat, so 4 sixteenths are one beat's worth
    // of ticks.
    return static_cast<int>(std::lround(effectiveRefresh(block, layer) * 0.25 * clock.ticksPerBeat));
}

BlockInstance LayerEngine::instanceAt(int lane, const SongPoint& point, const Pattern& layer,
                                      int slot) noexcept
{
    // A lane with no block at this tick gives an inactive default instance.
    const std::uint8_t index = maps.at(lane, point.pass, point.tick);
    BlockInstance instance;
    if (index == LaneMaps::kNone)
        return instance;
    instance.active = true;
    instance.pass = point.pass;
    instance.slot = slot;
    instance.jumps = clock.jumps;
    instance.block = layer.blocks[index];
    // Only a time-lane repeat that refreshes more than once in its length gets a period index:
    // with start 0, 24 refresh ticks and tick 50, the index is 2.
    if (lane == laneTime && instance.block.mode == modeRepeat)
    {
        const int refreshTicks = refreshTicksOf(instance.block, layer);
        if (refreshTicks > 0 && refreshTicks < instance.block.length)
            instance.refreshIndex = (point.tick - instance.block.start) / refreshTicks;
    }
    return instance;
}

VoiceStart LayerEngine::voiceStartFor(const BlockInstance& instance, const SongPoint& point,
                                      const Pattern& layer, std::int64_t start) const noexcept
{
    // start is the live capture index the voice begins at; the curve is set only for custom
    // blocks.
    VoiceStart info;
    info.instance = instance;
    info.start = start;
    info.progress = clock.progress(point, instance.block);
    info.samplesPerBeat = clock.samplesPerBeat;
    info.ticksPerBeat = clock.ticksPerBeat;
    if (instance.block.mode == modeCustom)
        info.curve = &blockCurve(layer, instance.block);
    info.refreshTicks = refreshTicksOf(instance.block, layer);
    return info;
}

std::int64_t LayerEngine::preRollFor(const BlockInstance& instance, const SongPoint& point,
                                     const Pattern& layer, std::int64_t song, std::int64_t live) noexcept
{
    const Block& block = instance.block;
    // Only repeat and scratch blocks start with a pre-roll; all others start at their first
    // sample.
    if (block.mode != modeRepeat && block.mode != modeScratch)
        return 0;
    // Where this run of the block began in this pass (for a refreshing repeat, where
    // the current refresh period began).
    const auto& map = maps.forPass(point.pass).lanes[laneTime];
    const std::uint8_t index = map[static_cast<std::size_t>(point.tick)];
    int first = point.tick;
    // Walks back while the same block index holds to find the first tick of this run.
    while (first > 0 && map[static_cast<std::size_t>(first - 1)] == index)
        --first;
    if (block.mode == modeRepeat)
    {
        const int refreshTicks = refreshTicksOf(block, layer);
        if (refreshTicks > 0 && refreshTicks < block.length)
            first = std::max(first, block.start + instance.refreshIndex * refreshTicks);
    }
    const std::int64_t began = clock.sampleOfTick(point.pass * kTicks + first);
    // e is how many samples ago the run began: begun at song sample 1000 and now at 1300, e is
    // 300.
    const std::int64_t e = song - began;
    // Leaves room for a whole block plus margin samples in the capture.
    const std::int64_t limit = capture.capacity() - maxBlock - 32 - 17;
    // The pre-roll is used only if the capture holds unbroken audio back that far and it fits;
    // otherwise the voice starts with none.
    if (e > 0 && live - e >= clock.continuousStart && e <= limit)
        return e;
    return 0;
}

void LayerEngine::updateLookahead(const SongPoint& point, std::int64_t song, const Pattern& layer,
                                  int slot) noexcept
{
    // The cached result holds until the song reaches the change it found.
    if (lookahead.valid && song < lookahead.changeSong)
        return;
    const Lookahead before = lookahead;

    // Scan forward while the time lane keeps its block; a block running into the next
    // pass changes there, because the pass is part of what it plays.
    std::int64_t target = kNoChange;
    std::uint8_t index = LaneMaps::kNone;
    {
        const auto& map = maps.forPass(point.pass).lanes[laneTime];
        index = map[static_cast<std::size_t>(point.tick)];
        for (int tick = point.tick + 1; tick < kTicks && target == kNoChange; ++tick)
            if (map[static_cast<std::size_t>(tick)] != index)
                target = point.pass * kTicks + tick;
    }
    if (target == kNoChange)
    {
        // An active block that runs to the pass end changes at the next pass's first tick; an
        // empty lane waits for the next pass's first block instead.
        if (index != LaneMaps::kNone)
            target = (point.pass + 1) * kTicks;
        else
        {
            const auto& next = maps.forPass(point.pass + 1).lanes[laneTime];
            for (int tick = 0; tick < kTicks && target == kNoChange; ++tick)
                if (next[static_cast<std::size_t>(tick)] != LaneMaps::kNone)
                    target = (point.pass + 1) * kTicks + tick;
        }
    }
    // A refreshing repeat grabs a new slice at each refresh boundary.
    if (index != LaneMaps::kNone)
    {
        const Block& block = layer.blocks[index];
        const int refreshTicks = block.mode == modeRepeat ? refreshTicksOf(block, layer) : 0;
        if (refreshTicks > 0 && refreshTicks < block.length)
        {
            // Example: start 0, 24 refresh ticks, tick 50 gives period 2 and boundary 72; with a
            // length of 96 the change comes at tick 72, with a length of 72 the block end already
            // covers it.
            const int period = (point.tick - block.start) / refreshTicks;
            const int boundary = block.start + (period + 1) * refreshTicks;
            if (boundary < block.start + block.length)
                target = std::min(target, point.pass * kTicks + boundary);
        }
    }

    lookahead.valid = true;
    lookahead.probed = false;
    if (target == kNoChange)
    {
        lookahead.changeSong = kNoChange;
        lookahead.next = {};
    }
    else
    {
        // The change is turned into a song sample and the instance the time lane will hold there,
        // for probing and comparing.
        lookahead.changeSong = clock.sampleOfTick(target);
        lookahead.next = instanceAt(laneTime, clock.at(lookahead.changeSong), layer, slot);
    }
    // Seen again (a new call, the same change ahead): the decision already taken stands.
    if (before.changeSong == lookahead.changeSong && before.next == lookahead.next)
        lookahead.probed = before.probed;
}

bool LayerEngine::startTimeVoice(const BlockInstance& instance, const SongPoint& point, std::int64_t song,
                                 std::int64_t live, const Pattern& layer) noexcept
{
    // A restart is hidden when a pending dip lands on this very sample or the gain is already
    // under half; then no crossfade runs and the fade-in starts again from restarts 0.
    const bool dipHidesIt = (dipPending && dipTarget == song) || dipGain < 0.5f;
    TimeVoice& old = current();
    // The two voices take turns: the old one stays as the outgoing voice for the crossfade.
    currentVoice = 1 - currentVoice;
    TimeVoice& fresh = current();
    if (instance.active)
    {
        VoiceStart info = voiceStartFor(instance, point, layer, live);
        info.preRoll = preRollFor(instance, point, layer, song, live);
        fresh.start(info, old, context);
    }
    else
        fresh.startIdle(live);
    old.setLoopCrossfade(true);
    fresh.setLoopCrossfade(false);
    if (dipHidesIt)
    {
        crossfadeLeft = 0;
        restarts = 0;
    }
    else
        crossfadeLeft = dipLen;
    dipPending = false;
    lookahead.valid = false;
    // The lookahead is recomputed on the next sample, since the voice it was judged against has
    // changed.
    return dipHidesIt;
}

void LayerEngine::probeChange(std::int64_t d, std::int64_t live, const Pattern& layer) noexcept
{
    // Compare where the next block starts reading with where this one will be:
    // a jump of more than 16 samples is dipped rather than cross-faded.
    TimeVoice& voice = current();
    lookahead.probed = true;
    if (lookahead.next.active)
    {
        const SongPoint at = clock.at(lookahead.changeSong);
        // The probe starts as the next block would at changeSong, d samples from now, so its read
        // position can be compared with the current voice's position d samples ahead.
        probe.start(voiceStartFor(lookahead.next, at, layer, live + d), voice, context);
    }
    else
        probe.startIdle(live + d);
    const double jump =
        probe.lagAt(0.0, context) - voice.lagAt(static_cast<double>(voice.elapsedSamples() + d), context);
    if (std::abs(jump) > 16.0)
    {
        dipPending = true;
        dipTarget = lookahead.changeSong;
        // Repeat voices dip over the full dipLen, others over the shorter jumpDip.
        dipSpan = voice.isRepeat() ? dipLen : jumpDip;
    }
}

float LayerEngine::nextDipGain(std::int64_t song, std::int64_t live, const Pattern& layer) noexcept
{
    TimeVoice& voice = current();
    // Each wrap of a repeat restarts the fade-in from silence.
    if (voice.isRepeat() && voice.wrapped())
        restarts = 0;

    const std::int64_t d = lookahead.changeSong == kNoChange ? kNoChange : lookahead.changeSong - song;
    // Probed once per change, only when it is within dipLen samples and brings a different
    // instance.
    if (!lookahead.probed && d >= 1 && d <= dipLen && !(lookahead.next == voice.instance()))
        probeChange(d, live, layer);

    float term = 1.0f;
    if (dipPending)
    {
        const std::int64_t left = dipTarget - song;
        if (left < 0)
            dipPending = false;
        else
            term = fadeWeight(std::min(1.0, static_cast<double>(left) / dipSpan));
    }
    if (voice.isRepeat())
    {
        // The repeat's own jump back to its slice start, when nothing else comes first.
        const std::int64_t back = voice.samplesToJumpBack();
        // With no change ahead d is kNoChange, so the jump back always counts then.
        if (back < d)
        {
            // The dip before the jump back is held to half a slice so it fits inside the slice.
            const std::int64_t span = std::min<std::int64_t>(dipLen, voice.sliceLength() / 2);
            term = std::min(term,
                            fadeWeight(std::min(1.0, static_cast<double>(back) / static_cast<double>(span))));
        }
    }
    // restarts / fadeIn reaches 1 exactly when restarts reaches fadeIn, where the ramp is 1.
    const float fade = restarts >= fadeIn ? 1.0f : fadeWeight(static_cast<double>(restarts) / fadeIn);
    dipGain = std::min(fade, term);
    return dipGain;
}

void LayerEngine::followVolumeLane(const BlockInstance& instance, const SongPoint& point,
                                   const Pattern& layer, bool timeRestartedWithoutCrossfade) noexcept
{
    volumeInstance = instance;
    // A time restart without a crossfade switches the volume hard as well, so both change
    // together.
    const bool crossfade = !timeRestartedWithoutCrossfade;
    if (!instance.active)
    {
        volume.startNone(crossfade);
        return;
    }
    const Block& block = instance.block;
    // Block length in beats and in samples; the sample length is at least 1.
    const double beats = block.length / clock.ticksPerBeat;
    volume.start(block, blockCurve(layer, block), clock.progress(point, block), beats,
                 std::max(1.0, beats * clock.samplesPerBeat), crossfade);
}

void LayerEngine::storePeak() noexcept
{
    // Peaks are kept per tick of the pattern, modulo kTicks, so each pass writes over the same
    // slots.
    if (peakTick >= 0)
        display.peaks[static_cast<std::size_t>(peakTick % kTicks)].store(peakLevel,
                                                                         std::memory_order_relaxed);
    peakLevel = 0.0f;
}

bool LayerEngine::enterNewTick(std::int64_t song) noexcept
{
    // Looks up the tick at this song sample and the sample where the next tick begins, closing the
    // previous tick's peak when the tick differs; always reports a boundary.
    tickPoint = clock.at(song);
    tickEnd = clock.sampleOfTick(tickPoint.absTick() + 1);
    if (tickPoint.absTick() != peakTick)
    {
        storePeak();
        peakTick = tickPoint.absTick();
    }
    return true;
}

void LayerEngine::process(float* const* channels, int numChannels, int numSamples, const Pattern& layer,
                          int slot, const EnginePosition& position) noexcept
{
    // Single-engine path: both halves run under one denormal flush.
    const ScopedFlushDenormals noDenormals;
    begin(numChannels, numSamples, layer, position);
    finish(channels, numSamples, layer, slot);
}

bool LayerEngine::begin(int numChannels, int numSamples, const Pattern& layer,
                        const EnginePosition& position) noexcept
{
    // Channels are limited by the call, the prepared count and the engine maximum.
    callUsed = std::min({numChannels, channelCount, kMaxChannels});
    callBeats = layer.beats();
    clock.begin(position, numSamples, sampleRate, callBeats, capture.written());
    // The lane maps are rebuilt from this call's pattern before any sample reads them.
    maps.setPattern(layer);
    lookahead.valid = false;
    // Everything the pattern decides is looked up again at the first sample of a call.
    const std::int64_t carriedTickEnd = tickEnd;
    tickEnd = std::numeric_limits<std::int64_t>::min();
    callPlaying = clock.playing();
    if (!callPlaying)
    {
        storePeak();
        // A stopped transport ends the peak measurement and clears the tick in progress.
        peakTick = -1;
    }
    const bool hasBlocks = layer.blockCount > 0;
    // The split engages only while playing a layer with blocks.
    split.setEngaged(callPlaying && hasBlocks);

    // A layer with nothing to do plays its input 8 samples late (plus the band complement).
    callQuiet = !hasBlocks && !split.active() && current().idle() && crossfadeLeft == 0 && !dipPending &&
                restarts >= fadeIn && volume.neutral() && filter.off();
    // Playing straight on, the tick in progress still ends where it did.
    if (callQuiet && clock.followsOn() && peakTick >= 0)
        tickEnd = carriedTickEnd;
    // True only when the call is quiet and the split adds nothing, which lets a chain run its
    // layers as one idle series.
    return callQuiet && split.complementSilent();
}

void LayerEngine::finish(float* const* channels, int numSamples, const Pattern& layer, int slot) noexcept
{
    if (callQuiet)
        processQuiet(channels, callUsed, numSamples, callPlaying);
    else
    {
        // Only the full path gets the capture prefetch.
        capture.prefetchNext(numSamples);
        processFull(channels, callUsed, numSamples, layer, slot, callPlaying);
    }
    lastPlaying = callPlaying;
    // Display values follow every call, quiet or full.
    publish(slot);
}

void LayerEngine::processQuiet(float* const* channels, int used, int numSamples, bool playing) noexcept
{
    // With the wet signal equal to the dry one, the mix cannot change the output: the
    // output is the capture 8 samples back, copied a tick at a time.
    if (!split.complementSilent())
    {
        // The complement of a split that just faded out is still draining.
        for (int i = 0; i < numSamples; ++i)
        {
            // While the complement drains, each frame goes through the split and the dry output is
            // read back kLatency samples, as in the full path.
            float frame[2] = {used > 0 ? channels[0][i] : 0.0f, used > 1 ? channels[1][i] : 0.0f};
            float complement[2] = {0.0f, 0.0f};
            split.process(frame, complement);
            capture.write(frame[0], frame[1]);
            const std::int64_t live = capture.now() - kLatency;
            const float dry[2] = {capture.stored(0, live), capture.stored(1, live)};
            if (playing)
            {
                enterTick(clock.songSample(i));
                peakLevel = std::max({peakLevel, std::abs(dry[0]), std::abs(dry[1])});
            }
            for (int ch = 0; ch < used; ++ch)
                channels[ch][i] = dry[ch] + complement[ch];
        }
    }
    else
    {
        // The 8 samples each output channel starts with, read before the capture moves on.
        float pending[CaptureBuffer::kChannels][8];
        for (int ch = 0; ch < used; ++ch)
            capture.newestEight(ch, pending[ch]);
        float* at[CaptureBuffer::kChannels] = {};
        for (int i = 0; i < numSamples;)
        {
            // Runs end at tick boundaries so each tick keeps its own peak.
            const int end = quietRunEnd(i, numSamples);
            for (int ch = 0; ch < used; ++ch)
                at[ch] = channels[ch] + i;
            const float level = capture.writeAndDelay(at, used, end - i, numSamples, pending, peakLevel);
            if (playing)
                peakLevel = level;
            i = end;
        }
    }
    endQuiet(numSamples);
}

int LayerEngine::quietRunEnd(int i, int numSamples) noexcept
{
    // The level display keeps a peak per tick.
    if (!callPlaying)
        return numSamples;
    // Example: with 100 samples left in the tick, i = 20 and 256 samples, the run ends at 120.
    const std::int64_t song = clock.songSample(i);
    enterTick(song);
    return static_cast<int>(std::min<std::int64_t>(numSamples, i + (tickEnd - song)));
}

void LayerEngine::endQuiet(int numSamples) noexcept
{
    // The idle voice, fade-in count and mix advance as if the samples had been rendered, so a
    // later full call starts from where time really is.
    current().skipIdle(numSamples);
    restarts = static_cast<int>(
        std::min<std::int64_t>(static_cast<std::int64_t>(restarts) + numSamples, kRestartCap));
    // The mix ramps one sample at a time until it reaches the target, at most numSamples steps.
    for (int i = 0; i < numSamples && mixNow != mixTarget; ++i)
        mixNow += std::clamp(mixTarget - mixNow, -mixStep, mixStep);
    if (callPlaying && numSamples > 0)
        lastPoint = clock.at(clock.songSample(numSamples - 1));
}

void LayerEngine::processIdleSeries(std::array<LayerEngine, kSeriesLayers>& engines,
                                    QuietSeriesFunction series, float* const* channels, int numSamples,
                                    int slot) noexcept
{
    const ScopedFlushDenormals noDenormals;
    // Every layer uses layer 0's channel count for this call.
    const int used = engines[0].callUsed;
    // Each layer's 8 newest inputs per channel, read before the captures move on.
    float pending[CaptureBuffer::kChannels][kSeriesLayers][8];
    for (int ch = 0; ch < used; ++ch)
        for (int s = 0; s < kSeriesLayers; ++s)
            engines[static_cast<std::size_t>(s)].capture.newestEight(ch, pending[ch][s]);
    for (int i = 0; i < numSamples;)
    {
        // A run ends where any layer's tick does: each keeps its own peak per tick.
        int end = numSamples;
        float peaks[kSeriesLayers];
        for (int s = 0; s < kSeriesLayers; ++s)
        {
            LayerEngine& engine = engines[static_cast<std::size_t>(s)];
            // The run ends at the earliest tick end among the layers; each layer's peak is carried
            // into the series function and back.
            end = std::min(end, engine.quietRunEnd(i, numSamples));
            peaks[s] = engine.peakLevel;
        }
        for (int ch = 0; ch < used; ++ch)
        {
            RingWrite targets[kSeriesLayers];
            for (int s = 0; s < kSeriesLayers; ++s)
                targets[s] = engines[static_cast<std::size_t>(s)].capture.ringAt(ch, numSamples);
            series(channels[ch] + i, end - i, targets, pending[ch], peaks);
        }
        for (int s = 0; s < kSeriesLayers; ++s)
        {
            LayerEngine& engine = engines[static_cast<std::size_t>(s)];
            // The captures advance once per run, after every channel has been written.
            engine.capture.advance(end - i, used);
            if (engine.callPlaying)
                engine.peakLevel = peaks[s];
        }
        i = end;
    }
    for (int s = 0; s < kSeriesLayers; ++s)
    {
        LayerEngine& engine = engines[static_cast<std::size_t>(s)];
        // Each engine then finishes as a quiet finish would: idle time, mix ramp, play state and
        // display.
        engine.endQuiet(numSamples);
        engine.lastPlaying = engine.callPlaying;
        engine.publish(slot);
    }
}

void LayerEngine::processFull(float* const* channels, int used, int numSamples, const Pattern& layer,
                              int slot, bool playing) noexcept
{
    BlockInstance timeInstance;
    BlockInstance volumeNow;
    std::uint8_t filterIndex = LaneMaps::kNone;
    // Stopped, there is no change ahead, so no lookahead update or probe runs.
    if (!playing)
    {
        lookahead.valid = true;
        lookahead.changeSong = kNoChange;
        lookahead.next = {};
    }
    bool first = true;
    // The split is wanted only while playing a layer with blocks in band 1 or 2.
    const bool splitWanted = playing && layer.blockCount > 0 && (bandSetting == 1 || bandSetting == 2);
    for (int i = 0; i < numSamples; ++i)
    {
        float frame[2] = {used > 0 ? channels[0][i] : 0.0f, used > 1 ? channels[1][i] : 0.0f};
        float complement[2] = {0.0f, 0.0f};
        // A split that is off, not wanted and has nothing left to add does nothing.
        if (splitWanted || split.active() || !split.complementSilent())
            split.process(frame, complement);
        capture.write(frame[0], frame[1]);
        const std::int64_t live = capture.now() - kLatency;
        // The dry signal is the input kLatency samples back, the same delay the wet path has.
        const float dry[2] = {capture.stored(0, live), capture.stored(1, live)};

        // The lanes can change only where the tick changes (or at a call's first sample).
        std::int64_t song = 0;
        // The first sample of a call is always treated as a boundary, so the voice and volume are
        // checked against the lanes.
        bool boundary = first;
        if (playing)
        {
            song = clock.songSample(i);
            if (enterTick(song))
            {
                boundary = true;
                timeInstance = instanceAt(laneTime, tickPoint, layer, slot);
                volumeNow = instanceAt(laneVolume, tickPoint, layer, slot);
                filterIndex = maps.at(laneFilter, tickPoint.pass, tickPoint.tick);
            }
            peakLevel = std::max({peakLevel, std::abs(dry[0]), std::abs(dry[1])});
        }
        first = false;
        // The point of this very sample: the tick's, with this sample's position in the pattern.
        SongPoint point = tickPoint;
        if (playing)
            point.inPattern = clock.inPattern(song, tickPoint.pass);

        // Only a boundary can change the time voice, and only when the lane's instance differs
        // from the current voice's.
        const bool timeChanged = boundary && !(timeInstance == current().instance());
        bool restartedWithoutCrossfade = false;
        if (timeChanged)
            restartedWithoutCrossfade = startTimeVoice(timeInstance, point, song, live, layer);
        // The look-ahead is valid up to the change it found: most samples need no call.
        if (playing && !(lookahead.valid && song < lookahead.changeSong))
            updateLookahead(point, song, layer, slot);
        // The dip gain is computed every sample, even without a change, to run fade-ins, dips and
        // repeat jump-backs.
        const float gain = nextDipGain(song, live, layer);

        float now[2];
        current().render(context, now);
        now[0] *= gain;
        now[1] *= gain;

        // Like the time lane, the volume lane is checked only at boundaries.
        const bool volumeChanged = boundary && !(volumeNow == volumeInstance);
        if (volumeChanged)
            followVolumeLane(volumeNow, point, layer, restartedWithoutCrossfade);
        if (timeChanged)
            volumeCarried = volumeChanged && crossfadeLeft > 0;
        const VolumeGains gains = volume.next();

        float wet[2];
        if (crossfadeLeft > 0)
        {
            float old[2];
            outgoing().render(context, old);
            // w rises from fadeWeight(0) at the crossfade's first sample toward 1 as crossfadeLeft
            // counts down.
            const float w = fadeWeight(1.0 - static_cast<double>(crossfadeLeft) / dipLen);
            for (int ch = 0; ch < 2; ++ch)
            {
                if (volumeCarried)
                {
                    // Each voice keeps its own volume through the crossfade.
                    const float from = old[ch] * gains.outgoing;
                    wet[ch] = from + (now[ch] * gains.current - from) * w;
                }
                else
                    wet[ch] = (old[ch] + (now[ch] - old[ch]) * w) * gains.mixed;
            }
            if (--crossfadeLeft == 0)
                volumeCarried = false;
        }
        else
        {
            wet[0] = now[0] * gains.mixed;
            wet[1] = now[1] * gains.mixed;
        }
        // Counts samples since the last hard restart, for the fade-in.
        restarts = std::min(restarts + 1, kRestartCap);

        if (playing && filterIndex != LaneMaps::kNone)
        {
            const Block& block = layer.blocks[filterIndex];
            const double progress = clock.progress(point, block);
            const auto setting =
                shapes::filterBlockAt(block, layer, progress, progress * block.length / clock.ticksPerBeat);
            // The filter follows the filter lane's block at this sample's progress through it.
            filter.process(wet, &setting);
        }
        else if (!filter.off())
            filter.process(wet, nullptr);

        // The mix ramps toward its target at mixStep per sample.
        mixNow += std::clamp(mixTarget - mixNow, -mixStep, mixStep);
        for (int ch = 0; ch < used; ++ch)
            channels[ch][i] = dry[ch] + (wet[ch] - dry[ch]) * mixNow + complement[ch];
    }
    // Remembered for publish: the point of the last sample played.
    if (playing && numSamples > 0)
        lastPoint = clock.at(clock.songSample(numSamples - 1));
}

void LayerEngine::publish(int slot) noexcept
{
    display.playing.store(lastPlaying, std::memory_order_relaxed);
    const double length = callBeats;
    // lastPositionBefore is the largest double below the length, so the shown position stays under
    // the pattern's end.
    if (length != publishedLength)
    {
        publishedLength = length;
        lastPositionBefore = std::nextafter(length, 0.0);
    }
    // Stopped, the shown position and pass are 0.
    const double inPattern = lastPlaying ? std::clamp(lastPoint.inPattern, 0.0, lastPositionBefore) : 0.0;
    display.position.store(inPattern, std::memory_order_relaxed);
    display.passes.store(lastPlaying ? lastPoint.pass : 0, std::memory_order_relaxed);
    display.slot.store(slot, std::memory_order_relaxed);
    display.tempo.store(clock.tempo, std::memory_order_relaxed);
    // This thread is the only writer: a plain store, not a locked add.
    display.updates.store(display.updates.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

} // namespace vantrel
