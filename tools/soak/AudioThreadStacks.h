// The call stacks of the allocations and locks the audio thread makes while the
// soak's hooks are armed around a block, each attributed either to the plug-in's own
// code or to the layers around it (JUCE's VST3 hosting in this program and JUCE's
// VST3 wrapper in the bundle, which allocate and lock in every block whatever the
// plug-in does).
//
// An allocation or lock is the plug-in's when its stack holds a frame of the
// plug-in's own functions: those the bundle's symbol table names in the vantrel
// namespace. The wrapper reaches the plug-in only by calling its processor, so all
// the plug-in does in a block runs below such a frame; what the wrapper does before
// and after (reading parameter changes, the host's events, its callback lock) has
// none. The one gap is a tail call from the plug-in's last frame straight into a
// JUCE function, which leaves no frame of ours; the stacks printed at the end show
// every taker, so such a case would still be seen.
#pragma once

#include "CodeMap.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace vantrel::soak
{

class AudioThreadStacks
{
public:
    enum class Use
    {
        allocation,
        lock
    };

    /** What the armed thread did in one block, split by attribution. */
    struct BlockUse
    {
        long ownAllocations = 0;
        long ownLocks = 0;
        long otherAllocations = 0;
        long otherLocks = 0;
        int ownStack = -1; // the first own stack of the block, an index for print()
    };

    /**
     * Observes the allocation and lock hooks from now on, attributing by `map`.
     * Unwinds once here, so that the unwinder's own first-use loading is not on the
     * audio thread. [message thread, before the audio runs]
     */
    void install(const CodeMap& map);
    /** Stops observing. [message thread, after the audio stopped] */
    void uninstall();

    /** [audio thread, before arming the hooks] */
    void beginBlock(long block) noexcept;
    /** [audio thread, after disarming the hooks] */
    BlockUse endBlock() noexcept { return current; }

    /** Distinct stacks seen and the blocks they were seen in. [message thread, while no audio runs] */
    void print(std::FILE* out, bool own, int limit) const;
    /** Distinct stacks beyond the table's room, counted but not kept. [message thread] */
    long overflow() const noexcept { return dropped; }

private:
    static constexpr int kDepth = 40;
    static constexpr int kDistinct = 256;

    struct Stack
    {
        std::array<std::uintptr_t, kDepth> frames{};
        int depth = 0;
        std::uint64_t hash = 0;
        Use use = Use::allocation;
        bool own = false;
        long events = 0;
        long blocks = 0;
        long firstBlock = 0;
        long lastBlock = -1;
    };

    static void onAllocation() noexcept;
    static void onLock() noexcept;
    /** [audio thread, from a hook] */
    void record(Use use) noexcept;
    int findOrAdd(const Stack& captured) noexcept;

    const CodeMap* code = nullptr;
    long block = 0;
    BlockUse current;
    std::array<Stack, kDistinct> stacks{};
    int used = 0;
    long dropped = 0;
};

} // namespace vantrel::soak
