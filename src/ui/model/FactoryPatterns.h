// The factory pattern library: named patterns that ship with the plug-in, grouped by
// category. The first twelve rows are the default bank a new instance starts with.
#pragma once

#include "ui/model/Pattern.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace vantrel
{

struct FactoryRow
{
    std::string_view name;
    std::string_view text;     // canonical pattern text
    std::string_view category; // "" puts the row in no category
};

/** Every row, in table order (the order every list of them follows). [any thread] */
std::span<const FactoryRow> factoryRows() noexcept;

/** The categories, in the order the editors list them. [any thread] */
std::span<const std::string_view> factoryCategories() noexcept;

/** The texts of the default bank: slot k of a new instance holds entry k. [any thread] */
std::span<const std::string_view> defaultBankTexts() noexcept;

/** The chain of a new instance, and of a saved state that carries none: slot 1 then slot 2, a bar each. */
inline constexpr std::string_view kDefaultChain = "1x1,2x1";

/** A row whose text is written, parsed: its index in the table and its pattern. */
struct FactoryPattern
{
    std::size_t row;
    Pattern pattern;
};

/** The rows that have a text, parsed, in table order. Parsed once, on first use. [any thread] */
std::span<const FactoryPattern> factoryPatterns();

/** Name of the first row (in table order) whose pattern equals the given one, layers
    included; "" when none does. The table is parsed once, on first use. [any thread] */
std::string_view factoryNameOf(const Pattern& pattern);

} // namespace vantrel
