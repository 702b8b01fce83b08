// One block on the audio thread: the transport, hits, the chain, the "pattern"
// parameter and MIDI notes decide which slot plays and where the block is split;
// each segment is rendered through the four layer engines in series.
#include "plugin/ZavidezEdereveva.h"

#include <cmath>

namespace vantrel
{

struct ZavidezEdereveva::Block
{
    float* channels[2] = {nullptr, nullptr};
    int numChannels = 0;
    int n = 0;
    const PatternSnapshot* snapshot = nullptr;
    TransportBlock transport;
    double syncBeats = 0.0; // Trigger Sync length, 0 when off or stopped
    int parameterSlot = 0;
    bool retriggerMode = false;
    bool keyHeld = false;
    int rendered = 0; // samples of the block already rendered
    int nextHit = 0;  // index of the first hit not yet handled
    int chainStep = -1;
};

namespace
{
constexpr double kBarTolerance = 1.0 / 960.0;

struct HostReading
{
    HostPosition position;
    bool hasBarStart = false;
    double barStart = 0.0;
    double barBeats = 4.0;
};

HostReading readPlayHead(juce::AudioPlayHead* head) noexcept
{
    HostReading r;
    if (head == nullptr)
        return r;
    const auto info = head->getPosition();
    if (!info)
        return r;
    r.position.hasPlayHead = true;
    r.position.playing = info->getIsPlaying();
    if (const auto bpm = info->getBpm())
    {
        r.position.hasTempo = true;
        r.position.tempo = *bpm;
    }
    if (const auto ppq = info->getPpqPosition())
    {
        r.position.hasBeats = true;
        r.position.beats = *ppq;
    }
    if (const auto bar = info->getPpqPositionOfLastBarStart())
    {
        r.hasBarStart = true;
        r.barStart = *bar;
    }
    if (const auto signature = info->getTimeSignature(); signature && signature->denominator > 0)
        r.barBeats = std::clamp(signature->numerator * 4.0 / signature->denominator, 1.0, 32.0);
    return r;
}
} // namespace

void ZavidezEdereveva::renderBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();
    const int totalIn = getTotalNumInputChannels();
    const int c = std::min({buffer.getNumChannels(), totalIn, 2});
    for (int ch = totalIn; ch < std::min(getTotalNumOutputChannels(), buffer.getNumChannels()); ++ch)
        buffer.clear(ch, 0, n);

    const PatternSnapshot* snapshot = snapshots.acquire();
    const ChainSteps* chain = chainSteps.acquire();
    if (snapshot == nullptr || c < 1 || n < 1)
        return;

    Block block;
    block.numChannels = c;
    block.n = n;
    block.snapshot = snapshot;
    for (int ch = 0; ch < c; ++ch)
        block.channels[ch] = buffer.getWritePointer(ch);

    // Transport, and the preview loop in place of the input while the host is stopped.
    const auto values = params.read();
    const HostReading host = readPlayHead(getPlayHead());
    block.transport =
        transport.advance(host.position, n, sampleRate, values.freeRun, previewOn.load(), previewLoop);
    if (block.transport.stopPreview)
        previewOn.store(false);
    if (block.transport.previewRunning)
        renderPreview(block.channels, c, n, previewLoop, block.transport.previewSample, sampleRate);

    block.parameterSlot = values.slot;
    block.keyHeld = values.keyHeld;
    block.retriggerMode = values.retrigger && values.midiSelect;

    hitDetector.setLevel(values.hitRestart);
    hitDetector.process(block.channels, c, n);

    applyEngineSettings(values);
    block.syncBeats = block.transport.playing ? values.syncBeats : 0.0;

    // A restart offset lives while the transport keeps playing and only when notes
    // restart the pattern or hits do.
    const bool playbackStarted = block.transport.playing && !previousBlockPlaying;
    if (block.retriggerMode || values.hitRestart > 0)
    {
        if (playbackStarted)
            restartOffset = 0.0, pendingRetrigger = false;
    }
    else
        restartOffset = 0.0, pendingRetrigger = false;
    previousBlockPlaying = block.transport.playing;

