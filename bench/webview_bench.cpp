// One native call's round trip through the real web view: the editor sends the
// page an event, the page calls a native function, the call reaches the bridge.
// Quoted against the same native function called in-process with no web view (the
// bridge alone), measured in the same run. Needs an X display: run it under
// `xvfb-run -a`.
#include "editor/web/WebEditor.h"
#include "plugin/ZavidezEdereveva.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <vector>

namespace juce
{
// JUCE's own step of its Linux message loop: handles what is pending and returns at
// once, where runDispatchLoopUntil would sleep a millisecond between looks.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{

// The page's script comes as a file of its own: the view runs no inline code.
constexpr const char* kPage = R"(<!doctype html><html><body><script src="bench.js"></script></body></html>)";
constexpr const char* kScript = R"(
const backend = window.__JUCE__.backend;
let id = 0;
backend.addEventListener('ping', (n) => {
  backend.emitEvent('__juce__invoke', { name: 'log', params: ['json:' + JSON.stringify(['pong ' + n])], resultId: id++ });
});
backend.emitEvent('__juce__invoke', { name: 'hello', params: ['json:[]'], resultId: id++ });
)";

std::optional<vantrel::WebViewProcess::Resource> benchPage(std::string_view path)
{
    const auto name = vantrel::WebResources::cleanPath(path);
    if (name == "index.html")
        return vantrel::WebViewProcess::Resource{kPage, std::strlen(kPage), "text/html; charset=utf-8"};
    if (name == "bench.js")
        return vantrel::WebViewProcess::Resource{kScript, std::strlen(kScript), "text/javascript"};
    return std::nullopt;
}

struct Rig
{
    Rig()
    {
        if (void* x11 = ::dlopen("libX11.so.6", RTLD_NOW)) // as a host does
            if (auto set =
                    reinterpret_cast<void* (*)(int (*)(void*, void*))>(::dlsym(x11, "XSetErrorHandler")))
                set([](void*, void*) { return 0; });
        editor = std::make_unique<vantrel::WebEditor>(processor, &benchPage);
        editor->addToDesktop(0);
        editor->setVisible(true);
        pump([&] { return editor->getBridge().isHelloSeen(); }, 30000);
    }

    bool pump(const std::function<bool()>& done, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
        while (!done())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::dispatchNextMessageOnSystemQueue(true);
        }
        return true;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    vantrel::ZavidezEdereveva processor;
    std::unique_ptr<vantrel::WebEditor> editor;
};

Rig& rig()
{
    static Rig r;
    return r;
}

void webViewRoundTrip(benchmark::State& state)
{
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty() || !rig().editor->hasWebView())
    {
        state.SkipWithError("needs an X display with a working web view (run under xvfb-run -a)");
        return;
    }
    auto& r = rig();
    std::vector<double> times;
    for (auto _ : state)
    {
        const auto logged = r.editor->getBridge().getPageLog().size();
        const auto start = std::chrono::steady_clock::now();
        r.editor->emitPageEvent("ping", static_cast<int>(times.size()));
        if (!r.pump([&] { return r.editor->getBridge().getPageLog().size() > logged; }, 5000))
        {
            state.SkipWithError("the page stopped answering");
            return;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        times.push_back(took.count() * 1000.0);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p90_ms"] = times[times.size() * 9 / 10];
}
BENCHMARK(webViewRoundTrip)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

// Resident memory in KiB of `pid` and every process below it (the web view's own
// and WebKit's), read from /proc.
double residentKiB(pid_t pid)
{
    std::vector<pid_t> all{pid};
    for (size_t i = 0; i < all.size(); ++i)
        for (const auto& entry :
             juce::RangedDirectoryIterator(juce::File("/proc"), false, "*", juce::File::findDirectories))
        {
            const auto stat = entry.getFile().getChildFile("stat").loadFileAsString();
            const auto fields =
                juce::StringArray::fromTokens(stat.fromLastOccurrenceOf(")", false, false), false);
            if (fields.size() > 2 && fields[2].getIntValue() == all[i])
                all.push_back(entry.getFile().getFileName().getIntValue());
        }
    double total = 0.0;
    for (pid_t p : all)
        for (const auto& line : juce::StringArray::fromLines(
                 juce::File("/proc/" + juce::String(p) + "/status").loadFileAsString()))
            if (line.startsWith("VmRSS:"))
                total += line.fromFirstOccurrenceOf(":", false, false).trim().getDoubleValue();
    return total;
}

// Opening the web editor with the shipped page, from construction to the page's
// first report of what it shows: the first open in the process (cold) and the later
// ones (warm), the web view's memory with all its processes, and what is left after
// each close.
void webEditorOpen(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
    {
        state.SkipWithError("needs an X display (run under xvfb-run -a)");
        return;
    }
    if (void* x11 = ::dlopen("libX11.so.6", RTLD_NOW))
        if (auto set = reinterpret_cast<void* (*)(int (*)(void*, void*))>(::dlsym(x11, "XSetErrorHandler")))
            set([](void*, void*) { return 0; });
    vantrel::ZavidezEdereveva processor;
    std::vector<double> times;
    double viewKiB = 0.0;
    int leftOver = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        auto editor = std::make_unique<vantrel::WebEditor>(processor);
        editor->addToDesktop(0);
        editor->setVisible(true);
        const auto end = juce::Time::getMillisecondCounter() + 30000;
        // Waits between looks: spinning would take the CPU the web view's processes need.
        while (!editor->getBridge().getReadyReport().hasProperty("slot") &&
               juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        times.push_back(took.count() * 1000.0);
        const pid_t view = editor->getWebViewProcessId();
        viewKiB = residentKiB(view);
        editor.reset();
        leftOver += view > 0 && ::kill(view, 0) == 0;
    }
    state.counters["cold_ms"] = times.front();
    std::sort(times.begin() + 1, times.end());
    state.counters["warm_median_ms"] = times.size() > 1 ? times[1 + (times.size() - 1) / 2] : 0.0;
    state.counters["view_MiB"] = viewKiB / 1024.0;
    state.counters["views_left"] = leftOver;
}
BENCHMARK(webEditorOpen)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The reference: the same native function through the bridge alone.
void bridgeCallInProcess(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    vantrel::ZavidezEdereveva processor;
    struct Quiet : vantrel::BridgeServices
    {
        void emitEvent(const juce::String&, const juce::String&) override {}
        juce::String getClipboardText() override { return {}; }
        void setClipboardText(const juce::String&) override {}
        void openInBrowser(const juce::String&) override {}
        void scaleChanged(float) override {}
    } services;
    vantrel::WebBridge bridge(processor, services, juce::File::createTempFile(".json"));
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bridge.call("log", {"json:[\"pong " + juce::String(n++) + "\"]"}));
}
BENCHMARK(bridgeCallInProcess)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
