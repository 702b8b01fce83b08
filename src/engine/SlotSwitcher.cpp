/*
 * Decides which slot, or Dry, each stretch of an audio block renders with, and renders every
 * stretch up to each change before making that change. The calls run in order: beginBlock, then
 * midiEvent in sample order, then endBlock. Between them the renderer only ever gets ranges that
 * follow one another. A playing chain steps by bars and renders inside beginBlock. Otherwise
 * picks, the parameter, notes and hits choose the slot. When syncBeats is positive, a change waits
 * in pendingSlot until its due beat.
 */
#include "engine/SlotSwitcher.h"

#include "engine/LayerEngine.h"
#include "ui/model/Pattern.h"

#include <algorithm>
#include <cmath>

namespace vantrel
{

namespace
{
// Tolerance in beats, 1/960 of a beat, for matching bar starts reported by the host.
constexpr double kBarTolerance = 1.0 / 960.0;
}

void SlotSwitcher::prepare() noexcept
{
    // A negative paramSlot makes the next block adopt the parameter's slot at once instead of
    // treating it as a change.
    paramSlot = -1;
    pendingSlot = -1;
    heldCount = 0;
    reset();
}

void SlotSwitcher::reset() noexcept
{
    haveBar = false;
    previousBlockPlaying = false;
}

void SlotSwitcher::beginBlock(const SwitchBlock& b, Renderer& r) noexcept
{
    // These pointers stay valid only until endBlock clears them, so midiEvent must come between
    // beginBlock and endBlock.
    block = &b;
    renderer = &r;
    rendered = 0;
    nextHit = 0;
    chainStep = -1;
    chainActive = false;
    notesOn = false;
    // Notes restart the pattern only when both "retrigger" and "midiSelect" are on.
    retriggerMode = b.retrigger && b.midiSelect;
    const bool playing = b.transport.playing;

    // A restart offset lives while the transport keeps playing and only when notes
    // restart the pattern or hits do.
    const bool playbackStarted = playing && !previousBlockPlaying;
    if (retriggerMode || b.hitsOn)
    {
        // The restart offset outlives blocks; it returns to 0 only when playback starts or when
        // neither notes nor hits can restart the pattern.
        if (playbackStarted)
            restartOffset = 0.0, pendingRetrigger = false;
    }
    else
        restartOffset = 0.0, pendingRetrigger = false;
    previousBlockPlaying = playing;

    if (chainPlays(b))
    {
        // The chain decides alone: notes and hits are ignored for the block.
        restartOffset = 0.0;
        pendingRetrigger = false;
        pendingSlot = -1;
        barLength = b.hostBarBeats;
        const double c0 = b.transport.beats;
        // The host's bar start counts only if it lies within one bar before the current beat: with
        // a bar of 4 and c0 = 10, it must be above 6 - 1/960 and at most 10 + 1/960.
        const bool hostBar = b.hostHasBarStart && !b.transport.previewRunning && !b.transport.freeRunning &&
                             c0 - barLength - kBarTolerance < b.hostBarStart &&
                             b.hostBarStart <= c0 + kBarTolerance;
        const double barStart = hostBar ? b.hostBarStart : 0.0;
        std::int64_t m = 0;
        // The same bar start as last block keeps the index, and one bar later adds 1. Otherwise
        // the index comes from rounding: start 8 with a bar of 4 gives bar 2, and no host bar
        // gives bar 0.
        if (hostBar && haveBar && std::abs(barStart - lastBarStart) <= kBarTolerance)
            m = barIndex;
        else if (hostBar && haveBar && std::abs(barStart - (lastBarStart + barLength)) <= kBarTolerance)
            m = barIndex + 1;
        else
            m = std::llround(barStart / barLength);
        haveBar = hostBar;
        lastBarStart = barStart;
        barIndex = m;
        chainActive = true;
        runChain(*b.chain);
        // The parameter is tracked while the chain runs, so that when the chain stops, its value
        // is not taken for a new change.
        paramSlot = b.parameterSlot;
        return;
    }

    dryStep = false;
    haveBar = false;

    // A picked slot plays at once. The parameter read for this block may predate the
    // pick, so the pick also stands for what the parameter says, and the parameter
    // then catching up is no change that would go through Trigger Sync.
    if (b.requestedSlot >= 0)
    {
        playingSlot = b.requestedSlot;
        pendingSlot = -1;
        paramSlot = b.requestedSlot;
    }
    else if (paramSlot < 0)
    {
        playingSlot = b.parameterSlot;
        pendingSlot = -1;
        paramSlot = b.parameterSlot;
    }
    else if (b.parameterSlot != paramSlot)
    {
        select(b.parameterSlot, 0, false); // automation goes through Trigger Sync
        paramSlot = b.parameterSlot;
    }
    notesOn = b.midiSelect;
}

void SlotSwitcher::midiEvent(const std::uint8_t* data, int size, int sample) noexcept
{
    if (!notesOn)
        return;
    // Hits and due changes before this event's sample are applied first, so that every change
    // lands in sample order.
    const int v = std::clamp(sample, 0, block->n);
    handleHitsBefore(v);
    applyPendingBefore(v);
    if (size < 1)
        return;

    // Raw bytes, so that no message object is made on the audio thread.
    const int status = data[0] & 0xf0;
    const int first = size > 1 ? data[1] & 0x7f : 0;
    const int second = size > 2 ? data[2] & 0x7f : 0;
    // A note-on with velocity 0 counts as a note-off. A repeated note moves to the top of the held
    // list, and a full list drops its oldest note. The slot is the note modulo 12, so note 61
    // selects slot 1.
    if (status == 0x90 && size >= 3 && second > 0)
    {
        auto* end = heldNotes.begin() + heldCount;
        if (auto* it = std::find(heldNotes.begin(), end, first); it != end)
        {
            std::copy(it + 1, end, it);
            --heldCount;
        }
        if (heldCount == kMaxHeldNotes)
        {
            std::copy(heldNotes.begin() + 1, heldNotes.end(), heldNotes.begin());
            --heldCount;
        }
        heldNotes[static_cast<std::size_t>(heldCount++)] = first;
        select(first % 12, v, retriggerMode);
    }
    else if ((status == 0x80 && size >= 3) || (status == 0x90 && size >= 3 && second == 0))
        releaseNote(first, false, v);
    else if (status == 0xb0 && size >= 3 && (first == 120 || first == 123))
        releaseNote(0, true, v);
}

void SlotSwitcher::endBlock() noexcept
{
    if (!chainActive)
    {
        // The limit n + 1 still takes hits at sample n, while a pending change must fall due
        // before n.
        handleHitsBefore(block->n + 1);
        applyPendingBefore(block->n);
    }
    renderUpTo(block->n);
    block = nullptr;
    renderer = nullptr;
}

void SlotSwitcher::renderUpTo(int sample) noexcept
{
    const int end = std::clamp(sample, 0, block->n);
    if (end <= rendered)
        return;
    // Dry chain steps render with slot -1; an end at or before what is already rendered does
    // nothing, so no sample is rendered twice.
    renderer->render(rendered, end, dryStep ? -1 : playingSlot, restartOffset);
    rendered = end;
}

void SlotSwitcher::select(int slot, int sample, bool retrigger) noexcept
{
    // Without a sync grid, the switch happens at this sample. Otherwise it waits for the due beat,
    // but it applies now if that beat's sample is not later than this one.
    if (block->syncBeats <= 0.0)
    {
        renderUpTo(sample);
        playingSlot = slot;
        pendingSlot = -1;
        pendingRetrigger = false;
        if (retrigger)
            restartOffset = retriggerOffset(block->transport, sample);
        return;
    }
    pendingSlot = slot;
    pendingRetrigger = retrigger;
    pendingDue = syncDueBeat(block->transport, sample, block->syncBeats);
    if (syncDueSample(block->transport, pendingDue, block->n) <= sample)
        applyPendingBefore(block->n + 1);
}

void SlotSwitcher::applyPendingBefore(int limit) noexcept
{
    if (pendingSlot < 0)
        return;
    const int due = syncDueSample(block->transport, pendingDue, block->n);
    if (due >= limit)
        return;
    renderUpTo(due);
    playingSlot = pendingSlot;
    pendingSlot = -1;
    // A retriggered change restarts the pattern at the beat the change fell due.
    if (pendingRetrigger)
        restartOffset = pendingDue;
    pendingRetrigger = false;
}

void SlotSwitcher::handleHitsBefore(int limit) noexcept
{
    for (; nextHit < block->hitCount && block->hits[nextHit] < limit; ++nextHit)
    {
        const int sample = block->hits[nextHit];
        applyPendingBefore(sample);
        // A hit first lets an earlier due change take effect, then selects again the slot waiting
        // or playing, with retrigger on.
        select(pendingSlot >= 0 ? pendingSlot : playingSlot, sample, true);
    }
}

void SlotSwitcher::releaseNote(int note, bool all, int sample) noexcept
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
    // The slot changes only when keyHeld is on and the top held note changed; once no note is
    // held, it falls back to the parameter's slot.
    if (!block->keyHeld || topAfter == topBefore)
        return;
    select(topAfter >= 0 ? topAfter % 12 : block->parameterSlot, sample, false);
}

