/*
 * Runs the processor's life from construction to processing, and the editor operations that change
 * slots, the chain and the preview. Edits go through slotsLock into the master copies and then out
 * to the audio thread as snapshots through publishPatterns and storeChain. The 500 ms timer frees
 * retired snapshots and tells the editors when the preview stops. Until prepareToPlay has run,
 * both process calls only pass the input through the bypass ring. After that, each host block is
 * read from the play head once and rendered in pieces of at most the prepared size.
 */
#include "plugin/ZavidezEdereveva.h"

#include "plugin/LoopDecoder.h"
#include "plugin/SetPatternAction.h"
#include "ui/model/FactoryPatterns.h"
#include "ui/model/PatternText.h"

namespace vantrel
{

ZavidezEdereveva::ZavidezEdereveva() : ZavidezEdereveva(nullptr) {}

ZavidezEdereveva::ZavidezEdereveva(EditorMaker makeEditor)
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      parameters(*this, nullptr, kStateType, ZovuvozParams::createLayout()), params(parameters),
      editorMaker(makeEditor)
{
    // A new instance starts with the default bank; a row that does not parse gives
    // the default pattern.
    const auto bank = defaultBankTexts();
    // Slots past the end of the bank keep the default pattern, as does any row that fails to
    // parse.
    for (size_t slot = 0; slot < slots.size(); ++slot)
    {
        slots[slot] = Pattern{};
        if (slot < bank.size())
            if (auto parsed = parsePattern(bank[slot]))
                slots[slot] = std::move(*parsed);
    }
    // Publishes the chain steps and the first snapshot before any block can run; renderBlock puts
    // out nothing while it has no snapshot.
    storeChain(chainText);
    publishPatterns();
    setLatencySamples(kLatencySamples);
    startTimer(500);
}

ZavidezEdereveva::~ZavidezEdereveva()
{
    // Stopped first, so that no callback can run while the members it uses are being destroyed.
    stopTimer();
}

bool ZavidezEdereveva::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    // The input must match the output: mono in with mono out, or stereo in with stereo out.
    return layouts.getMainInputChannelSet() == out;
}

juce::AudioProcessorEditor* ZavidezEdereveva::createEditor()
{
    return editorMaker != nullptr ? editorMaker(*this) : nullptr;
}

void ZavidezEdereveva::prepareToPlay(double rate, int maximumBlock)
{
    // A non-positive rate from the host falls back to 44100.
    sampleRate = rate > 0.0 ? rate : 44100.0;
    const auto values = params.read();
    const int channels = std::max(1, getTotalNumInputChannels());
    layers.prepare(sampleRate, std::max(1, maximumBlock), channels);
    applyEngineSettings(values);
    layers.reset();

    hitDetector.prepare(sampleRate);
    playHeadReader.reset();
    transport.reset();
    switcher.prepare();
    bypassRing.clear();

    // At least 1, so that the piece loops in both process calls always advance.
    preparedBlock = std::max(1, maximumBlock);
    const int scratchChannels = std::max(2, getTotalNumOutputChannels());
    // The scratch is resized only when its shape changes, so a repeated prepare with the same
    // sizes does not reallocate.
    if (bypassScratch.getNumChannels() != scratchChannels || bypassScratch.getNumSamples() != preparedBlock)
        bypassScratch.setSize(scratchChannels, preparedBlock);

    // setLatencySamples tells the host only when the value changes.
    setLatencySamples(kLatencySamples);
    // Set last, so that processing renders only once every buffer above is sized.
    prepared = true;
}

void ZavidezEdereveva::applyEngineSettings(const ZovuvozParams::BlockValues& values) noexcept
{
    layers.apply({values.smoothMs, values.mix, values.band, values.bandSplitHz, values.resample,
                  values.refreshOverride});
}

void ZavidezEdereveva::reset()
{
    // Holding the callback lock keeps these clears from running in the middle of a processBlock
    // call.
    const juce::ScopedLock lock(getCallbackLock());
    layers.reset();
    hitDetector.clear();
    playHeadReader.reset();
    transport.reset();
    switcher.reset();
    bypassRing.clear();
}

void ZavidezEdereveva::passDelayed(juce::AudioBuffer<float>& buffer) noexcept
{
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    // Only the first two channels go through the ring; any higher output channel is cleared.
    bypassRing.exchange(buffer.getArrayOfWritePointers(), std::min(channels, 2), n);
    for (int ch = 2; ch < channels; ++ch)
        buffer.clear(ch, 0, n);
}

