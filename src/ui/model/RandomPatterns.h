// Random patterns: dice builds a new pattern out of pieces of factory patterns, vary
// changes a few things in the current one. Both draw every random number from one
// MT19937 generator seeded with the caller's seed, so a text, category and seed always
// give the same result. [any thread]
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel
{

/** A new first layer of the current length made of factory pieces of the category. */
std::string dice(std::string_view text, std::string_view category, std::uint32_t seed);

/** The current first layer with two random changes. */
std::string vary(std::string_view text, std::string_view category, std::uint32_t seed);

} // namespace vantrel
