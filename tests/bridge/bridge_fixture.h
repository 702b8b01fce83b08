// A processor, a bridge on it and a record of everything the bridge did outside:
// events pushed, clipboard, links opened and the host gestures the processor saw.
#pragma once

#include <gtest/gtest.h>

#include "editor/web/BridgeJson.h"
#include "editor/web/WebBridge.h"
#include "plugin/processor_harness.h"

#include <vector>

namespace vantrel::test
{

struct RecordedEvent
{
    juce::String name;
    juce::var value; // unpacked
};

class RecordingServices : public BridgeServices
{
public:
    void emitEvent(const juce::String& name, const juce::String& packed) override
    {
        // Everything crossing the bridge is packed ASCII.
        EXPECT_TRUE(packed.startsWith("json:")) << packed;
        EXPECT_TRUE(packed.toStdString().find_first_not_of(
                        " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                        "abcdefghijklmnopqrstuvwxyz{|}~") == std::string::npos);
        events.push_back({name, BridgeJson::unpack(packed)});
    }
    juce::String getClipboardText() override { return clipboard; }
    void setClipboardText(const juce::String& text) override { clipboard = text; }
    void openInBrowser(const juce::String& address) override { opened.add(address); }
    void scaleChanged(float scale) override { scales.push_back(scale); }

    /** The events named `name`. */
    std::vector<juce::var> named(const char* name) const
    {
        std::vector<juce::var> found;
        for (const auto& e : events)
            if (e.name == name)
                found.push_back(e.value);
        return found;
    }

    std::vector<RecordedEvent> events;
    juce::String clipboard;
    juce::StringArray opened;
    std::vector<float> scales;
};

/** Counts the host gestures a processor reports, per parameter index. */
class GestureCounter : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        ++changes[index];
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        ++begins[index];
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override { ++ends[index]; }

    std::map<int, int> begins, ends, changes;
};

struct BridgeRig
{
    explicit BridgeRig(const juce::File& libraryFile) : bridge(*harness.processor, services, libraryFile)
    {
        harness.processor->addListener(&gestures);
    }
    ~BridgeRig() { harness.processor->removeListener(&gestures); }

    /** Calls a native function the way the page does and answers the unpacked result. */
    juce::var call(const char* name, std::initializer_list<juce::var> args = {})
    {
        juce::Array<juce::var> list;
        for (const auto& a : args)
            list.add(a);
        return BridgeJson::unpack(bridge.call(name, {BridgeJson::pack(list)}));
    }

    /** Delivers queued change messages, as the message loop would between calls. */
    void deliver() { juce::MessageManager::getInstance()->runDispatchLoopUntil(5); }

    void tick(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            bridge.tick();
    }

    /** Renders blocks of noise; the play head runs while `playing`. */
    void render(int blocks, bool playing)
    {
        harness.head.setPlaying(playing);
        const auto input = vantrel::test::noise(2, 512 * blocks);
        harness.run(input, [](int) { return 512; });
    }

    float parameter(const char* id)
    {
        return harness.processor->getParameterState().getRawParameterValue(id)->load();
    }

    int parameterIndex(const char* id)
    {
        return harness.processor->getParameterState().getParameter(id)->getParameterIndex();
    }

    vantrel::test::ProcessorHarness harness;
    RecordingServices services;
    GestureCounter gestures;
    WebBridge bridge;
};

} // namespace vantrel::test
