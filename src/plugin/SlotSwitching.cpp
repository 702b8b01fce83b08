// One block on the audio thread: the transport and the hits are read here; the slot
// switcher decides from them, the chain, the "pattern" parameter and MIDI notes which
// slot plays and where the block is split; each segment is rendered through the layer
// chain.
#include "plugin/ZavidezEdereveva.h"

#include "engine/NonFinite.h"

#include <cmath>

namespace vantrel
{

namespace
{
// Renders the switcher's segments of one block through the layer chain.
class ChainRenderer final : public SlotSwitcher::Renderer
{
public:
    ChainRenderer(LayerChain& chainToUse, const PatternSnapshot& snapshotToUse, const Pattern& dry,
                  const TransportBlock& transportToUse, float* const* channelsToUse, int numChannelsToUse)
        : chain(chainToUse), snapshot(snapshotToUse), dryPattern(dry), transport(transportToUse),
          channels(channelsToUse), numChannels(numChannelsToUse)
    {
    }

    void render(int start, int end, int slot, double restartOffset) noexcept override
    {
        float* segment[2] = {channels[0] + start, numChannels > 1 ? channels[1] + start : nullptr};
        const Pattern& pattern = slot < 0 ? dryPattern : snapshot.slots[static_cast<std::size_t>(slot)];
        EnginePosition position;
        position.playing = transport.playing;
        position.tempo = transport.tempo;
        position.beats = segmentBeats(transport, start, restartOffset, 0);
        chain.process(segment, numChannels, end - start, pattern, slot, position);
    }

private:
    LayerChain& chain;
    const PatternSnapshot& snapshot;
    const Pattern& dryPattern;
    const TransportBlock& transport;
    float* const* channels;
    int numChannels;
};
} // namespace

void ZavidezEdereveva::renderBlock(juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int offset,
                                   int hostSamples, const HostReading& hostBlock) noexcept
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

    float* channels[2] = {buffer.getWritePointer(0), c > 1 ? buffer.getWritePointer(1) : nullptr};
    // The host's own input still reaches the bypass path untouched (it was copied before).
    for (int ch = 0; ch < c; ++ch)
        replaceNonFinite(channels[ch], n);

    // Transport, and the preview loop in place of the input while the host is stopped.
    const auto values = params.read();
    const HostReading host = PlayHeadReader::advanced(hostBlock, offset, sampleRate);
    SwitchBlock block;
    block.n = n;
    block.transport =
        transport.advance(host.position, n, sampleRate, values.freeRun, previewOn.load(), previewLoop);
    if (block.transport.stopPreview)
        previewOn.store(false);
    if (block.transport.previewRunning)
        renderPreview(channels, c, n, previewLoop, block.transport.previewSample, sampleRate);

    hitDetector.setLevel(values.hitRestart);
    hitDetector.process(channels, c, n);
    applyEngineSettings(values);

    block.syncBeats = block.transport.playing ? values.syncBeats : 0.0;
    block.parameterSlot = values.slot;
    block.midiSelect = values.midiSelect;
    block.retrigger = values.retrigger;
    block.hitsOn = values.hitRestart > 0;
    block.keyHeld = values.keyHeld;
    block.chainOn = values.chainOn;
    block.chain = chain;
    block.hostHasBarStart = host.hasBarStart;
    block.hostBarStart = host.barStart;
    block.hostBarBeats = host.barBeats;
    block.hits = hitDetector.hitPositions();
    block.hitCount = hitDetector.hitCount();
    // The request and its slot come as one word: whatever this block read of the
    // parameter, the slot picked is the one that plays.
    block.requestedSlot = SlotSwitcher::chainPlays(block) ? -1 : slotRequest.exchange(-1);

    ChainRenderer renderer(layers, *snapshot, dryPattern, block.transport, channels, c);
    switcher.beginBlock(block, renderer);
    // The piece's own events; the first piece also takes any placed before the block
    // and the last any placed past its end, as the switcher clamps them.
    if (switcher.takesNotes())
    {
        const bool last = offset + n >= hostSamples;
        for (auto it = offset == 0 ? midi.cbegin() : midi.findNextSamplePosition(offset); it != midi.cend();
             ++it)
        {
            const auto event = *it;
            if (!last && event.samplePosition >= offset + n)
                break;
            switcher.midiEvent(event.data, event.numBytes, event.samplePosition - offset);
        }
    }
    switcher.endBlock();
    shownSlot.store(switcher.shownSlot(), std::memory_order_relaxed);
    chainStepShown.store(switcher.chainStepShown(), std::memory_order_relaxed);
}

} // namespace vantrel
