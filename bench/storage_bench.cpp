// Outside texts on the message thread: the bridge's JSON writer on texts of growing
// length, a state push carrying a news text of the longest length kept (4 000
// characters) against one without news, and the user library's load at 1 000, 10 000
// and 100 000 entries. Growth is read from the per-character and per-entry figures
// ("per_char", "per_entry" in ns), which stay flat when the work is linear.
#include "editor/web/BridgeJson.h"
#include "editor/web/WebBridge.h"
#include "plugin/ZavidezEdereveva.h"
#include "storage/UpdateChecker.h"
#include "storage/UserLibrary.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

// Every per-user file the benchmarks write lives in a home of their own, removed at exit.
const juce::File& benchHome()
{
    static const juce::File home = []
    {
        std::string path = "/tmp/vantrel-bench-XXXXXX";
        if (::mkdtemp(path.data()) == nullptr)
            std::abort();
        ::setenv("HOME", path.c_str(), 1);
        return juce::File(path);
    }();
    return home;
}

struct Quiet : vantrel::BridgeServices
{
    void emitEvent(const juce::String&, const juce::String& packed) override { bytes += packed.length(); }
    juce::String getClipboardText() override { return {}; }
    void setClipboardText(const juce::String&) override {}
    void openInBrowser(const juce::String&) override {}
    void scaleChanged(float) override {}
    std::size_t bytes = 0;
};

// A text with quotes, controls and non-ASCII characters, all of which the writer escapes.
juce::String mixedText(int length)
{
    const juce::String unit = juce::String::fromUTF8("News \"\xc3\xa9t\xc3\xa9\"\t\xe2\x98\x95 ");
    juce::String text;
    while (text.length() < length)
        text += unit;
    return text.substring(0, length);
}

void writeString(benchmark::State& state)
{
    const auto length = static_cast<int>(state.range(0));
    const juce::var value(mixedText(length));
    for (auto _ : state)
        benchmark::DoNotOptimize(vantrel::BridgeJson::pack(value));
    state.counters["per_char"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * length,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(writeString)->Arg(4000)->Arg(40000)->Arg(400000)->Unit(benchmark::kMicrosecond);

// range(0): the news text's length, 0 for a state without news.
void statePush(benchmark::State& state)
{
    benchHome();
    juce::ScopedJuceInitialiser_GUI juce;
    vantrel::UpdateCheck::Cache cache;
    if (state.range(0) > 0)
    {
        cache.newsId = "n";
        cache.newsText = mixedText(static_cast<int>(state.range(0)));
        cache.newsEndsMs = juce::Time::currentTimeMillis() + 86400000;
    }
    vantrel::UpdateCheck::saveCache(vantrel::UpdateCheck::Settings().cacheFile(), cache);

    vantrel::ZavidezEdereveva processor;
    Quiet services;
    vantrel::WebBridge bridge(processor, services, benchHome().getChildFile("push-library.json"));
    bridge.call("hello", {});
    for (auto _ : state)
        bridge.pushState(true);
    state.SetLabel(std::to_string(services.bytes / std::max<std::size_t>(1, state.iterations())) +
                   " chars a push");
}
BENCHMARK(statePush)->Arg(0)->Arg(vantrel::UpdateCheck::kMaxTextLength)->Unit(benchmark::kMicrosecond);

// range(0): the number of saved patterns in the file.
void libraryLoad(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    const auto file = benchHome().getChildFile("library-" + juce::String(count) + ".json");
    std::string text = "{\"version\": 1, \"patterns\": [";
    for (int i = 0; i < count; ++i)
        text += std::string(i > 0 ? "," : "") + "{\"name\": \"Pattern " + std::to_string(i) +
                "\", \"pattern\": \"1bar|0+8:half:tape\", \"category\": \"Set " + std::to_string(i % 50) +
                "\"}";
    text += "]}";
    file.replaceWithText(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())));

    vantrel::UserLibrary library(file);
    if (library.entries(vantrel::UserLibrary::List::patterns).size() != static_cast<std::size_t>(count))
        state.SkipWithError("the library did not load every entry");
    for (auto _ : state)
        library.load();
    state.counters["per_entry"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(libraryLoad)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchHome();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchHome().deleteRecursively();
    return 0;
}
