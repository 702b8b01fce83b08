// Painting the whole native editor into an image at the largest window size, with
// the default bank. Quoted as the share of one 60 Hz frame a paint takes
// ("frames" counter, printed with an "s" by the library: 1.0 is a whole 16.7 ms
// frame), measured in this run on the wall clock.
#include "editor/native/ZovuvozEditor.h"
#include "plugin/ZavidezEdereveva.h"

#include <benchmark/benchmark.h>

namespace
{

void paintWholeEditor(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    vantrel::ZavidezEdereveva processor;
    {
        vantrel::ZovuvozEditor editor(processor);
        editor.stopTimer();
        editor.applyScale(1.5f);
        editor.setVisible(true);
        juce::Image image(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        for (auto _ : state)
        {
            juce::Graphics g(image);
            editor.paintEntireComponent(g, true);
            benchmark::DoNotOptimize(image.getPixelAt(10, 10));
        }
        state.counters["frames"] =
            benchmark::Counter(static_cast<double>(state.iterations()) / 60.0,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.SetLabel(std::to_string(image.getWidth()) + "x" + std::to_string(image.getHeight()));
    }
}

} // namespace

BENCHMARK(paintWholeEditor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
