/*
 * Reads and writes a layer's blocks as comma-separated "start+length:mode:variant" texts with
 * optional tails. readBlock takes the "?" chance and "%" wet off the end first, then reads the
 * placement, checks lane overlap and room, and reads the variant by mode: a Speed, an ordinary
 * variant id with an optional repeat refresh, or a curve stored in the layer's curve pool.
 * appendBlockText writes the same parts back, and leaves out any refresh, wet or chance at its
 * default. A chance is either a percent from 1 to 100 or a packed count and mask of chosen times
 * built by everyChance.
 */
#include "ui/model/BlockText.h"

#include "ui/model/BlockList.h"
#include "ui/model/Catalog.h"
#include "ui/model/CurvePool.h"
#include "ui/model/CurveText.h"
#include "ui/model/SpeedBlock.h"
#include "ui/model/TextScan.h"

#include <cstddef>

namespace vantrel
{
namespace
{

struct RefreshText
{
    std::string_view text;
    int sixteenths;
};

// Each refresh text paired with its length in sixteenths, used both for reading and for writing.
constexpr RefreshText kRefreshTexts[] = {{"1/8", 2}, {"1/4", 4}, {"1/2", 8}, {"1", 16}};

std::string_view refreshText(int sixteenths) noexcept
{
    for (const auto& r : kRefreshTexts)
        if (r.sixteenths == sixteenths)
            return r.text;
    return {};
}

int defaultVariant(int mode) noexcept
{
    return catalog::mode(mode).defaultVariant;
}

// Reads the variant part of a Speed block: a typed speed or a variant id, with "-k".
bool readSpeedVariant(Block& block, std::string_view s) noexcept
{
    // The size check means "-k" on its own is not read as keep pitch with an empty speed.
    if (s.size() >= 3 && text::endsWith(s, "-k"))
    {
        block.keep = 1;
        s.remove_suffix(2);
    }
    if (const auto typed = parseTypedSpeed(s))
    {
        // A typed speed below zero makes the block invalid.
        if (*typed < 0)
            return false;
        block.speed = static_cast<std::uint16_t>(*typed);
        // A typed speed always plays as the tape variant; normaliseSpeedBlock then settles the
        // fields.
        block.variant = kSpeedTape;
    }
    else
    {
        const int variant = catalog::variantIndex(modeHalf, s);
        block.variant = static_cast<std::uint8_t>(variant >= 0 ? variant : defaultVariant(modeHalf));
    }
    normaliseSpeedBlock(block);
    return true;
}

// Takes the "?" chance and then the "%" wet off the end of the variant part.
bool readSuffixes(Block& block, std::string_view& variant) noexcept
{
    // The chance is cut off before the wet, which matches appendBlockText writing "%" before "?".
    if (const auto chanceText = text::cutAfter(variant, '?'))
    {
        const auto chance = parseChance(*chanceText);
        if (!chance)
            return false;
        block.chance = *chance;
    }
    if (const auto wetText = text::cutAfter(variant, '%'))
    {
        const auto wet = text::digits(*wetText);
        // Wet must be 1..100; a value of 100 is allowed here and means fully wet.
        if (!wet || *wet < 1 || *wet > 100)
            return false;
        block.wet = static_cast<std::uint8_t>(*wet);
    }
    return true;
}

// Reads "start+length" and the mode id; the block must lie within the pattern.
bool readPlacement(Block& block, std::string_view position, std::string_view modeId) noexcept
{
    const auto lengthText = text::cutAfter(position, '+');
    // Exactly one "+" is allowed in the placement.
    if (!lengthText || lengthText->find('+') != std::string_view::npos)
        return false;
    const auto start = text::position(position);
    const auto length = text::position(*lengthText);
    const int mode = catalog::modeIndex(modeId);
    // Normal mode and anything before it in the catalog cannot be a block, and the block must end
    // within kTicks.
    if (!start || !length || mode <= modeNormal || *length < 1 || *start + *length > kTicks)
        return false;
    block.start = static_cast<std::uint8_t>(*start);
    block.length = static_cast<std::uint8_t>(*length);
    block.mode = static_cast<std::uint8_t>(mode);
    return true;
}

// Reads a repeat's "-r" refresh off the variant part: 0 when none, -1 when malformed.
int readRepeatRefresh(std::string_view& variant) noexcept
{
    const auto at = variant.find("-r");
    if (at == std::string_view::npos)
        return 0;
    // Everything after "-r" must be one of the four refresh texts; anything else, even nothing,
    // returns -1 and the block is invalid.
    const int refresh = parseRefresh(variant.substr(at + 2));
    variant = variant.substr(0, at);
    return refresh != 0 ? refresh : -1;
}

// Reads a custom block's trailing refresh ("-r1/8", "-r1/4", "-r1/2", "-r1"), 0 when none.
int readCustomRefresh(std::string_view& variant) noexcept
{
    for (const auto& r : kRefreshTexts)
    {
        const std::size_t size = r.text.size() + 2;
        // Only one of the four known texts at the very end counts: "abc-r1/2" leaves "abc" and
        // gives 8; anything else stays in the curve text for parseCurve to judge.
        if (variant.size() >= size && variant.substr(variant.size() - size, 2) == "-r" &&
            text::endsWith(variant, r.text))
        {
            variant.remove_suffix(size);
            return r.sixteenths;
        }
    }
    return 0;
}

enum class Read
{
    invalid,
    added,
    // leftOut means the text was valid but the curve pool had no room, so the block is skipped and
    // reading goes on.
    leftOut
};

// Reads the variant part (variant id, typed speed or curve) into the block.
Read readVariant(Pattern& layer, Block& block, std::string_view variant, int& refresh)
{
    const int mode = block.mode;
    if (mode == modeHalf)
        return readSpeedVariant(block, variant) ? Read::added : Read::invalid;
    if (!isCurveMode(mode))
    {
        if (mode == modeRepeat && (refresh = readRepeatRefresh(variant)) < 0)
            return Read::invalid;
        const int index = catalog::variantIndex(mode, variant);
        block.variant = static_cast<std::uint8_t>(index >= 0 ? index : defaultVariant(mode));
        return Read::added;
    }
    if (mode == modeCustom)
        refresh = readCustomRefresh(variant);
    auto curve = parseCurve(variant);
    if (!curve)
        return Read::invalid;
    // The curve is fitted to its mode before it is stored, so the pool receives the normalised
    // form.
    normaliseCurve(*curve, mode);
    const int slot = storeCurve(layer, *curve);
    if (slot < 0)
        return Read::leftOut;
    block.variant = static_cast<std::uint8_t>(slot);
    return Read::added;
}

// Reads one block text and adds the block. False when the text is invalid; a curve
// block whose curve finds no room in the pool is left out.
bool readBlock(Pattern& layer, std::string_view s)
{
    std::string_view parts[3];
    if (text::split(s, ':', parts) != 3)
        return false;
    Block block;
    std::string_view variant = parts[2];
    if (!readSuffixes(block, variant) || !readPlacement(block, parts[0], parts[1]))
        return false;
    // A wet below 100 is accepted only on filter-lane blocks.
    if (block.wet < 100 && laneOf(block.mode) != laneFilter)
        return false;
    // Overlap and a full layer are checked before readVariant, so a rejected block never places a
    // curve in the pool.
    if (overlapsLane(layer, block) || layer.blockCount >= kMaxBlocks)
        return false;
    int refresh = 0;
    switch (readVariant(layer, block, variant, refresh))
    {
    case Read::invalid:
        return false;
    case Read::leftOut:
        return true;
    case Read::added:
        break;
    }
    // A refresh is kept only on blocks that use one; on any other block it is dropped to 0.
    block.refresh = takesRefresh(layer, block) ? static_cast<std::uint8_t>(refresh) : 0;
    return insertBlock(layer, block);
}

void appendChance(std::string& out, std::int32_t chance)
{
    // Always (100) and invalid chances are written as nothing.
    if (!isValidChance(chance) || chance == 100)
        return;
    out += '?';
    if (chance < 100)
    {
        text::appendInt(out, chance);
        return;
    }
    // A packed chance keeps the count above bit 16 and the mask of chosen times below it: count 4
    // with mask 0b0101 is written "?1+3/4".
    const int count = chance >> 16;
    const auto mask = static_cast<std::uint32_t>(chance & 0xffff);
    bool first = true;
    for (int k = 0; k < count; ++k)
        if (mask & (1u << k))
        {
            if (!first)
                out += '+';
            first = false;
            text::appendInt(out, k + 1);
        }
    out += '/';
    text::appendInt(out, count);
}

} // namespace

int parseRefresh(std::string_view s) noexcept
{
    for (const auto& r : kRefreshTexts)
        if (r.text == s)
            return r.sixteenths;
    return 0;
}

bool takesRefresh(const Pattern& layer, const Block& block) noexcept
{
    if (block.mode == modeRepeat)
        return true;
    // A Custom block takes a refresh only when its curve comes from Repeat, which is stored as
    // from = modeRepeat + 1.
    return block.mode == modeCustom && blockCurve(layer, block).from == modeRepeat + 1;
}

std::int32_t everyChance(int count, std::uint32_t mask) noexcept
{
    // Choosing every time means always: count 3 with mask 0b111 gives 100, while mask 0b011 gives
    // (3 << 16) | 3.
    const std::uint32_t all = (1u << count) - 1u;
    if ((mask & all) == all)
        return 100;
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(count) << 16) | (mask & all));
}