void ZavidezEdereveva::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (!prepared)
    {
        // Nothing is sized yet: the host hears its input, as late as we report.
        passDelayed(buffer);
        return;
    }
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    const int c = std::min(channels, getTotalNumInputChannels());
    // Keeps the ring fed while not bypassed, so that the delayed input is current when bypass
    // begins.
    if (c >= 1 && n >= 1)
        bypassRing.write(buffer.getArrayOfReadPointers(), c, n);

    // A host block longer than announced is rendered in place, in pieces of the
    // announced size: the engines give the same output for any split, and their
    // buffers hold no more.
    const auto host = playHeadReader.read(getPlayHead(), n, sampleRate);
    // Every piece gets the same host reading and its own offset. For example, n = 1000 with
    // preparedBlock = 256 gives pieces of 256, 256, 256 and 232 at offsets 0, 256, 512 and 768.
    for (int offset = 0; offset < n;)
    {
        const int count = std::min(n - offset, preparedBlock);
        // This buffer refers to the host's channels starting at offset, so the rendering writes
        // the output in place.
        juce::AudioBuffer<float> piece(buffer.getArrayOfWritePointers(), channels, offset, count);
        renderBlock(piece, midi, offset, n, host);
        offset += count;
    }
}

void ZavidezEdereveva::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (!prepared)
    {
        passDelayed(buffer);
        return;
    }
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();

    // The engines go on rendering the input on a scratch buffer so that their clocks,
    // captures and slot state stay current and leaving bypass is seamless; a long host
    // block goes through in pieces as in processBlock.
    const int scratchChannels = bypassScratch.getNumChannels();
    // Host channels beyond the scratch are not rendered; scratch channels beyond the host's are
    // zeroed below.
    const int copied = std::min(channels, scratchChannels);
    const auto host = playHeadReader.read(getPlayHead(), n, sampleRate);
    for (int offset = 0; offset < n;)
    {
        const int count = std::min(n - offset, preparedBlock);
        juce::AudioBuffer<float> piece(bypassScratch.getArrayOfWritePointers(), scratchChannels, count);
        for (int ch = 0; ch < scratchChannels; ++ch)
        {
            if (ch < copied)
                piece.copyFrom(ch, 0, buffer, ch, offset, count);
            else
                piece.clear(ch, 0, count);
        }
        renderBlock(piece, midi, offset, n, host);
        offset += count;
    }

    // The host hears only the delayed input; the rendered scratch is discarded.
    passDelayed(buffer);
}

// Editing --------------------------------------------------------------------

void ZavidezEdereveva::setSlotPattern(int slot, const Pattern& pattern)
{
    const juce::ScopedLock lock(slotsLock);
    // Any audition ends before the bounds check, so even a rejected call stops it.
    endAuditionLocked();
    if (slot < 0 || slot >= kSlots)
        return;
    // An unchanged pattern adds no undo step.
    if (slots[static_cast<size_t>(slot)] == pattern)
        return;
    // Each change is its own transaction; perform runs the action, which calls storeSlot.
    undoManager.beginNewTransaction();
    undoManager.perform(new SetPatternAction(*this, static_cast<juce::uint32>(slot),
                                             slots[static_cast<size_t>(slot)], pattern));
}

Pattern ZavidezEdereveva::slotPattern(int slot) const
{
    const juce::ScopedLock lock(slotsLock);
    // Out-of-range slots are clamped: -3 reads slot 0, and 20 reads the last slot.
    return slots[static_cast<size_t>(std::clamp(slot, 0, kSlots - 1))];
}

bool ZavidezEdereveva::storeSlot(int slot, const Pattern& pattern)
{
    const juce::ScopedLock lock(slotsLock);
    endAuditionLocked();
    // Answers true even when out of range or unchanged, so the undo manager keeps the action.
    if (slot < 0 || slot >= kSlots)
        return true;
    auto& target = slots[static_cast<size_t>(slot)];
    if (target == pattern)
        return true;
    target = pattern;
    publishPatterns();
    sendChangeMessage();
    return true;
}

