// The interpolation table of the "Clean" and "Warm" reads: a 16-tap windowed sinc at
// 513 fractional phases, shared by every engine of the process.
#pragma once

#include <array>

namespace vantrel
{

class SincTable
{
public:
    static constexpr int kTaps = 16;
    static constexpr int kPhases = 512; // the table holds kPhases + 1 rows, the last for blending

    using Row = std::array<float, kTaps>;

    /**
     * The process-wide table, built on first use (thread-safe). Engines ask for it in
     * prepare so that the audio thread never builds it. [any thread]
     */
    static const SincTable& get() noexcept;

    /** Row i holds the taps for a position i / 512 of a sample past the centre tap. */
    const Row& row(int phase) const noexcept { return rows[static_cast<std::size_t>(phase)]; }

private:
    SincTable() noexcept;

    std::array<Row, kPhases + 1> rows{};
};

} // namespace vantrel
