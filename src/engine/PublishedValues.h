// What an engine publishes for the editors: written by the audio thread with relaxed
// atomics, read by the message thread. Fields of one update may come from
// neighbouring blocks; the editors accept that.
#pragma once

#include "ui/model/Pattern.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace vantrel
{

struct EnginePublished
{
    std::atomic<bool> playing{false};
    std::atomic<double> position{0.0};   // beats into the layer's pattern, 0 <= position < length
    std::atomic<std::int64_t> passes{0}; // whole passes since song position 0
    std::atomic<int> slot{0};            // slot rendered, -1 for Dry
    std::atomic<double> tempo{120.0};
    std::atomic<std::uint32_t> updates{0};          // increments on every engine call
    std::array<std::atomic<float>, kTicks> peaks{}; // largest input level of each tick's last pass

    static_assert(std::atomic<double>::is_always_lock_free);
    static_assert(std::atomic<std::int64_t>::is_always_lock_free);
};

} // namespace vantrel
