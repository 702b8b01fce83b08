// Parse and serialise of factory texts: the work behind every edit the editors make.
// Each case times one text's round trip; five repetitions give the median per text.
#include "ui/model/FactoryPatterns.h"
#include "ui/model/PatternText.h"

#include <benchmark/benchmark.h>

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
    return 0;
}();

} // namespace
