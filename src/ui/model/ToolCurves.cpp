/*
 * Reads rhythm text into lengths measured in twelfths of a sixteenth, echoes it with single
 * spaces, and turns it into a staircase curve tagged as Repeat; glide text is re-serialised with
 * its keep-pitch flag. eachLength splits the text for both parseRhythm and rhythmText, so both see
 * the same tokens. rhythmText echoes text only after parseRhythm accepts it, and rhythmBlockCurve
 * places one pair of points at each length's end, scaled to the curve's x range.
 */
#include "ui/model/ToolCurves.h"

#include "ui/model/CurveText.h"
#include "ui/model/TextScan.h"

#include <cmath>

namespace vantrel
{
namespace
{

constexpr int kTwelfths = 12; // a length's units per sixteenth

bool isSeparator(char c) noexcept
{
    return c == ' ' || c == ',' || c == '\t';
}

// Calls f(token) for each length of the text, skipping runs of separators.
template <typename F> bool eachLength(std::string_view s, F&& f)
{
    std::size_t i = 0;
    while (i < s.size())
    {
        if (isSeparator(s[i]))
        {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < s.size() && !isSeparator(s[end]))
            ++end;
        // The first token the callback refuses ends the walk and makes the whole text fail.
        if (!f(s.substr(i, end - i)))
            return false;
        i = end;
    }
    return true;
}

} // namespace

int Rhythm::total() const noexcept
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += lengths[static_cast<std::size_t>(i)];
    return sum;
}

std::optional<Rhythm> parseRhythm(std::string_view s) noexcept
{
    Rhythm rhythm;
    const bool ok = eachLength(
        s,
        [&](std::string_view token)
        {
            const auto sixteenths = text::decimal(token);
            // A seventeenth length is refused, not dropped.
            if (!sixteenths || rhythm.count == kMaxRhythmLengths)
                return false;
            const double twelfths = *sixteenths * kTwelfths;
            const double whole = std::round(twelfths);
            // Each length must be a whole number of twelfths within a millionth: 0.25 gives 3 and
            // passes, 0.1 gives 1.2 and fails. Zero and lengths above 32 sixteenths also fail.
            if (whole < 1 || *sixteenths > kMaxRhythmSixteenths || std::abs(twelfths - whole) > 1e-6)
                return false;
            rhythm.lengths[static_cast<std::size_t>(rhythm.count++)] = static_cast<std::uint16_t>(whole);
            return true;
        });
    if (!ok || rhythm.count == 0)
        return std::nullopt;
    return rhythm;
}

std::string rhythmText(std::string_view s)
{
    // Refused text echoes nothing, not a partial list.
    if (!parseRhythm(s))
        return {};
    std::string out;
    eachLength(s,
               [&](std::string_view token)
               {
                   if (!out.empty())
                       out += ' ';
                   out += token;
                   return true;
               });
    return out;
}

std::optional<Curve> rhythmBlockCurve(const Rhythm& rhythm, double blockBeats) noexcept
{
    const int total = rhythm.total();
    if (total <= 0)
        return std::nullopt;
    Curve curve;
    curve.from = modeRepeat + 1;
    // One cycle of the rhythm when it fits in a curve's cycle; else the block's span.
    const bool cycles = total <= kCurveMaxLag;
    const double span = cycles ? total : blockBeats * kCurveCycleUnit;
    if (cycles)
        curve.cycle = static_cast<std::uint16_t>(total);
    else if (span <= 0)
        return std::nullopt;

    bool fits = true;
    // Points past kMaxPoints clear fits instead of being written, which also ends the loop.
    auto add = [&](int t, int lag)
    {
        if (curve.pointCount == kMaxPoints)
            fits = false;
        else
            curve.points[curve.pointCount++] = {static_cast<std::uint16_t>(t),
                                                static_cast<std::uint16_t>(lag), 0};
    };
    add(0, 0);
    int previous = 0; // where the running repeat started, in curve units
    double at = 0;
    // The index wraps, so a span longer than the rhythm plays it again.
    for (int i = 0; fits; i = (i + 1) % rhythm.count)
    {
        at += rhythm.lengths[static_cast<std::size_t>(i)];
        // A boundary that reaches the span's end is left to the closing point.
        if (at >= span - 1e-9)
            break;
        // Each repeat plays again from the start: the lag jumps to where it begins.
        const int t = static_cast<int>(std::lround(at * kCurveUnit / span));
        // Rounding has put this boundary on or before the last one.
        if (t <= previous)
            return std::nullopt; // two corners on one point: too fine for this block
        add(t, previous);
        add(t, t);
        previous = t;
    }
    add(kCurveUnit, previous);
    if (!fits)
        return std::nullopt;
    return curve;
}

std::string rhythmCurveText(std::string_view rhythm, double blockBeats)
{
    const auto parsed = parseRhythm(rhythm);
    const auto curve = parsed ? rhythmBlockCurve(*parsed, blockBeats) : std::nullopt;
    // A refused rhythm or block yields "".
    return curve ? serialiseCurve(*curve) : std::string{};
}

std::string glideCurveText(std::string_view glide, bool keepPitch)
{
    auto curve = parseCurve(glide);
    if (!curve || curve->pointCount == 0)
        return {};
    curve->keep = keepPitch ? 1 : 0;
    return serialiseCurve(*curve);
}

} // namespace vantrel
