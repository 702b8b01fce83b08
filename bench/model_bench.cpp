// Parse and serialise of factory texts, the work behind every edit the editors make, and
// the edits themselves: the drag operations an editor runs on every pointer move, and
// dice and vary. Each case runs five repetitions for the median. The round trip of the
// edited text is the reference the edits are read against (same process, same text).
#include "../tests/model/edit_fixtures.h"

#include "ui/model/EditOperations.h"
#include "ui/model/FactoryPatterns.h"
#include "ui/model/PageJson.h"
#include "ui/model/PatternText.h"
#include "ui/model/RandomPatterns.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <string_view>

namespace
{

void roundTrip(benchmark::State& state, std::string_view text)
{
    for (auto _ : state)
    {
        auto pattern = vantrel::parsePattern(text);
        std::string out = vantrel::serialisePattern(*pattern);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

std::string_view longestFactoryText()
{
    std::string_view longest;
    for (const auto& row : vantrel::factoryRows())
        if (row.text.size() > longest.size())
            longest = row.text;
    return longest;
}

// The factory row with the most blocks when it has at least 20, else a busy pattern of 20.
std::string_view busyText()
{
    std::string_view busiest = vantrel::test::kTwentyBlocks;
    int most = 19;
    for (const auto& row : vantrel::factoryRows())
        if (auto pattern = vantrel::parsePattern(row.text); pattern && pattern->blockCount > most)
        {
            most = pattern->blockCount;
            busiest = row.text;
        }
    return busiest;
}

void edit(benchmark::State& state, const std::function<std::string(std::string_view)>& operation)
{
    const std::string_view text = busyText();
    for (auto _ : state)
    {
        std::string out = operation(text);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void registerEdit(const char* name, std::function<std::string(std::string_view)> operation)
{
    benchmark::RegisterBenchmark(name, edit, std::move(operation))
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

const int registered = []
{
    const auto bank = vantrel::defaultBankTexts();
    for (std::size_t i = 0; i < bank.size(); ++i)
        benchmark::RegisterBenchmark(("RoundTrip/bank" + std::to_string(i + 1)).c_str(), roundTrip, bank[i])
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("RoundTrip/longest", roundTrip, longestFactoryText())
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("RoundTrip/busy", roundTrip, busyText())
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);

    using namespace vantrel;
    // A drag's next step: each starts again from the text the drag began with.
    // The web page's read of a pattern: parse and the JSON answer it gets.
    registerEdit("Page/parse", [](std::string_view t) { return pageParse(t); });
    registerEdit("Edit/paint", [](std::string_view t) { return paint(t, 30, 90, "repeat", 2); });
    registerEdit("Edit/erase", [](std::string_view t) { return erase(t, 20, 150, 7); });
    registerEdit("Edit/resize", [](std::string_view t) { return resize(t, 3, 12, 100); });
    static const std::string snippet = lift(busyText(), 48, 96, 7);
    registerEdit("Edit/stamp", [](std::string_view t) { return stamp(t, snippet, 100); });
    registerEdit("Edit/setDrawn",
                 [](std::string_view t) { return setDrawn(t, 1, "0~0/48~192~-30/96~50/144~192~40/192~0"); });
    static std::uint32_t seed = 0;
    registerEdit("Random/dice", [](std::string_view t) { return dice(t, "Builds & fills", ++seed); });
    registerEdit("Random/vary", [](std::string_view t) { return vary(t, "Glitch", ++seed); });
    return 0;
}();

} // namespace