bool isValidChance(std::int32_t chance) noexcept
{
    if (chance >= 1 && chance <= 100)
        return true;
    const int count = chance >> 16;
    const std::uint32_t mask = static_cast<std::uint32_t>(chance) & 0xffffu;
    // The packed form needs a count of 2..16 and a mask that is neither empty nor full; the empty
    // and full cases are already covered by the percent range or by 100.
    return chance > 100 && count >= 2 && count <= 16 && mask != 0 && mask < (1u << count) - 1u;
}

std::optional<std::int32_t> parseChance(std::string_view s) noexcept
{
    std::string_view times = s;
    const auto countText = text::cutAfter(times, '/');
    if (!countText)
    {
        const auto percent = text::digits(s);
        if (!percent || *percent < 1 || *percent > 100)
            return std::nullopt;
        return *percent;
    }
    const auto count = text::digits(*countText);
    if (!count || *count < 2 || *count > 16)
        return std::nullopt;
    std::uint32_t mask = 0;
    const bool ok = text::eachPart(times, '+',
                                   [&](std::string_view t)
                                   {
                                       const auto time = text::digits(t);
                                       if (!time || *time < 1 || *time > *count)
                                           return false;
                                       // Repeated times just set the same bit, so "1+1/3" reads
                                       // the same as "1/3".
                                       mask |= 1u << (*time - 1);
                                       return true;
                                   });
    if (!ok)
        return std::nullopt;
    return everyChance(*count, mask);
}

