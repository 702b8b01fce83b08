/*
 * Keeps Speed blocks in one normal form and converts speeds between text and numbers.
 * normaliseSpeedBlock folds a typed speed that equals a variant's value into that variant. It
 * records keeping pitch either as the keep variant or as the keep flag. parseTypedSpeed reads an
 * exact fixed-point decimal in thousandths, parseSpeedText reads looser user input as a double,
 * and appendTypedSpeed writes thousandths back without trailing zeros.
 */
#include "ui/model/SpeedBlock.h"

#include "ui/model/Catalog.h"
#include "ui/model/TextScan.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

namespace vantrel
{

bool speedKeepsPitch(const Block& block) noexcept
{
    return block.variant == kSpeedKeep || block.keep != 0;
}

void normaliseSpeedBlock(Block& block) noexcept
{
    // Read before the variant is rewritten, since the next step clears kSpeedKeep.
    const bool keepPitch = speedKeepsPitch(block);
    // A variant beyond the catalog's count falls back to tape.
    if (block.variant == kSpeedKeep || block.variant >= catalog::variantCount(modeHalf))
        block.variant = kSpeedTape;
    if (block.speed != 0)
    {
        // A typed speed that is a variant's value becomes that variant.
        static constexpr struct
        {
            int thousandths;
            int variant;
        } kExact[] = {
            {500, kSpeedTape}, {250, kSpeedQuarter}, {750, kSpeedThreeQuarters}, {2000, kSpeedDouble}};
        // Any typed speed first resets the variant to tape. Speed 250 becomes variant quarter with
        // speed 0, while speed 370 stays typed over tape.
        block.variant = kSpeedTape;
        for (const auto& exact : kExact)
            if (block.speed == exact.thousandths)
            {
                block.variant = static_cast<std::uint8_t>(exact.variant);
                block.speed = 0;
            }
    }
    // A keep-pitch block with tape and no typed speed becomes the keep variant; with a typed speed
    // of 370 it stays tape with keep set to 1.
    if (keepPitch && block.variant == kSpeedTape && block.speed == 0)
    {
        block.variant = kSpeedKeep;
        block.keep = 0;
    }
    else
        block.keep = keepPitch ? 1 : 0;
}

std::optional<double> parseSpeedText(std::string_view typed)
{
    std::string s;
    for (char c : typed)
        if (!std::isspace(static_cast<unsigned char>(c)))
            s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Only one "x" is dropped, and a trailing one is checked before a leading one.
    if (!s.empty() && s.back() == 'x')
        s.pop_back();
    else if (!s.empty() && s.front() == 'x')
        s.erase(0, 1);
    std::optional<double> speed;
    std::string_view rest = s;
    if (text::endsWith(rest, "%"))
    {
        rest.remove_suffix(1);
        if (const auto percent = text::decimal(rest))
            speed = *percent / 100.0;
    }
    else if (const auto below = text::cutAfter(rest, '/'))
    {
        const auto over = text::decimal(rest);
        const auto under = text::decimal(*below);
        // A zero or empty denominator gives no speed instead of a division by zero.
        if (over && under && *under > 0)
            speed = *over / *under;
    }
    else
        speed = text::decimal(rest);
    // The 1e-9 slack lets bounds reached by a rounded quotient, such as 3/1, still pass.
    if (!speed || *speed < 0.05 - 1e-9 || *speed > 3.0 + 1e-9)
        return std::nullopt;
    return speed;
}

int speedVariantOf(double speed) noexcept
{
    const auto table = catalog::speedVariants();
    for (std::size_t v = 0; v < table.size(); ++v)
        if (static_cast<int>(v) != kSpeedKeep && std::abs(table[v].value - speed) <= 1e-6)
            return static_cast<int>(v);
    return -1;
}

double speedFactor(const Block& block) noexcept
{
    if (block.speed != 0)
        return block.speed / 1000.0;
    const auto table = catalog::speedVariants();
    // A variant beyond the table reads as tape.
    return table[block.variant < table.size() ? block.variant : kSpeedTape].value;
}

std::optional<int> parseTypedSpeed(std::string_view s) noexcept
{
    std::string_view whole = s;
    std::string_view fraction;
    if (const auto point = s.find('.'); point != std::string_view::npos)
    {
        whole = s.substr(0, point);
        fraction = s.substr(point + 1);
        if (fraction.empty() || fraction.size() > 6 || !text::digits(fraction, 6))
            return std::nullopt;
    }
    // The whole part needs 1 or 2 digits, so ".5" with its empty whole part is rejected.
    const auto integer = text::digits(whole, 2);
    if (!integer)
        return std::nullopt;
    // The value as an exact fraction number / scale.
    std::int64_t number = *integer;
    std::int64_t scale = 1;
    for (char c : fraction)
    {
        number = number * 10 + (c - '0');
        scale *= 10;
    }
    // 0.05 <= number / scale <= 3 (exact decimals, so the 1e-9 tolerance changes nothing).
    if (number * 20 < scale || number > 3 * scale)
        return -1;
    // Rounds half up: "1.0005" is 10005 / 10000, giving (10005000 + 5000) / 10000 = 1001.
    return static_cast<int>((number * 1000 + scale / 2) / scale);
}

void appendTypedSpeed(std::string& out, int thousandths)
{
    text::appendInt(out, thousandths / 1000);
    const int rest = thousandths % 1000;
    if (rest == 0)
        return;
    // The three fraction digits are trimmed from the right: 370 gives "0.37". The trim always
    // stops because rest is not 0.
    char digits[3] = {static_cast<char>('0' + rest / 100), static_cast<char>('0' + rest / 10 % 10),
                      static_cast<char>('0' + rest % 10)};
    int used = 3;
    while (digits[used - 1] == '0')
        --used;
    out += '.';
    out.append(digits, static_cast<std::size_t>(used));
}

} // namespace vantrel
