/*
 * Records, from inside the allocation and lock hooks, the call stack behind each allocation or
 * lock the audio thread makes, folding identical stacks into a fixed table so recording itself
 * never allocates. install points the hooks' observers at this one instance through a file-level
 * pointer. beginBlock resets the per-block counts, each hook call goes through record and
 * findOrAdd, and endBlock hands the counts back. print runs once the audio has stopped and lists
 * the kept stacks of one side, most frequent first.
 */
#include "AudioThreadStacks.h"

#include "plugin/real_time_hooks.h"
#include "support/allocation_counter.h"

#include <algorithm>
#include <cstring>
#include <execinfo.h>
#include <string>

namespace vantrel::soak
{

namespace
{
// Set before the audio thread starts and cleared after it stops.
AudioThreadStacks* active = nullptr;
// What the unwinder itself may do while a hook records is not the block's.
thread_local bool recording = false;

bool isHookEntry(const std::string& name)
{
    if (name.rfind("operator new", 0) == 0)
        return true; // the counting malloc is inlined into it
    for (const char* hook : {"malloc", "calloc", "realloc", "aligned_alloc", "memalign", "posix_memalign",
                             "pthread_mutex_lock", "pthread_mutex_trylock"})
        if (name == hook)
            return true;
    return false;
}
} // namespace

void AudioThreadStacks::install(const CodeMap& map)
{
    code = &map;
    void* warm[4];
    backtrace(warm, 4);
    // The map is stored before `active` is set, and `active` before the observers, so a hook that
    // fires never reads a null map.
    active = this;
    test::setAllocationObserver(&AudioThreadStacks::onAllocation);
    test::setLockObserver(&AudioThreadStacks::onLock);
}

void AudioThreadStacks::uninstall()
{
    test::setAllocationObserver(nullptr);
    test::setLockObserver(nullptr);
    active = nullptr;
}

void AudioThreadStacks::onAllocation() noexcept
{
    if (active != nullptr)
        active->record(Use::allocation);
}

void AudioThreadStacks::onLock() noexcept
{
    if (active != nullptr)
        active->record(Use::lock);
}

void AudioThreadStacks::beginBlock(long blockIndex) noexcept
{
    block = blockIndex;
    current = {};
}

void AudioThreadStacks::record(Use use) noexcept
{
    // backtrace may itself allocate or lock, which would call the hook again; the thread-local
    // flag drops those nested calls instead of recursing.
    if (recording)
        return;
    recording = true;
    Stack captured;
    void* frames[kDepth];
    captured.depth = backtrace(frames, kDepth);
    captured.use = use;
    // FNV-1a over the frame addresses: xor in each address, then multiply by the prime.
    std::uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < captured.depth; ++i)
    {
        const auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
        captured.frames[static_cast<size_t>(i)] = address;
        hash = (hash ^ address) * 1099511628211ull;
        // A return address points past its call: look up the call itself.
        captured.own = captured.own || code->isOwn(address - 1);
    }
    // Mixing in the use keeps an allocation and a lock with the same frames in separate entries.
    captured.hash = hash ^ static_cast<std::uint64_t>(use);

    // Returns -1 once the table is full, so ownStack can stay -1 for a block whose own stack was
    // not kept.
    const int index = findOrAdd(captured);
    if (captured.own)
    {
        (use == Use::allocation ? current.ownAllocations : current.ownLocks) += 1;
        if (current.ownStack < 0)
            current.ownStack = index;
    }
    else
        (use == Use::allocation ? current.otherAllocations : current.otherLocks) += 1;
    recording = false;
}

int AudioThreadStacks::findOrAdd(const Stack& captured) noexcept
{
    for (int i = 0; i < used; ++i)
    {
        auto& s = stacks[static_cast<size_t>(i)];
        // The hash rejects most entries cheaply. The memcmp then compares all kDepth slots, which
        // works because the slots past depth are zero in both stacks.
        if (s.hash != captured.hash || s.depth != captured.depth || s.use != captured.use ||
            std::memcmp(s.frames.data(), captured.frames.data(), sizeof(std::uintptr_t) * s.frames.size()) !=
                0)
            continue;
        ++s.events;
        // lastBlock marks the block already counted: three events in block 5 and one in block 6
        // give events 4 and blocks 2.
        if (s.lastBlock != block)
        {
            ++s.blocks;
            s.lastBlock = block;
        }
        return i;
    }
    // All kDistinct slots hold other stacks, so this one is only counted in `dropped`.
    if (used == kDistinct)
    {
        ++dropped;
        return -1;
    }
    auto& s = stacks[static_cast<size_t>(used)];
    s = captured;
    s.events = 1;
    s.blocks = 1;
    s.firstBlock = s.lastBlock = block;
    return used++;
}

void AudioThreadStacks::print(std::FILE* out, bool own, int limit) const
{
    std::array<int, kDistinct> order{};
    int count = 0;
    for (int i = 0; i < used; ++i)
        if (stacks[static_cast<size_t>(i)].own == own)
            order[static_cast<size_t>(count++)] = i;
    std::sort(order.begin(), order.begin() + count,
              [this](int a, int b)
              { return stacks[static_cast<size_t>(a)].events > stacks[static_cast<size_t>(b)].events; });
    for (int k = 0; k < std::min(count, limit); ++k)
    {
        const auto& s = stacks[static_cast<size_t>(order[static_cast<size_t>(k)])];
        std::fprintf(out, "%s stack #%d: %s, %ld times in %ld blocks (first block %ld)\n",
                     own ? "plug-in" : "host/wrapper", order[static_cast<size_t>(k)],
                     s.use == Use::allocation ? "allocation" : "lock", s.events, s.blocks, s.firstBlock);
        // The frames from the hook's caller on; the hook and the recorder above it are ours.
        int first = 0;
        // Only the top 8 frames are searched, and the deepest hook entry wins, so the listing
        // starts at the hook's caller.
        for (int i = 0; i < std::min(s.depth, 8); ++i)
            if (const auto* f = code->find(s.frames[static_cast<size_t>(i)] - 1);
                f != nullptr && isHookEntry(f->name))
                first = i + 1;
        for (int i = first; i < s.depth; ++i)
            std::fprintf(out, "    %s\n", code->describe(s.frames[static_cast<size_t>(i)] - 1).c_str());
    }
    if (count > limit)
        std::fprintf(out, "... and %d more %s stacks\n", count - limit, own ? "plug-in" : "host/wrapper");
}

} // namespace vantrel::soak