bool parseBlocksInto(Pattern& layer, std::string_view s)
{
    // An empty text is a valid empty list of blocks.
    if (s.empty())
        return true;
    return text::eachPart(s, ',', [&](std::string_view part) { return readBlock(layer, part); });
}

void appendBlockText(std::string& out, const Pattern& layer, const Block& block)
{
    text::appendPosition(out, block.start);
    out += '+';
    text::appendPosition(out, block.length);
    out += ':';
    // A mode number outside the catalog is written as Repeat, so the text always names a known
    // mode.
    const int mode = block.mode < modeCount ? int{block.mode} : int{modeRepeat};
    out += catalog::mode(mode).id;
    out += ':';
    if (isCurveMode(mode))
        appendCurveText(out, blockCurve(layer, block));
    else if (mode == modeHalf && block.speed != 0)
        appendTypedSpeed(out, block.speed);
    else
        out += catalog::variantId(mode, block.variant < catalog::variantCount(mode) ? block.variant
                                                                                    : defaultVariant(mode));
    if (mode == modeHalf && block.keep != 0)
        out += "-k";
    if (block.refresh != 0 && takesRefresh(layer, block))
        if (const auto r = refreshText(block.refresh); !r.empty())
        {
            out += "-r";
            out += r;
        }
    // A wet of 0 or 100, or any wet on a block outside the filter lane, is not written.
    if (block.wet < 100 && block.wet > 0 && laneOf(mode) == laneFilter)
    {
        out += '%';
        text::appendInt(out, block.wet);
    }
    appendChance(out, block.chance);
}

void appendBlocksText(std::string& out, const Pattern& layer)
{
    for (int i = 0; i < layer.blockCount; ++i)
    {
        if (i > 0)
            out += ',';
        appendBlockText(out, layer, layer.blocks[static_cast<std::size_t>(i)]);
    }
}

} // namespace vantrel