void SlotSwitcher::runChain(const ChainSteps& chain) noexcept
{
    const auto& t = block->transport;
    // The block start, moved back by the latency, is converted to beats and measured in bars from
    // lastBarStart. The 1e-9 keeps floor from dropping a whole bar when rounding lands just below
    // it.
    const std::int64_t first =
        barIndex +
        static_cast<std::int64_t>(std::floor(
            ((static_cast<double>(t.blockStart) - LayerEngine::kLatency) * t.beatsPerSample - lastBarStart) /
                barLength +
            1e-9));
    playChainStep(chain, first);

    // Bar lines inside the block, where the output plays them.
    for (std::int64_t bar = first + 1;; ++bar)
    {
        const double beat = lastBarStart + barLength * static_cast<double>(bar - barIndex);
        // A bar line is rounded up to a sample and moved later by the latency, so the step changes
        // where the output plays it. Sample 0 is already covered by the first step.
        const auto sample = static_cast<std::int64_t>(std::ceil(t.samplesPerBeat * beat - 1e-6)) -
                            t.blockStart + LayerEngine::kLatency;
        if (sample < 1)
            continue;
        if (sample >= block->n)
            break;
        renderUpTo(static_cast<int>(sample));
        playChainStep(chain, bar);
    }
}

void SlotSwitcher::playChainStep(const ChainSteps& chain, std::int64_t bar) noexcept
{
    const std::int64_t total = chain.totalBars();
    // Wraps the bar into [0, total), negative bars included: bar -1 with 8 bars gives 7.
    const std::int64_t u = ((bar % total) + total) % total;
    const int step = chain.stepAtBar(u);
    const int slot = ChainSteps::slotOf(chain.steps[static_cast<std::size_t>(step)]);
    dryStep = slot < 0;
    if (!dryStep)
        playingSlot = std::min(slot, kSlots - 1);
    chainStep = step;
}

} // namespace vantrel
