// Hands immutable snapshots from the message thread to the audio thread without
// locks or allocation on the audio side.
//
// The writer publishes a new snapshot and keeps every published one in a retired
// list; the reader announces the snapshot it uses in `inUse`. A retired snapshot is
// freed only when it is neither published nor in use. The reader's second load of
// `published` catches a snapshot that was published and collected between its load
// and its announcement: it then simply retries.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

namespace vantrel
{

template <typename Snapshot> class SnapshotExchange
{
public:
    SnapshotExchange() = default;
    SnapshotExchange(const SnapshotExchange&) = delete;
    SnapshotExchange& operator=(const SnapshotExchange&) = delete;

    ~SnapshotExchange()
    {
        published.store(nullptr);
        inUse.store(nullptr);
        retired.clear();
    }

    /** Publishes a snapshot and frees the retired ones nobody uses. [message thread] */
    void publish(std::unique_ptr<Snapshot> snapshot)
    {
        if (snapshot == nullptr)
            return;
        Snapshot* raw = snapshot.get();
        retired.push_back(std::move(snapshot));
        published.exchange(raw, std::memory_order_seq_cst);
        collect();
    }

    /** Frees every retired snapshot that is neither published nor in use. [message thread] */
    void collect()
    {
        const Snapshot* current = published.load(std::memory_order_seq_cst);
        const Snapshot* used = inUse.load(std::memory_order_seq_cst);
        std::erase_if(retired, [&](const std::unique_ptr<Snapshot>& s)
                      { return s.get() != current && s.get() != used; });
    }

    /** Takes the newest snapshot and marks it in use until the next call. [audio thread] */
    const Snapshot* acquire() noexcept
    {
        Snapshot* p = published.load(std::memory_order_seq_cst);
        // Still the one announced last time: `inUse` already keeps it alive, and the
        // locked exchange (a full barrier, on every host block) is not needed.
        if (p == announced)
            return p;
        for (;;)
        {
            inUse.exchange(p, std::memory_order_seq_cst);
            announced = p;
            Snapshot* again = published.load(std::memory_order_seq_cst);
            if (again == p)
                return p;
            p = again;
        }
    }

    /** The newest published snapshot, for the writer's own reading. [message thread] */
    const Snapshot* latest() const noexcept { return published.load(std::memory_order_seq_cst); }

    /** Number of snapshots still owned (published, in use or awaiting collection). [message thread] */
    size_t ownedCount() const noexcept { return retired.size(); }

private:
    std::atomic<Snapshot*> published{nullptr};
    std::atomic<Snapshot*> inUse{nullptr};
    Snapshot* announced = nullptr; // what the reader last stored in inUse; the reader's own
    std::vector<std::unique_ptr<Snapshot>> retired;
};

} // namespace vantrel
