// Pieces of factory patterns for the random pattern operations (dice and vary): windows
// of whole quarters cut out of factory patterns, factory rhythms and factory glides,
// picked with weights from one random generator.
#pragma once

#include "ui/model/Pattern.h"

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace vantrel
{

inline constexpr int kQuarterTicks = kTicks / 4;

/** What a window's time lane plays: a mode (-1 for none) and, for Speed, its speed. */
struct PieceTag
{
    int family = -1;
    int speed = 0; // thousandths, Speed blocks only

    bool operator==(const PieceTag&) const = default;
};

/** A window of n quarters of one factory pattern, tagged with one kind it plays. */
struct PieceCandidate
{
    const Pattern* source = nullptr;
    int offset = 0; // first quarter of the window
    PieceTag tag;
    int weight = 1; // 2 for the chosen category's patterns, 1 for all
};

/** The factory patterns a random operation draws from. */
class PieceSources
{
public:
    /**
     * List A holds the category's patterns with blocks (all patterns with blocks when it
     * has none), list B every pattern with blocks; each list keeps only the patterns of
     * the layer's length and free length, unless none has them.
     */
    PieceSources(std::string_view category, const Pattern& layer);

    bool empty() const noexcept { return listA.empty(); }

    /**
     * Picks a piece for n quarters placed at quarter q and places it: the quarters are
     * emptied in every lane and the piece goes in. False when no window of n quarters
     * exists (the layer is then unchanged).
     */
    bool placePiece(Pattern& layer, int n, int q, std::mt19937& random) const;

private:
    /** The candidates for n quarters (1..4), listed once and kept. */
    const std::vector<PieceCandidate>& candidates(int n) const;

    std::vector<const Pattern*> listA;
    std::vector<const Pattern*> listB;
    mutable std::vector<PieceCandidate> listed[4];
    mutable bool isListed[4] = {};
};

/** Empties quarters [q, q + n) in every lane. */
bool emptyQuarters(Pattern& layer, int q, int n) noexcept;

/** Copies quarter `from` of the layer over quarter `to`. */
void copyQuarter(Pattern& layer, int from, int to) noexcept;

/** The staircase curve of a rhythm (lengths in 16ths) as one cycle, tagged as Repeat. */
Curve rhythmCurve(std::string_view rhythm) noexcept;

} // namespace vantrel
