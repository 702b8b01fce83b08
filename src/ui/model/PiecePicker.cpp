/*
 * Builds random pieces for the dice and vary operations out of factory patterns, rhythms and
 * glides. PieceSources keeps two lists of factory patterns, A at weight 2 and B at weight 1.
 * candidates lists, once per size, the windows of whole quarters that have a block in each
 * quarter, tagged by what their time lane plays. placePiece draws a family, then a tag, may swap
 * in a rhythm or glide curve, and otherwise copies a chosen window into the emptied target
 * quarters. Every draw uses the caller's generator.
 */
#include "ui/model/PiecePicker.h"

#include "ui/model/Catalog.h"
#include "ui/model/CurvePool.h"
#include "ui/model/CurveText.h"
#include "ui/model/FactoryPatterns.h"
#include "ui/model/LayerEdit.h"
#include "ui/model/SpeedBlock.h"
#include "ui/model/TextScan.h"
#include "ui/model/ToolCurves.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vantrel
{
namespace
{

// The kind of time block a window plays, by which pieces are grouped.
PieceTag tagOf(const Pattern& layer, const Block& block) noexcept
{
    // Speed blocks are tagged by their factor in thousandths, so 0.5 becomes 500 and each speed is
    // its own tag. Custom curves whose from is Repeat's index plus one are grouped with Repeat.
    if (block.mode == modeHalf)
        return {modeHalf, static_cast<int>(std::lround(speedFactor(block) * 1000))};
    if (block.mode == modeCustom && blockCurve(layer, block).from == modeRepeat + 1)
        return {modeRepeat, 0};
    return {block.mode, 0};
}

bool overlaps(const Block& b, int start, int end) noexcept
{
    return b.start < end && start < b.start + b.length;
}

// Appends a source pattern's windows of n quarters, one candidate per kind they play.
void addWindows(std::vector<PieceCandidate>& out, const Pattern* source, int n, int weight)
{
    // Offsets run from 0 to 4 - n in quarters of 48 ticks, so n = 4 gives one window and n = 1
    // gives four. A window counts only when each of its quarters overlaps a block in some lane.
    for (int offset = 0; offset + n <= 4; ++offset)
    {
        bool filled = true;
        for (int q = offset; q < offset + n && filled; ++q)
        {
            filled = false;
            for (int i = 0; i < source->blockCount && !filled; ++i)
                filled = overlaps(source->blocks[static_cast<std::size_t>(i)], q * kQuarterTicks,
                                  (q + 1) * kQuarterTicks);
        }
        if (!filled)
            continue;
        // Tags are deduplicated only within this window, from index first onward.
        const std::size_t first = out.size();
        for (int i = 0; i < source->blockCount; ++i)
        {
            const Block& b = source->blocks[static_cast<std::size_t>(i)];
            if (laneOf(b.mode) != laneTime ||
                !overlaps(b, offset * kQuarterTicks, (offset + n) * kQuarterTicks))
                continue;
            const PieceTag tag = tagOf(*source, b);
            const bool seen = std::any_of(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                                          [&](const PieceCandidate& c) { return c.tag == tag; });
            if (!seen)
                out.push_back({source, offset, tag, weight});
        }
        // A window filled only by volume or filter blocks still gives one candidate, with family
        // -1.
        if (out.size() == first)
            out.push_back({source, offset, PieceTag{}, weight});
    }
}

// Draws among keys listed in order of first appearance, each weighing the highest
// weight of its candidates: draw % total weight walks the list.
template <typename Key>
Key drawKey(const std::vector<PieceCandidate>& from, Key (*keyOf)(const PieceCandidate&),
            std::mt19937& random)
{
    std::vector<std::pair<Key, int>> keys;
    for (const auto& c : from)
    {
        const Key key = keyOf(c);
        auto it = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.first == key; });
        if (it == keys.end())
            keys.emplace_back(key, c.weight);
        else
            it->second = std::max(it->second, c.weight);
    }
    // from must not be empty, because total is the modulus. With key A weighing 1 and key B
    // weighing 2, total is 3: r = 0 picks A, and r = 1 or 2 picks B.
    int total = 0;
    for (const auto& k : keys)
        total += k.second;
    auto r = static_cast<int>(random() % static_cast<std::uint32_t>(total));
    for (const auto& k : keys)
    {
        if (r < k.second)
            return k.first;
        r -= k.second;
    }
    return keys.back().first;
}