    const bool chainActive =
        values.chainOn && block.transport.playing && chain != nullptr && chain->count > 0;
    if (chainActive)
    {
        // The chain decides alone: notes and hits are ignored for the block.
        restartOffset = 0.0;
        pendingRetrigger = false;
        pendingSlot = -1;
        barLength = host.barBeats;
        const double c0 = block.transport.beats;
        const bool hostBar = host.hasBarStart && !block.transport.previewRunning &&
                             !block.transport.freeRunning && c0 - barLength - kBarTolerance < host.barStart &&
                             host.barStart <= c0 + kBarTolerance;
        const double barStart = hostBar ? host.barStart : 0.0;
        std::int64_t m = 0;
        if (hostBar && haveBar && std::abs(barStart - lastBarStart) <= kBarTolerance)
            m = barIndex;
        else if (hostBar && haveBar && std::abs(barStart - (lastBarStart + barLength)) <= kBarTolerance)
            m = barIndex + 1;
        else
            m = std::llround(barStart / barLength);
        haveBar = hostBar;
        lastBarStart = barStart;
        barIndex = m;
        runChain(block, *chain);
        paramSlot = values.slot;
    }
    else
    {
        dryStep = false;
        haveBar = false;
        block.chainStep = -1;

        // A picked slot plays at once. The parameter read above may predate the pick,
        // so the pick also stands for what the parameter says, and the parameter then
        // catching up is no change that would go through Trigger Sync.
        if (const int requested = slotRequest.exchange(-1); requested >= 0)
        {
            playingSlot = requested;
            pendingSlot = -1;
            paramSlot = requested;
        }
        else if (paramSlot < 0)
        {
            playingSlot = values.slot;
            pendingSlot = -1;
            paramSlot = values.slot;
        }
        else if (values.slot != paramSlot)
        {
            select(block, values.slot, 0, false); // automation goes through Trigger Sync
            paramSlot = values.slot;
        }

        if (values.midiSelect)
            for (const auto event : midi)
            {
                const int v = std::clamp(event.samplePosition, 0, n);
                handleHitsBefore(block, v);
                applyPendingBefore(block, v);
                handleMidiEvent(block, event.data, event.numBytes, v);
            }
        handleHitsBefore(block, n + 1);
        applyPendingBefore(block, n);
    }

    renderUpTo(block, n);
    shownSlot.store(playingSlot, std::memory_order_relaxed);
    chainStepShown.store(block.chainStep, std::memory_order_relaxed);
}

void ZavidezEdereveva::renderUpTo(Block& block, int sample) noexcept
{
    const int end = std::clamp(sample, 0, block.n);
    if (end <= block.rendered)
        return;
    const int start = block.rendered;
    const int slot = dryStep ? -1 : playingSlot;
    const Pattern& first =
        dryStep ? dryPattern : block.snapshot->slots[static_cast<std::size_t>(playingSlot)];
    float* segment[2] = {block.channels[0] + start,
                         block.numChannels > 1 ? block.channels[1] + start : nullptr};

    for (int k = 0; k < kLayers; ++k)
    {
        const Pattern* layer = &dryPattern;
        if (k == 0)
            layer = &first;
        else if (static_cast<std::size_t>(k - 1) < first.layers.size())
            layer = &first.layers[static_cast<std::size_t>(k - 1)];

        EnginePosition position;
        position.playing = block.transport.playing;
        position.tempo = block.transport.tempo;
        position.beats = segmentBeats(block.transport, start, restartOffset, k);
        engines[static_cast<std::size_t>(k)].process(segment, block.numChannels, end - start, *layer, slot,
                                                     position);
    }
    block.rendered = end;
}

void ZavidezEdereveva::select(Block& block, int slot, int sample, bool retrigger) noexcept
{
    if (block.syncBeats <= 0.0)
    {
        renderUpTo(block, sample);
        playingSlot = slot;
        pendingSlot = -1;
        pendingRetrigger = false;
        if (retrigger)
            restartOffset = retriggerOffset(block.transport, sample);
        return;
    }
    pendingSlot = slot;
    pendingRetrigger = retrigger;
    pendingDue = syncDueBeat(block.transport, sample, block.syncBeats);
    if (syncDueSample(block.transport, pendingDue, block.n) <= sample)
        applyPendingBefore(block, block.n + 1);
}

void ZavidezEdereveva::applyPendingBefore(Block& block, int limit) noexcept
{
    if (pendingSlot < 0)
        return;
    const int due = syncDueSample(block.transport, pendingDue, block.n);
    if (due >= limit)
        return;
    renderUpTo(block, due);
    playingSlot = pendingSlot;
    pendingSlot = -1;
    if (pendingRetrigger)
        restartOffset = pendingDue;
    pendingRetrigger = false;
}

