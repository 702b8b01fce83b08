// One native call's round trip through the real web view: the editor sends the
// page an event, the page calls a native function, the call reaches the bridge.
// Quoted against the same native function called in-process with no web view (the
// bridge alone), measured in the same run. Needs an X display: run it under
// `xvfb-run -a`.
#include "editor/native/NativeEditorFactory.h"
#include "editor/web/WebEditor.h"
#include "editor/web/WebViewKeeper.h"
#include "entry/EditorChoice.h"
#include "plugin/ZavidezEdereveva.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <map>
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

// Milliseconds on the steady clock, the one the web view's marks use.
double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Opens an editor as a host does and paints it; the time until it has painted.
template <typename Make> double openNative(Make make)
{
    const auto start = nowMs();
    std::unique_ptr<juce::AudioProcessorEditor> editor(make());
    editor->addToDesktop(0);
    editor->setVisible(true);
    if (auto* peer = editor->getPeer())
        peer->performAnyPendingRepaintsNow();
    return nowMs() - start;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Opening the web editor as the plug-in opens it (the editor choice, whose first call
// probes the web view), from createEditor to the page's first report of what it shows:
// the first open in the process (cold) and the later ones (warm), the web view's
// memory with all its processes, and processes left after each close. The reference
// is the native editor opened and painted in the same run. Counters ending in _ms are
// absolute, for information; the steps of the cold open come from both sides' marks.
// With argument 0 no view is kept between editors and the editor choice is left out:
// every open starts its own web view, as before views were kept.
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
    ::unsetenv("VANTREL_EDITOR");
    const bool keep = state.range(0) != 0;
    vantrel::ZavidezEdereveva processor;
    std::vector<double> native;
    for (int i = 0; i < 5; ++i)
        native.push_back(openNative([&] { return vantrel::createNativeEditor(processor); }));

    std::vector<double> times;
    std::map<std::string, double> coldSteps;
    double viewKiB = 0.0;
    int leftOver = 0, reused = 0;
    for (auto _ : state)
    {
        const auto start = nowMs();
        std::unique_ptr<juce::AudioProcessorEditor> made(keep ? vantrel::EditorChoice::createEditor(processor)
                                                              : new vantrel::WebEditor(processor));
        auto* editor = dynamic_cast<vantrel::WebEditor*>(made.get());
        if (editor == nullptr)
        {
            state.SkipWithError("no web view here: the native editor opened");
            return;
        }
        editor->addToDesktop(0);
        editor->setVisible(true);
        const auto end = juce::Time::getMillisecondCounter() + 30000;
        double hello = 0.0;
        // Waits between looks: spinning would take the CPU the web view's processes need.
        while (!editor->getBridge().getReadyReport().hasProperty("slot") &&
               juce::Time::getMillisecondCounter() < end)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
            if (hello == 0.0 && editor->getBridge().isHelloSeen())
                hello = nowMs();
        }
        const auto ready = nowMs();
        state.SetIterationTime((ready - start) / 1000.0);
        times.push_back(ready - start);
        reused += editor->isWebViewReused();
        if (times.size() == 1)
        {
            // Each step from the one before it.
            double before = start;
            for (const auto& mark : editor->getWebViewMarks())
            {
                coldSteps[mark.step] = mark.ms - before;
                before = mark.ms;
            }
            coldSteps["hello"] = hello - before;
            coldSteps["ready"] = ready - hello;
        }
        const pid_t view = editor->getWebViewProcessId();
        viewKiB = residentKiB(view);
        made.reset();
        if (!keep)
            vantrel::WebViewKeeper::endKeptView();
        // A view handed back is kept; any other is gone.
        leftOver +=
            view > 0 && ::kill(view, 0) == 0 && view != vantrel::WebViewKeeper::shared().getKeptProcessId();
    }
    vantrel::WebViewKeeper::endKeptView();
    const double nativeMs = median(native);
    state.counters["native_ms"] = nativeMs;
    state.counters["cold_ms"] = times.front();
    const double warm = median(std::vector<double>(times.begin() + 1, times.end()));
    state.counters["warm_median_ms"] = warm;
    state.counters["cold_x_native"] = times.front() / nativeMs;
    state.counters["warm_x_native"] = warm / nativeMs;
    state.counters["view_MiB"] = viewKiB / 1024.0;
    state.counters["views_left"] = leftOver;
    state.counters["reused"] = reused;
    for (const auto& [step, ms] : coldSteps)
        state.counters["cold_step_" + step] = ms;
}
BENCHMARK(webEditorOpen)->Arg(1)->Arg(0)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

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