int familyOf(const PieceCandidate& c)
{
    return c.tag.family;
}

PieceTag tagKey(const PieceCandidate& c)
{
    return c.tag;
}

template <typename Keep> void keepOnly(std::vector<PieceCandidate>& list, Keep&& keep)
{
    list.erase(std::remove_if(list.begin(), list.end(), [&](const PieceCandidate& c) { return !keep(c); }),
               list.end());
}

// Quarter beats of a layer's length.
int quarterBeats(const Pattern& layer) noexcept
{
    return static_cast<int>(std::lround(layer.beats() * 4));
}

// Total of a rhythm in 16ths; 0 when it is no list of positive whole numbers.
int rhythmTotal(std::string_view rhythm) noexcept
{
    // Each space-separated part must be a positive whole number: "3 3 2" gives 8, and any other
    // part makes the total 0.
    int total = 0;
    bool ok = text::eachPart(rhythm, ' ',
                             [&](std::string_view part)
                             {
                                 const auto n = text::digits(part);
                                 if (!n || *n <= 0)
                                     return false;
                                 total += *n;
                                 return true;
                             });
    return ok ? total : 0;
}

// Keeps the patterns of the layer's length, unless none has it.
void keepLength(std::vector<const Pattern*>& list, const Pattern& layer)
{
    // Both the named index and the free length must match; when no pattern matches, the list stays
    // as it is.
    const bool any = std::any_of(list.begin(), list.end(),
                                 [&](const Pattern* p)
                                 { return p->length == layer.length && p->freeLength == layer.freeLength; });
    if (any)
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const Pattern* p)
                                  { return p->length != layer.length || p->freeLength != layer.freeLength; }),
                   list.end());
}

// Places one custom block playing `curve` over quarters [q, q + n).
void placeCurveBlock(Pattern& layer, int q, int n, Curve curve)
{
    normaliseCurve(curve, modeCustom);
    Block block;
    block.start = static_cast<std::uint8_t>(q * kQuarterTicks);
    block.length = static_cast<std::uint8_t>(n * kQuarterTicks);
    block.mode = modeCustom;
    addBlock(layer, block, curve);
}

} // namespace

PieceSources::PieceSources(std::string_view category, const Pattern& layer)
{
    for (const auto& parsed : factoryPatterns())
    {
        if (parsed.pattern.blockCount == 0)
            continue;
        listB.push_back(&parsed.pattern);
        if (factoryRows()[parsed.row].category == category && !category.empty())
            listA.push_back(&parsed.pattern);
    }
    // With no category match, A becomes a copy of B, so every window also appears at weight 2.
    if (listA.empty())
        listA = listB;
    keepLength(listA, layer);
    keepLength(listB, layer);
}

const std::vector<PieceCandidate>& PieceSources::candidates(int n) const
{
    // Each n keeps its own list in the mutable members, built on first use; n must be 1..4, which
    // placePiece checks.
    auto& all = listed[n - 1];
    if (isListed[n - 1])
        return all;
    isListed[n - 1] = true;
    std::vector<PieceCandidate> fromA;
    for (const Pattern* p : listA)
        addWindows(fromA, p, n, 2);
    for (const Pattern* p : listB)
        addWindows(all, p, n, 1);
    // If B gave no windows, A's windows are added once at weight 1, ahead of the weight-2 copies
    // below.
    if (all.empty())
        for (auto c : fromA)
        {
            c.weight = 1;
            all.push_back(c);
        }
    // B's candidates first, then A's: the order in which families and tags are listed.
    all.insert(all.end(), fromA.begin(), fromA.end());
    return all;
}

