/*
 * Converts curves to and from text. parseCurve takes the "#", "!" and "@" parts off in that order,
 * reads the remaining "/"-separated points, and clears bends that shape nothing. appendCurveText
 * writes points, cycle, fine and one tag group back in the order the reader accepts.
 * normaliseCurve zeroes the fields a block's mode does not use, which decides which tag group gets
 * written.
 */
#include "ui/model/CurveText.h"

#include "ui/model/Catalog.h"
#include "ui/model/TextScan.h"

#include <cstddef>

namespace vantrel
{
namespace
{

// The modes a custom curve can say it plays as.
bool canPlayAs(int mode) noexcept
{
    return mode == modeRepeat || mode == modeHalf || mode == modeReverse || mode == modeStop ||
           mode == modeStart || mode == modeScratch;
}

// Reads the tag after "#": tone, keep, glide, from and shape.
void readTag(Curve& curve, std::string_view tag)
{
    const int filter = catalog::variantIndex(modeFilter, tag);
    // Stored as the index plus one, so 0 stays free for none. A tag that names no filter variant
    // still gives 1.
    curve.tone = static_cast<std::uint8_t>(filter >= 0 ? filter + 1 : 1);
    // Requiring three characters means a bare "-k" is not read as keep. For example, "custom-k"
    // sets keep and leaves "custom".
    if (tag.size() >= 3 && text::endsWith(tag, "-k"))
    {
        curve.keep = 1;
        tag.remove_suffix(2);
    }
    // The g must start the tag or follow '-', and it counts only when digits follow it. For
    // example, "x-g4" gives glide 4 and leaves "x", while "g4" leaves an empty tag.
    if (const auto g = tag.rfind('g'); g != std::string_view::npos && (g == 0 || tag[g - 1] == '-'))
    {
        if (const auto glide = text::digits(tag.substr(g + 1)))
        {
            curve.glide = static_cast<std::uint8_t>(*glide > 16 ? 16 : *glide);
            tag = tag.substr(0, g == 0 ? 0 : g - 1);
        }
    }
    const int from = catalog::modeIndex(tag);
    if (from >= 0 && canPlayAs(from))
        curve.from = static_cast<std::uint8_t>(from + 1);
    const int shape = catalog::variantIndex(modeMute, tag);
    if (shape >= 0)
        curve.shape = static_cast<std::uint8_t>(shape + 1);
}

// Reads "!" fine: whole milliseconds, optionally ".5".
bool readFine(Curve& curve, std::string_view s)
{
    int half = 0;
    if (text::endsWith(s, ".5"))
    {
        half = 1;
        s.remove_suffix(2);
    }
    const auto ms = text::digits(s);
    if (!ms)
        return false;
    // Fine is counted in half milliseconds, so "12.5" gives 25. The cap of 200 allows 100 ms.
    const int fine = *ms * 2 + half;
    if (fine <= 0)
        return false;
    curve.fine = static_cast<std::uint8_t>(fine > 200 ? 200 : fine);
    return true;
}

bool readPoint(Curve& curve, std::string_view s)
{
    if (curve.pointCount >= kMaxPoints)
        return false;
    std::string_view parts[3];
    const auto count = text::split(s, '~', parts);
    if (count < 2 || count > 3)
        return false;
    const auto t = text::digits(parts[0]);
    const auto lag = text::digits(parts[1]);
    if (!t || !lag)
        return false;
    CurvePoint point;
    // Values out of range are clamped to the limits rather than rejected.
    point.t = static_cast<std::uint16_t>(*t > kCurveUnit ? kCurveUnit : *t);
    point.lag = static_cast<std::uint16_t>(*lag > kCurveMaxLag ? kCurveMaxLag : *lag);
    if (count == 3)
    {
        std::string_view b = parts[2];
        const bool negative = !b.empty() && b.front() == '-';
        if (negative)
            b.remove_prefix(1);
        const auto size = text::digits(b);
        if (!size)
            return false;
        // The bend's size is capped at 100 before its sign is applied. A lone "-" with no digits
        // fails the point.
        const int bend = *size > 100 ? 100 : *size;
        point.bend = static_cast<std::int8_t>(negative ? -bend : bend);
    }
    const int n = curve.pointCount;
    if (n > 0)
    {
        const auto& last = curve.points[static_cast<std::size_t>(n - 1)];
        // Points may not go back in t, and a third point at one t is refused, so a jump is always
        // exactly two points.
        if (point.t < last.t)
            return false;
        if (n > 1 && point.t == last.t && curve.points[static_cast<std::size_t>(n - 2)].t == point.t)
            return false;
    }
    curve.points[static_cast<std::size_t>(n)] = point;
    curve.pointCount = static_cast<std::uint8_t>(n + 1);
    return true;
}

} // namespace

std::optional<Curve> parseCurve(std::string_view s)
{
    if (!text::isPlain(s))
        return std::nullopt;
    std::optional<Curve> result{std::in_place};
    Curve& curve = *result;
    if (const auto tag = text::cutAfter(s, '#'))
        readTag(curve, *tag);
    if (const auto fine = text::cutAfter(s, '!'); fine && !readFine(curve, *fine))
        return std::nullopt;
    if (const auto cycleText = text::cutAfter(s, '@'))
    {
        const auto cycle = text::digits(*cycleText);
        if (!cycle || *cycle <= 0)
            return std::nullopt;
        curve.cycle = static_cast<std::uint16_t>(*cycle > kCurveMaxLag ? kCurveMaxLag : *cycle);
    }
    // One bad point rejects the whole text rather than yielding a partial curve.
    if (!s.empty() && !text::eachPart(s, '/', [&](std::string_view p) { return readPoint(curve, p); }))
        return std::nullopt;
    clearIdleBends(curve);
    return result;
}

void clearIdleBends(Curve& curve) noexcept
{
    const int n = curve.pointCount;
    for (int i = 0; i < n; ++i)
    {
        auto& p = curve.points[static_cast<std::size_t>(i)];
        // The last point has no line after it, so its bend shapes nothing.
        if (i == n - 1)
            p.bend = 0;
        else
        {
            const auto& next = curve.points[static_cast<std::size_t>(i + 1)];
            if (next.t == p.t || next.lag == p.lag)
                p.bend = 0;
        }
    }
}

void normaliseCurve(Curve& curve, int mode) noexcept
{
    if (mode != modeCustom)
    {
        curve.fine = 0;
        curve.from = 0;
        curve.keep = 0;
        // A glide of 1 is the value the writer treats as needing no glide tag.
        curve.glide = 1;
    }
    if (mode != modeDrawn)
        curve.shape = 0;
    if (mode != modeFilterDrawn)
        curve.tone = 0;
    else if (curve.tone == 0)
        curve.tone = 1;
}

void appendCurveText(std::string& out, const Curve& curve)
{
    for (int i = 0; i < curve.pointCount; ++i)
    {
        const auto& p = curve.points[static_cast<std::size_t>(i)];
        if (i > 0)
            out += '/';
        text::appendInt(out, p.t);
        out += '~';
        text::appendInt(out, p.lag);
        if (p.bend != 0)
        {
            out += '~';
            text::appendInt(out, p.bend);
        }
    }
    if (curve.cycle != 0)
    {
        out += '@';
        text::appendInt(out, curve.cycle);
    }
    if (curve.fine != 0)
    {
        out += '!';
        // Fine is written as whole milliseconds, with an odd count adding ".5": 25 writes "12.5",
        // which readFine reads back as 25.
        text::appendInt(out, curve.fine / 2);
        if (curve.fine % 2 != 0)
            out += ".5";
    }
    // A normalised curve sets at most one of these groups; the custom fields are
    // looked at first so that an un-normalised curve still writes the tag it was read from.
    if (curve.from != 0 || curve.keep != 0 || curve.glide != 1)
    {
        out += '#';
        bool named = false;
        // A from value past modeCount is not named; keep then falls back to the name "custom".
        if (curve.from != 0 && curve.from <= modeCount)
        {
            out += catalog::mode(curve.from - 1).id;
            named = true;
        }
        else if (curve.keep != 0)
        {
            out += "custom";
            named = true;
        }
        if (curve.glide != 1)
        {
            // With no name, glide is written alone. For example, glide 3 with from and keep clear
            // writes "#g3", which readTag accepts because the g starts the tag.
            out += named ? "-g" : "g";
            text::appendInt(out, curve.glide);
        }
        // "-k" comes last because readTag strips it before it looks for the glide.
        if (curve.keep != 0)
            out += "-k";
    }
    else if (curve.shape != 0 && curve.shape <= catalog::variantCount(modeMute))
    {
        out += '#';
        out += catalog::variantId(modeMute, curve.shape - 1);
    }
    else if (curve.tone != 0)
    {
        const int variant = curve.tone - 1;
        out += '#';
        // A tone past the filter variants writes the filter mode's default variant instead.
        out += variant < catalog::variantCount(modeFilter)
                   ? catalog::variantId(modeFilter, variant)
                   : catalog::variantId(modeFilter, catalog::mode(modeFilter).defaultVariant);
    }
}

std::string serialiseCurve(const Curve& curve)
{
    std::string out;
    appendCurveText(out, curve);
    return out;
}

} // namespace vantrel