void ZavidezEdereveva::selectSlot(int slot)
{
    // The parameter counts from 1: slot 4 sets 5, and -1 is clamped to 1. The gesture lets the
    // host record the change.
    const int value = std::clamp(slot + 1, 1, 12);
    if (auto* param = parameters.getParameter(ZovuvozParams::pattern))
    {
        param->beginChangeGesture();
        param->setValueNotifyingHost(param->convertTo0to1(static_cast<float>(value)));
        param->endChangeGesture();
    }
    // The zero-based request the audio thread takes together with its slot.
    slotRequest.store(value - 1);
    shownSlot.store(value - 1, std::memory_order_relaxed);
}

void ZavidezEdereveva::auditionPattern(int slot, const Pattern& pattern)
{
    if (slot < 0 || slot >= kSlots)
        return;
    const juce::ScopedLock lock(slotsLock);
    auditionSlot = slot;
    auditionPatternValue = pattern;
    // The snapshot carries this pattern in place of the slot's own until the audition ends.
    publishPatterns();
}

void ZavidezEdereveva::endAudition()
{
    const juce::ScopedLock lock(slotsLock);
    endAuditionLocked();
}

void ZavidezEdereveva::endAuditionLocked()
{
    // Without an audition there is nothing to republish.
    if (auditionSlot < 0)
        return;
    auditionSlot = -1;
    publishPatterns();
}

bool ZavidezEdereveva::setPreview(bool on)
{
    // The loop is decoded at most once; a failed decode is tried again on the next call.
    if (on && !previewLoop.loaded())
        loadPreviewLoop();
    // The loop is written once, before the flag first turns on, and never again, so
    // the audio thread reads it only after it sees the flag.
    const bool playing = on && previewLoop.loaded();
    previewOn.exchange(playing);
    previewShown = playing;
    sendChangeMessage();
    // False only when turning on failed because the loop could not be decoded.
    return playing == on;
}

void ZavidezEdereveva::loadPreviewLoop()
{
    const auto data = embeddedGroove();
    auto decoded = decodeLoop(data.getData(), data.getSize());
    if (!decoded)
        return;
    previewAudio = std::move(decoded->audio);
    previewLoop.channels[0] = previewAudio.getReadPointer(0);
    previewLoop.channels[1] = previewAudio.getReadPointer(1);
    previewLoop.sampleRate = decoded->sampleRate;
    // The loop is played as 120 BPM.
    previewLoop.tempo = 120.0;
    previewLoop.length = previewAudio.getNumSamples();
}

juce::String ZavidezEdereveva::getChain() const
{
    const juce::ScopedLock lock(slotsLock);
    return chainText;
}

void ZavidezEdereveva::setChain(const juce::String& text)
{
    {
        const juce::ScopedLock lock(slotsLock);
        storeChain(text);
    }
    sendChangeMessage();
}

void ZavidezEdereveva::storeChain(const juce::String& text)
{
    auto parsed = parseChain(text.toStdString());
    // chainText is the one copy: the state writer puts it into the saved state itself.
    chainText = juce::String(parsed.text);
    chainSteps.publish(std::make_unique<ChainSteps>(parsed.steps));
}

// Snapshots ------------------------------------------------------------------

void ZavidezEdereveva::publishPatterns()
{
    // The lock is re-entrant; storeSlot and setStateInformation call in while already holding it.
    const juce::ScopedLock lock(slotsLock);
    std::unique_ptr<PatternSnapshot> snapshot;
    try
    {
        snapshot = std::make_unique<PatternSnapshot>();
    }
    catch (const std::bad_alloc&)
    {
        // On a failed allocation the audio thread keeps playing the last published patterns.
        return; // the previous snapshot stays published
    }
    snapshot->slots = slots;
    if (auditionSlot >= 0)
        snapshot->slots[static_cast<size_t>(auditionSlot)] = auditionPatternValue;
    snapshots.publish(std::move(snapshot));
}

void ZavidezEdereveva::timerCallback()
{
    {
        const juce::ScopedLock lock(slotsLock);
        // Collected under the lock that publishing holds, so that freeing never overlaps a
        // publish.
        snapshots.collect();
        chainSteps.collect();
    }
    // The audio thread ends the preview when the host starts playing; the editors
    // learn it here, since the audio thread may not send messages.
    if (const bool on = previewOn.load(); on != previewShown)
    {
        previewShown = on;
        sendChangeMessage();
    }
}

size_t ZavidezEdereveva::ownedSnapshots() const
{
    const juce::ScopedLock lock(slotsLock);
    return snapshots.ownedCount();
}

const EnginePublished& ZavidezEdereveva::enginePublished(int layer) const noexcept
{
    return layers.engine(layer).published();
}

} // namespace vantrel
