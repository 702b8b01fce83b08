// The reference every benchmark here is quoted against: a bare 32-sample stereo delay
// line, stereo at 48 kHz in host blocks of 512 samples (`--block=N` sets another size for
// both the reference and the case measured: small blocks show per-block costs). The machine's speed drifts
// from second to second (other guests of the host, frequency steps), so the delay line runs in alternation
// with the case measured, a round of each in turn, and the ratio is that of their summed CPU times.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace bench
{

constexpr double kRate = 48000.0;
inline int kBlock = 512; // the host block size, set once by takeBlockFlag

/** Takes `--block=N` (1..4096) out of the command line, before Google Benchmark reads it. */
inline void takeBlockFlag(int& argc, char** argv)
{
    int kept = 0;
    for (int i = 0; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg.rfind("--block=", 0) == 0)
            kBlock = std::clamp(std::atoi(arg.c_str() + 8), 1, 4096);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
}

// Resident bytes of this process (Linux), for the memory figures.
inline std::size_t residentBytes()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return 0;
    char line[256];
    std::size_t kib = 0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, "VmRSS: %zu kB", &kib) == 1)
            break;
    std::fclose(status);
    return kib * 1024;
}

// CPU time of this thread: other work on the machine does not count.
inline double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

struct StereoBlock
{
    std::vector<float> left = std::vector<float>(kBlock);
    std::vector<float> right = std::vector<float>(kBlock);
    float* channels[2] = {left.data(), right.data()};

    void fill(std::uint32_t& seed)
    {
        for (int i = 0; i < kBlock; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            left[static_cast<std::size_t>(i)] = ((seed >> 8) / 16777216.0f - 0.5f) * 0.5f;
            right[static_cast<std::size_t>(i)] = -left[static_cast<std::size_t>(i)];
        }
    }
};

// The reference: what a plug-in that only delays by 32 samples costs.
class DelayLine
{
public:
    void process(float* const* channels)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            auto& ring = rings[static_cast<std::size_t>(ch)];
            int p = pos;
            float* data = channels[ch];
            for (int i = 0; i < kBlock; ++i)
            {
                const float in = data[i];
                data[i] = ring[static_cast<std::size_t>(p)];
                ring[static_cast<std::size_t>(p)] = in;
                p = (p + 1) & 31;
            }
        }
        pos = (pos + kBlock) & 31;
    }

private:
    std::array<std::array<float, 32>, 2> rings{};
    int pos = 0;
};

// Blocks per round of each: at least 32, and at least 16384 samples, so that reading
// the clock stays a small part of a round even in small host blocks.
inline int roundBlocks()
{
    return std::max(32, 16384 / kBlock);
}

// Runs rounds of `play` (one block a call) in alternation with rounds of the delay line
// and reports both figures for `play`.
template <typename Play> void measure(benchmark::State& state, Play&& play)
{
    DelayLine line;
    StereoBlock reference;
    std::uint32_t seed = 1;
    reference.fill(seed);
    double measured = 0.0;
    double delay = 0.0;
    const int kRound = roundBlocks();
    for (auto _ : state)
    {
        double start = cpuSeconds();
        for (int k = 0; k < kRound; ++k)
            play();
        const double round = cpuSeconds() - start;
        measured += round;
        state.SetIterationTime(round);

        start = cpuSeconds();
        for (int k = 0; k < kRound; ++k)
        {
            line.process(reference.channels);
            benchmark::DoNotOptimize(reference.left.data());
            benchmark::ClobberMemory();
        }
        delay += cpuSeconds() - start;
    }
    const double blocks = static_cast<double>(state.iterations()) * kRound;
    state.counters["rtf"] = (kBlock / kRate) / (measured / blocks);
    state.counters["xDelay"] = measured / delay;
}

/** The delay line measured against itself: its xDelay tells how steady the machine is. */
inline void delayLine(benchmark::State& state)
{
    DelayLine line;
    StereoBlock block;
    std::uint32_t seed = 1;
    block.fill(seed);
    measure(state,
            [&]
            {
                line.process(block.channels);
                benchmark::DoNotOptimize(block.left.data());
                benchmark::ClobberMemory();
            });
}

/** Registers a case that reports the time of its own rounds only. */
template <typename Fn> void add(const std::string& name, Fn&& fn)
{
    benchmark::RegisterBenchmark(name.c_str(), std::forward<Fn>(fn))->UseManualTime();
}

} // namespace bench
