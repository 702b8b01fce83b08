// The native editor's drawing and its drag handling, at the largest window size with
// the default bank. Paints are quoted as the share of one 60 Hz frame they take
// ("frames" counter, printed with an "s" by the library: 1.0 is a whole 16.7 ms
// frame), measured in this run in CPU time (the figure that stays put on a shared
// machine; the wall time is printed beside it).
#include "editor/native/ZovuvozEditor.h"
#include "plugin/ZavidezEdereveva.h"
#include "ui/model/FactoryPatterns.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr float kScale = 1.5f;

struct Editor
{
    juce::ScopedJuceInitialiser_GUI juce;
    vantrel::ZavidezEdereveva processor;
    vantrel::ZovuvozEditor editor{processor};

    Editor()
    {
        editor.stopTimer();
        editor.applyScale(kScale);
        editor.setVisible(true);
    }
};

void reportFrames(benchmark::State& state)
{
    state.counters["frames"] = benchmark::Counter(static_cast<double>(state.iterations()) / 60.0,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** Paints one component as the window does at the scale: into an image of its scaled size. */
void paintScaled(benchmark::State& state, juce::Component& component)
{
    juce::Image image(juce::Image::ARGB, juce::roundToInt(component.getWidth() * kScale),
                      juce::roundToInt(component.getHeight() * kScale), true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(kScale));
        component.paintEntireComponent(g, true);
        benchmark::DoNotOptimize(image.getPixelAt(10, 10));
    }
    reportFrames(state);
    state.SetLabel(std::to_string(image.getWidth()) + "x" + std::to_string(image.getHeight()));
}

void paintWholeEditor(benchmark::State& state)
{
    Editor e;
    juce::Image image(juce::Image::ARGB, e.editor.getWidth(), e.editor.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        e.editor.paintEntireComponent(g, true);
        benchmark::DoNotOptimize(image.getPixelAt(10, 10));
    }
    reportFrames(state);
    state.SetLabel(std::to_string(image.getWidth()) + "x" + std::to_string(image.getHeight()));
}

void paintGrid(benchmark::State& state)
{
    Editor e;
    paintScaled(state, e.editor.getGrid());
}

void paintTimeLine(benchmark::State& state)
{
    Editor e;
    paintScaled(state, e.editor.getTimeLine());
}

/** One drag event of a selection move on the factory pattern with the most blocks. */
void dragUpdate(benchmark::State& state)
{
    Editor e;
    const auto& all = vantrel::factoryPatterns();
    const auto busiest = std::max_element(all.begin(), all.end(),
                                          [](const auto& a, const auto& b)
                                          { return a.pattern.blockCount < b.pattern.blockCount; });
    e.processor.setSlotPattern(0, busiest->pattern);
    e.editor.showSlot(0);
    auto& grid = e.editor.getGrid();
    grid.selectRange(0, 96, 3);
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto& first = busiest->pattern.blocks[static_cast<size_t>(grid.selectedBlocks().front())];
    const float x0 = (first.start + 0.5f) / 12.0f * grid.stepWidth();
    const float y = grid.band(vantrel::laneTime).getCentreY();
    auto event = [&](float x, bool dragged)
    {
        return juce::MouseEvent(source, {x, y}, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f,
                                0.0f, 0.0f, &grid, &grid, juce::Time(2000), {x0, y}, juce::Time(1000), 1,
                                dragged);
    };
    grid.mouseDown(event(x0, false));
    float dx = 0;
    for (auto _ : state)
    {
        dx = dx > 200 ? 0 : dx + 13;
        grid.mouseDrag(event(x0 + dx, true));
    }
    state.SetLabel(std::string(vantrel::factoryRows()[busiest->row].name) + ", " +
                   std::to_string(busiest->pattern.blockCount) + " blocks");
}

} // namespace

BENCHMARK(paintWholeEditor)->Unit(benchmark::kMillisecond);
BENCHMARK(paintGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(paintTimeLine)->Unit(benchmark::kMillisecond);
BENCHMARK(dragUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
