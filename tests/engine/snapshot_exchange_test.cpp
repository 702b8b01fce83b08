#include <gtest/gtest.h>

#include "engine/SnapshotExchange.h"

#include <atomic>
#include <thread>

namespace
{
// A snapshot that knows whether it is still alive, so a read of a freed one shows.
struct Probe
{
    static constexpr std::uint64_t kAlive = 0xA11CE5EEDULL;
    explicit Probe(std::uint64_t v) : value(v) {}
    ~Probe() { marker = 0; }
    std::uint64_t marker = kAlive;
    std::uint64_t value;
};
} // namespace

TEST(SnapshotExchange, ReaderNeverSeesAFreedSnapshotWhileWriterPublishes)
{
    vantrel::SnapshotExchange<Probe> exchange;
    exchange.publish(std::make_unique<Probe>(0));

    std::atomic<bool> done{false};
    std::atomic<long> bad{0};
    std::atomic<long> reads{0};
    std::thread reader(
        [&]
        {
            std::uint64_t last = 0;
            while (!done.load())
            {
                const Probe* p = exchange.acquire();
                // Hold it for a while, as a block does, reading it repeatedly.
                for (int i = 0; i < 50; ++i)
                    if (p->marker != Probe::kAlive)
                        bad.fetch_add(1);
                if (p->value < last) // snapshots arrive in publication order
                    bad.fetch_add(1);
                last = p->value;
                reads.fetch_add(1);
            }
        });

    // Publish until the reader has taken many snapshots while publications went on.
    while (reads.load() == 0)
        std::this_thread::yield();
    for (std::uint64_t i = 1; i <= 20000 || (reads.load() < 2000 && i <= 2000000); ++i)
    {
        exchange.publish(std::make_unique<Probe>(i));
        if (i % 7 == 0)
            exchange.collect();
    }
    done.store(true);
    reader.join();

    EXPECT_EQ(bad.load(), 0);
    EXPECT_GE(reads.load(), 2000);
}

TEST(SnapshotExchange, HeldSnapshotSurvivesPublicationsUntilTheNextTake)
{
    vantrel::SnapshotExchange<Probe> exchange;
    exchange.publish(std::make_unique<Probe>(1));
    const Probe* held = exchange.acquire();
    for (std::uint64_t i = 2; i < 10; ++i)
        exchange.publish(std::make_unique<Probe>(i));
    exchange.collect();
    EXPECT_EQ(held->marker, Probe::kAlive);
    EXPECT_EQ(held->value, 1u);
    EXPECT_EQ(exchange.ownedCount(), 2u); // the held one and the newest

    const Probe* next = exchange.acquire();
    EXPECT_EQ(next->value, 9u);
    exchange.collect();
    EXPECT_EQ(exchange.ownedCount(), 1u);
}