bool PieceSources::placePiece(Pattern& layer, int n, int q, std::mt19937& random) const
{
    if (n < 1 || n > 4)
        return false;
    // Works on a copy, because the draws below filter it and the kept list must stay whole.
    auto list = candidates(n);
    if (list.empty())
        return false;
    // Drawing the family before the tag gives each family one weight, the highest of its
    // candidates, however many Speed factors it offers.
    const int family = drawKey(list, &familyOf, random);
    keepOnly(list, [&](const PieceCandidate& c) { return c.tag.family == family; });
    const PieceTag tag = drawKey(list, &tagKey, random);
    keepOnly(list, [&](const PieceCandidate& c) { return c.tag == tag; });

    if (tag.family == modeRepeat && random() % 3 == 0)
    {
        // A rhythm fits when it repeats a whole number of times across the window.
        const int window = n * quarterBeats(layer); // four times the window in 16ths
        std::vector<std::string_view> fitting;
        for (const auto& r : catalog::rhythms())
        {
            const int total = rhythmTotal(r.text);
            if (total > 0 && total * 12 <= kCurveMaxLag && window % (4 * total) == 0)
                fitting.push_back(r.text);
        }
        // When no rhythm fits, or when the drawn glide below does not parse, the code falls
        // through to copying a window.
        if (!fitting.empty())
        {
            const auto pick = fitting[random() % fitting.size()];
            emptyQuarters(layer, q, n);
            placeCurveBlock(layer, q, n, rhythmCurve(pick));
            return true;
        }
    }
    else if (tag.family == modeHalf && random() % 3 == 0)
    {
        const auto glides = catalog::glides();
        const auto pick = glides[random() % glides.size()];
        if (const auto curve = parseCurve(pick.text))
        {
            emptyQuarters(layer, q, n);
            placeCurveBlock(layer, q, n, *curve);
            return true;
        }
    }

    // The chosen category's candidates win whenever the drawn tag has any; otherwise only list B's
    // candidates remain.
    const bool haveA =
        std::any_of(list.begin(), list.end(), [](const PieceCandidate& c) { return c.weight == 2; });
    keepOnly(list, [&](const PieceCandidate& c) { return (c.weight == 2) == haveA; });
    std::vector<const PieceCandidate*> same;
    for (const auto& c : list)
        if (c.offset == q)
            same.push_back(&c);
    const PieceCandidate* pick = nullptr;
    // Half the time the pick is limited to windows at the same quarter as the target, if any
    // exist.
    if (!same.empty() && random() % 2 == 0)
        pick = same[random() % same.size()];
    else
        pick = &list[random() % list.size()];

    Snippet piece;
    windowSnippet(*pick->source, pick->offset * kQuarterTicks, (pick->offset + n) * kQuarterTicks, piece);
    emptyQuarters(layer, q, n);
    stampSnippet(layer, piece, q * kQuarterTicks);
    return true;
}

bool emptyQuarters(Pattern& layer, int q, int n) noexcept
{
    // Mask 7 sets the bits of all three lanes: time, volume and filter.
    return cutRange(layer, q * kQuarterTicks, (q + n) * kQuarterTicks, 7);
}

void copyQuarter(Pattern& layer, int from, int to) noexcept
{
    Snippet piece;
    // The quarter is copied out before anything is emptied, so copying a quarter onto itself keeps
    // its content.
    windowSnippet(layer, from * kQuarterTicks, (from + 1) * kQuarterTicks, piece);
    emptyQuarters(layer, to, 1);
    stampSnippet(layer, piece, to * kQuarterTicks);
}

Curve rhythmCurve(std::string_view rhythm) noexcept
{
    const auto parsed = parseRhythm(rhythm);
    const auto curve = parsed ? rhythmBlockCurve(*parsed, 0.0) : std::nullopt;
    // A rhythm that does not parse, or that gives no curve, yields an empty Curve.
    return curve ? *curve : Curve{};
}

} // namespace vantrel