void ZavidezEdereveva::handleHitsBefore(Block& block, int limit) noexcept
{
    for (; block.nextHit < hitDetector.hitCount() && hitDetector.hit(block.nextHit) < limit; ++block.nextHit)
    {
        const int sample = hitDetector.hit(block.nextHit);
        applyPendingBefore(block, sample);
        select(block, pendingSlot >= 0 ? pendingSlot : playingSlot, sample, true);
    }
}

void ZavidezEdereveva::handleMidiEvent(Block& block, const juce::uint8* data, int size, int sample) noexcept
{
    // Raw bytes, so that no message object (and no allocation for long ones) is made.
    if (size < 1)
        return;
    const int status = data[0] & 0xf0;
    const int first = size > 1 ? data[1] & 0x7f : 0;
    const int second = size > 2 ? data[2] & 0x7f : 0;

    if (status == 0x90 && size >= 3 && second > 0)
    {
        auto* end = heldNotes.begin() + heldCount;
        if (auto* it = std::find(heldNotes.begin(), end, first); it != end)
        {
            std::copy(it + 1, end, it);
            --heldCount;
        }
        if (heldCount == static_cast<int>(heldNotes.size()))
        {
            std::copy(heldNotes.begin() + 1, heldNotes.end(), heldNotes.begin());
            --heldCount;
        }
        heldNotes[static_cast<std::size_t>(heldCount++)] = first;
        select(block, first % 12, sample, block.retriggerMode);
    }
    else if ((status == 0x80 && size >= 3) || (status == 0x90 && size >= 3 && second == 0))
        releaseNote(block, first, false, sample);
    else if (status == 0xb0 && size >= 3 && (first == 120 || first == 123))
        releaseNote(block, 0, true, sample);
}

void ZavidezEdereveva::releaseNote(Block& block, int note, bool all, int sample) noexcept
{
    const int topBefore = heldCount > 0 ? heldNotes[static_cast<std::size_t>(heldCount - 1)] : -1;
    if (all)
        heldCount = 0;
    else
    {
        auto* end = heldNotes.begin() + heldCount;
        if (auto* it = std::find(heldNotes.begin(), end, note); it != end)
        {
            std::copy(it + 1, end, it);
            --heldCount;
        }
    }
    const int topAfter = heldCount > 0 ? heldNotes[static_cast<std::size_t>(heldCount - 1)] : -1;
    if (!block.keyHeld || topAfter == topBefore)
        return;
    select(block, topAfter >= 0 ? topAfter % 12 : block.parameterSlot, sample, false);
}

void ZavidezEdereveva::runChain(Block& block, const ChainSteps& chain) noexcept
{
    const auto& t = block.transport;
    const std::int64_t first =
        barIndex +
        static_cast<std::int64_t>(std::floor(
            ((static_cast<double>(t.blockStart) - LayerEngine::kLatency) * t.beatsPerSample - lastBarStart) /
                barLength +
            1e-9));
    playChainStep(block, chain, first);

    // Bar lines inside the block, where the output plays them.
    for (std::int64_t bar = first + 1;; ++bar)
    {
        const double beat = lastBarStart + barLength * static_cast<double>(bar - barIndex);
        const auto sample = static_cast<std::int64_t>(std::ceil(t.samplesPerBeat * beat - 1e-6)) -
                            t.blockStart + LayerEngine::kLatency;
        if (sample < 1)
            continue;
        if (sample >= block.n)
            break;
        renderUpTo(block, static_cast<int>(sample));
        playChainStep(block, chain, bar);
    }
}

void ZavidezEdereveva::playChainStep(Block& block, const ChainSteps& chain, std::int64_t bar) noexcept
{
    const std::int64_t total = chain.totalBars();
    const std::int64_t u = ((bar % total) + total) % total;
    const int step = chain.stepAtBar(u);
    const int slot = ChainSteps::slotOf(chain.steps[static_cast<std::size_t>(step)]);
    dryStep = slot < 0;
    if (!dryStep)
        playingSlot = std::min(slot, kSlots - 1);
    block.chainStep = step;
}

} // namespace vantrel
