// Keep-pitch playback: overlap-added Hann-windowed grains read at the input's own
// pitch, a new grain every hop from where the block's speed or curve says the read
// should be, nudged to where it best continues the sounding grain. Grains never read
// audio later than the input now being played.
#pragma once

#include "engine/CaptureBuffer.h"

#include <cstdint>
#include <vector>

namespace vantrel
{

class GrainEngine
{
public:
    /** Shared settings of an engine's grains. */
    struct Settings
    {
        int hop = 1200;                     // grainHop: a new grain every hop samples
        int searchRange = 384;              // similarity search: +- samples around the nominal source
        const std::vector<float>* window{}; // Hann window of 2 x hop samples
    };

    /** First grain at `source`, with a half-played grain before it. [audio thread] */
    void start(std::int64_t source, int hop) noexcept;

    /** True when a new grain is due at this elapsed sample. */
    bool due(std::int64_t elapsed) const noexcept { return elapsed >= nextTime; }
    /** Grains started so far after the first. */
    std::int64_t count() const noexcept { return started; }

    /**
     * Starts the next grain near `nominal`, matched against the sounding grain's
     * continuation, never later than `live` (the input now being played). [audio thread]
     */
    void spawn(const CaptureBuffer& capture, const Settings& settings, std::int64_t nominal,
               std::int64_t live, std::int64_t elapsed) noexcept;

    /** The overlap-added output at an elapsed sample. [audio thread] */
    void render(const CaptureBuffer& capture, const Settings& settings, std::int64_t elapsed,
                float out[2]) const noexcept;

    /** Where the similarity search would place a grain (exposed for tests). [any thread] */
    static std::int64_t bestMatch(const CaptureBuffer& capture, int hop, int searchRange,
                                  std::int64_t continuation, std::int64_t nominal,
                                  std::int64_t live) noexcept;

private:
    struct Grain
    {
        std::int64_t source = 0;
        std::int64_t outStart = 0;
    };

    Grain grains[2];
    int newer = 0;
    std::int64_t nextTime = 0;
    std::int64_t started = 0;
};

} // namespace vantrel
