#include "ui/model/RandomPatterns.h"

#include "ui/model/Catalog.h"
#include "ui/model/LayerEdit.h"
#include "ui/model/PiecePicker.h"
#include "ui/model/SlotEdit.h"
#include "ui/model/SpeedBlock.h"

#include <cstddef>
#include <memory>
#include <random>
#include <vector>

namespace vantrel
{
namespace
{

constexpr int kAttempts = 16;
constexpr int kTries = 8;

// Quarters per part of the pattern, one template drawn per attempt.
const std::vector<std::vector<int>>& templates()
{
    static const std::vector<std::vector<int>> list{{2, 2}, {1, 1, 2}, {2, 1, 1}, {1, 2, 1}, {1, 1, 1, 1}};
    return list;
}

bool quarterHasBlock(const Pattern& layer, int q) noexcept
{
    for (int i = 0; i < layer.blockCount; ++i)
    {
        const Block& b = layer.blocks[static_cast<std::size_t>(i)];
        if (b.start < (q + 1) * kQuarterTicks && q * kQuarterTicks < b.start + b.length)
            return true;
    }
    return false;
}

// True when some block of the layer reaches outside quarter q.
bool blockOutside(const Pattern& layer, int q) noexcept
{
    for (int i = 0; i < layer.blockCount; ++i)
    {
        const Block& b = layer.blocks[static_cast<std::size_t>(i)];
        if (b.start < q * kQuarterTicks || b.start + b.length > (q + 1) * kQuarterTicks)
            return true;
    }
    return false;
}

// Runs the attempts of a random operation with one generator seeded with `seed`: the
// first result with blocks that differs from the current layer wins; after 16 failures
// (or when an attempt gives up) the slot stays as it was.
template <typename Attempt>
std::string attempts(std::string_view text, std::string_view category, std::uint32_t seed, Attempt&& attempt)
{
    auto current = std::make_unique<Pattern>();
    auto result = std::make_unique<Pattern>();
    std::string_view others;
    readSlotForEdit(text, *current, others);
    std::mt19937 random(seed);
    const PieceSources sources(category, *current);
    for (int i = 0; i < kAttempts; ++i)
    {
        if (!attempt(*current, *result, sources, random))
            break;
        if (result->blockCount > 0 && !(*result == *current))
            return writeEditedSlot(*result, others, text.size());
    }
    return writeEditedSlot(*current, others, text.size());
}

// Action 0 of vary: a nearby variant of a block whose mode has at least 3 variants.
bool nearbyVariant(Pattern& layer, std::mt19937& random)
{
    std::vector<int> blocks;
    for (int i = 0; i < layer.blockCount; ++i)
        if (catalog::variantCount(layer.blocks[static_cast<std::size_t>(i)].mode) >= 3)
            blocks.push_back(i);
    if (blocks.empty())
        return false;
    Block& block = layer.blocks[static_cast<std::size_t>(blocks[random() % blocks.size()])];
    const int count = catalog::variantCount(block.mode);
    const int size = 1 + static_cast<int>(random() & 1);
    const int variant = block.variant < count ? block.variant : 0;
    block.variant = static_cast<std::uint8_t>(random() % 2 == 0 ? (variant + size) % count
                                                                : (variant + count - size) % count);
    if (block.mode == modeHalf)
        normaliseSpeedBlock(block);
    return true;
}

// Action 2 of vary: a quarter that holds blocks copied over another.
bool copiedQuarter(Pattern& layer, std::mt19937& random)
{
    std::vector<int> quarters;
    for (int q = 0; q < 4; ++q)
        if (quarterHasBlock(layer, q))
            quarters.push_back(q);
    if (quarters.empty())
        return false;
    const int source = quarters[random() % quarters.size()];
    const int target = static_cast<int>((source + 1 + random() % 3) % 4);
    copyQuarter(layer, source, target);
    return true;
}

// Action 3 of vary: a block of at least two steps keeps its first half in whole steps.
bool shortenedBlock(Pattern& layer, std::mt19937& random)
{
    std::vector<int> blocks;
    for (int i = 0; i < layer.blockCount; ++i)
        if (layer.blocks[static_cast<std::size_t>(i)].length >= 24)
            blocks.push_back(i);
    if (blocks.empty())
        return false;
    const Block b = layer.blocks[static_cast<std::size_t>(blocks[random() % blocks.size()])];
    cutRange(layer, b.start + 12 * (b.length / 24), b.start + b.length, laneBit(b.mode));
    return true;
}

void variationStep(Pattern& layer, const PieceSources& sources, std::mt19937& random)
{
    for (int t = 0; t < kTries; ++t)
    {
        bool acted = false;
        switch (random() & 3)
        {
        case 0:
            acted = nearbyVariant(layer, random);
            break;
        case 1:
        {
            const int q = static_cast<int>(random() & 3);
            acted = sources.placePiece(layer, 1, q, random);
            break;
        }
        case 2:
            acted = copiedQuarter(layer, random);
            break;
        default:
            acted = shortenedBlock(layer, random);
            break;
        }
        if (acted)
            return;
    }
}

} // namespace

std::string dice(std::string_view text, std::string_view category, std::uint32_t seed)
{
    return attempts(
        text, category, seed,
        [](const Pattern& current, Pattern& result, const PieceSources& sources, std::mt19937& random)
        {
            if (sources.empty())
                return false;
            result = Pattern{};
            result.length = current.length;
            result.freeLength = current.freeLength;
            const auto& parts = templates()[random() % templates().size()];
            int q = 0;
            for (const int n : parts)
            {
                if (!sources.placePiece(result, n, q, random))
                    for (int k = 0; k < n; ++k)
                        sources.placePiece(result, 1, q + k, random);
                q += n;
            }
            if ((random() & 3) == 0)
            {
                // One quarter left empty, as long as blocks remain elsewhere.
                const int empty = static_cast<int>(random() & 3);
                if (blockOutside(result, empty))
                    emptyQuarters(result, empty, 1);
            }
            return true;
        });
}

std::string vary(std::string_view text, std::string_view category, std::uint32_t seed)
{
    return attempts(
        text, category, seed,
        [](const Pattern& current, Pattern& result, const PieceSources& sources, std::mt19937& random)
        {
            result = current;
            variationStep(result, sources, random);
            variationStep(result, sources, random);
            return true;
        });
}

} // namespace vantrel
