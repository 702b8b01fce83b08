// Which slot plays, and where a block is split: the "pattern" parameter (with an
// immediate pick from an editor), MIDI notes, hits in the input, the chain of bars,
// each with or without waiting for the Trigger Sync grid and with or without
// restarting the pattern. JUCE-free: the processor hands it the block's transport,
// parameters, hits and MIDI bytes, and it calls back to render each segment.
#pragma once

#include "engine/Chain.h"
#include "engine/HostTransport.h"

#include <array>
#include <cstdint>

namespace vantrel
{

/** What one block brings to the switcher. */
struct SwitchBlock
{
    int n = 0; // samples
    TransportBlock transport;
    double syncBeats = 0.0;  // Trigger Sync length, 0 when off or stopped
    int parameterSlot = 0;   // the slot the "pattern" parameter names, 0..11
    int requestedSlot = -1;  // a slot an editor picked since the last block, -1 for none
    bool midiSelect = false; // notes pick slots
    bool retrigger = false;  // the "retrigger" switch
    bool hitsOn = false;     // "Restart On Hits" is not off
    bool keyHeld = false;
    bool chainOn = false;
    const ChainSteps* chain = nullptr;
    bool hostHasBarStart = false; // the host gave the last bar start
    double hostBarStart = 0.0;
    double hostBarBeats = 4.0; // bar length from the time signature, 1..32
    const int* hits = nullptr; // sample positions of the block's hits, ascending
    int hitCount = 0;
};

class SlotSwitcher
{
public:
    static constexpr int kMaxHeldNotes = 16;

    /** Renders [start, end) of the block with a slot (-1: a Dry step). [audio thread] */
    class Renderer
    {
    public:
        virtual ~Renderer() = default;
        virtual void render(int start, int end, int slot, double restartOffset) noexcept = 0;
    };

    /** Forgets held notes, the pending switch and the parameter's slot, as prepare does. [audio thread] */
    void prepare() noexcept;

    /** Forgets the bar memory and whether the last block played, as a reset does. [any thread, not while
     * processing] */
    void reset() noexcept;

    /** True when the chain alone decides the block: on, playing and not empty. [audio thread] */
    static bool chainPlays(const SwitchBlock& block) noexcept
    {
        return block.chainOn && block.transport.playing && block.chain != nullptr && block.chain->count > 0;
    }

    /**
     * Takes a block: decides what plays from its start; notes and hits come next. A
     * slot request is to be taken only for a block the chain does not play, so that
     * it waits for the chain to stop. [audio thread]
     */
    void beginBlock(const SwitchBlock& block, Renderer& renderer) noexcept;

    /** True when MIDI notes pick slots in this block (on, and no chain playing). [audio thread] */
    bool takesNotes() const noexcept { return notesOn; }

    /** One MIDI event of the block, in buffer order, at its sample position. [audio thread] */
    void midiEvent(const std::uint8_t* data, int size, int sample) noexcept;

    /** Handles the remaining hits and a pending switch, and renders the rest. [audio thread] */
    void endBlock() noexcept;

    /** The slot the editors show as playing. [audio thread] */
    int shownSlot() const noexcept { return playingSlot; }
    /** The chain step shown, -1 when the chain is off. [audio thread] */
    int chainStepShown() const noexcept { return chainStep; }

private:
    void renderUpTo(int sample) noexcept;
    void select(int slot, int sample, bool retrigger) noexcept;
    void applyPendingBefore(int limit) noexcept;
    void handleHitsBefore(int limit) noexcept;
    void releaseNote(int note, bool all, int sample) noexcept;
    void runChain(const ChainSteps& chain) noexcept;
    void playChainStep(const ChainSteps& chain, std::int64_t bar) noexcept;

    // The block in progress.
    const SwitchBlock* block = nullptr;
    Renderer* renderer = nullptr;
    bool retriggerMode = false;
    bool notesOn = false;
    bool chainActive = false;
    int rendered = 0; // samples of the block already rendered
    int nextHit = 0;  // index of the first hit not yet handled
    int chainStep = -1;

    // Kept from block to block.
    bool previousBlockPlaying = false;
    int paramSlot = -1;
    int playingSlot = 0;
    int pendingSlot = -1;
    double pendingDue = 0.0;
    bool pendingRetrigger = false;
    double restartOffset = 0.0;
    bool dryStep = false;
    std::array<int, kMaxHeldNotes> heldNotes{};
    int heldCount = 0;
    bool haveBar = false;
    double lastBarStart = 0.0;
    double barLength = 4.0;
    std::int64_t barIndex = 0;
};

} // namespace vantrel
