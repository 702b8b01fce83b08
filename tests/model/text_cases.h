// A table of worked cases for the text operations: what is checked, the call and the
// text it must give.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>

namespace vantrel::test
{

struct TextCase
{
    const char* what;
    std::function<std::string()> call;
    const char* expected;
};

/** Checks every case of the table, naming the one that fails. */
template <std::size_t N> void expectTextCases(const TextCase (&cases)[N])
{
    for (const auto& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.what;
}

} // namespace vantrel::test
