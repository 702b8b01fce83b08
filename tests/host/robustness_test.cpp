// What plug-in validators do to a plug-in: automate every parameter at random
// while audio runs, change parameters from another thread during processing, and
// restore saved states after random changes.
#include "host_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

using vantrel::test::instantiate;

namespace
{
// A sample a host can pass on: finite and not subnormal.
bool clean(float x)
{
    return std::isfinite(x) && std::fpclassify(x) != FP_SUBNORMAL;
}

int countUnclean(const juce::AudioBuffer<float>& buffer)
{
    int bad = 0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            bad += clean(buffer.getSample(ch, i)) ? 0 : 1;
    return bad;
}

// The plug-in's parameter values as the host reads them. An on/off parameter
// counts as on or off: JUCE keeps whatever normalised value the host last sent to
// it (0.3 reads as off) and a restore that does not change its meaning leaves
// that value alone.
std::vector<float> hostValues(juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;
    for (auto* p : vantrel::test::ownParameters(plugin))
    {
        const bool onOff = p->isDiscrete() && p->getNumSteps() == 2;
        values.push_back(onOff ? (p->getValue() >= 0.5f ? 1.0f : 0.0f) : p->getValue());
    }
    return values;
}

void setRandomValues(juce::AudioPluginInstance& plugin, juce::Random& random)
{
    for (auto* p : vantrel::test::ownParameters(plugin))
        p->setValueNotifyingHost(random.nextFloat());
}

void processSilence(juce::AudioPluginInstance& plugin, int samples)
{
    juce::AudioBuffer<float> buffer(2, samples);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin.processBlock(buffer, midi);
}

juce::MemoryBlock saveState(juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation(state);
    return state;
}

void restoreState(juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
{
    plugin.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
}

// A host's audio thread: processes `rounds` blocks of 128 samples of noise, counting
// the samples a host could not pass on; `pace` runs after each block.
std::thread audioThread(juce::AudioPluginInstance& plugin, vantrel::test::PlayingTransport& transport,
                        int rounds, int seed, std::atomic<int>& processed, std::atomic<int>& unclean,
                        std::function<void(int)> pace = {})
{
    return std::thread(
        [&plugin, &transport, &processed, &unclean, rounds, seed, pace]
        {
            juce::Random random(seed);
            juce::AudioBuffer<float> buffer(2, 128);
            juce::MidiBuffer midi;
            for (int round = 0; round < rounds; ++round)
            {
                vantrel::test::fillNoise(buffer, random);
                plugin.processBlock(buffer, midi);
                transport.advance(128);
                unclean += countUnclean(buffer);
                processed.store(round + 1);
                if (pace)
                    pace(round);
            }
        });
}
} // namespace

TEST(HostRobustness, RandomAutomationInSmallBlocksGivesCleanOutput)
{
    constexpr double rate = 48000.0;
    constexpr int subBlock = 32;
    auto plugin = instantiate(rate, 512);
    ASSERT_NE(plugin, nullptr);
    auto own = vantrel::test::ownParameters(*plugin);
    ASSERT_EQ(own.size(), 14);
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE(bypass, nullptr);

    plugin->prepareToPlay(rate, 512);
    vantrel::test::PlayingTransport transport(rate);
    plugin->setPlayHead(&transport);

    juce::Random random(20261216);
    juce::AudioBuffer<float> buffer(2, subBlock);
    juce::MidiBuffer midi;
    int unclean = 0;
    const int blocks = static_cast<int>(4.0 * rate) / subBlock;
    for (int b = 0; b < blocks; ++b)
    {
        // Every parameter moves in turn, and a few more at random, each sub-block.
        own[b % own.size()]->setValueNotifyingHost(random.nextFloat());
        for (int extra = random.nextInt(3); extra > 0; --extra)
            own[random.nextInt(own.size())]->setValueNotifyingHost(random.nextFloat());
        if (b % 500 == 499)
            bypass->setValueNotifyingHost(bypass->getValue() < 0.5f ? 1.0f : 0.0f);

        vantrel::test::fillNoise(buffer, random);
        plugin->processBlock(buffer, midi);
        transport.advance(subBlock);
        unclean += countUnclean(buffer);
    }
    EXPECT_EQ(unclean, 0);
    plugin->setPlayHead(nullptr);
    plugin->releaseResources();
}

TEST(HostRobustness, ParametersChangedFromAnotherThreadWhileProcessing)
{
    // The audio thread processes while a second thread automates through the host
    // and the message thread hands the values to the plug-in's controller and
    // saves the state now and then, as a DAW does during playback.
    constexpr int rounds = 500;
    auto plugin = instantiate(48000.0, 128);
    ASSERT_NE(plugin, nullptr);
    auto own = vantrel::test::ownParameters(*plugin);
    ASSERT_EQ(own.size(), 14);
    plugin->prepareToPlay(48000.0, 128);
    vantrel::test::PlayingTransport transport(48000.0);
    plugin->setPlayHead(&transport);

    std::atomic<int> processed{0};
    std::atomic<int> changed{0};
    std::atomic<int> unclean{0};

    std::thread audio = audioThread(*plugin, transport, rounds, 1, processed, unclean);
    std::thread automation(
        [&]
        {
            juce::Random random(2);
            for (int round = 0; round < rounds; ++round)
            {
                own[random.nextInt(own.size())]->setValueNotifyingHost(random.nextFloat());
                changed.store(round + 1);
                // Keep pace with the audio thread so the two overlap throughout.
                while (processed.load() < round / 2)
                    std::this_thread::yield();
            }
        });

    int saves = 0;
    while (processed.load() < rounds || changed.load() < rounds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        if (saves < 20)
        {
            EXPECT_GT(saveState(*plugin).getSize(), 0u);
            ++saves;
        }
    }
    audio.join();
    automation.join();

    EXPECT_EQ(processed.load(), rounds);
    EXPECT_EQ(changed.load(), rounds);
    EXPECT_EQ(unclean.load(), 0);
    plugin->setPlayHead(nullptr);
    plugin->releaseResources();
}

// The host's saved state with every slot of the plug-in holding `text`, edited as a
// project file would carry it.
juce::MemoryBlock withEverySlot(const juce::MemoryBlock& hostState, const juce::String& text)
{
    const auto own = vantrel::test::withSlotTexts(vantrel::test::ownStateOfVst3(hostState), {text});
    return own.isEmpty() ? juce::MemoryBlock() : vantrel::test::vst3StateWith(hostState, own);
}

// The plug-in's own "Patterns" element inside a host state.
std::unique_ptr<juce::XmlElement> patternsOf(const juce::MemoryBlock& hostState)
{
    return vantrel::test::patternsIn(vantrel::test::ownStateOfVst3(hostState));
}

TEST(HostRobustness, StatesRestoredWhileProcessingHandPatternsOverCleanly)
{
    // The host's message thread loads projects while the audio thread plays: every
    // restore publishes new patterns that the audio thread takes at its next block,
    // and the timer frees the ones it has left. Run under the thread sanitizer too.
    constexpr int rounds = 400;
    auto plugin = instantiate(48000.0, 128);
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(48000.0, 128);
    vantrel::test::PlayingTransport transport(48000.0);
    plugin->setPlayHead(&transport);

    const auto original = saveState(*plugin);
    const juce::MemoryBlock states[] = {
        withEverySlot(original, "1bar|0+4:repeat:1/16,4+4:reverse:normal,8+8:half:keep,8+8:mute:gate16"),
        withEverySlot(original, "2bars|0+16:custom:0~0/96~96/192~0#custom-k;1bar|0+16:filter:wob8"),
    };
    for (const auto& state : states)
        ASSERT_GT(state.getSize(), 0u);

    std::atomic<int> processed{0};
    std::atomic<int> restores{0};
    std::atomic<int> unclean{0};
    // The audio thread keeps pace with the restores so the two overlap throughout.
    std::thread audio = audioThread(*plugin, transport, rounds, 3, processed, unclean,
                                    [&](int round)
                                    {
                                        while (restores.load() < round / 8)
                                            std::this_thread::yield();
                                    });

    while (processed.load() < rounds)
    {
        restoreState(*plugin, states[restores.load() % 2]);
        ++restores;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    audio.join();

    EXPECT_GE(restores.load(), (rounds - 1) / 8);
    EXPECT_EQ(unclean.load(), 0);
    // The last restore is what the plug-in holds.
    const auto last = patternsOf(states[(restores.load() - 1) % 2]);
    const auto now = patternsOf(saveState(*plugin));
    ASSERT_NE(last, nullptr);
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->isEquivalentTo(last.get(), false));
    plugin->setPlayHead(nullptr);
    plugin->releaseResources();
}

TEST(HostRobustness, StateRestoreBringsBackEveryParameterExactly)
{
    auto first = instantiate();
    auto second = instantiate();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->prepareToPlay(48000.0, 256);
    juce::Random random(77);

    for (int trial = 0; trial < 5; ++trial)
    {
        SCOPED_TRACE(trial);
        setRandomValues(*first, random);
        juce::StringArray textsSet;
        for (auto* p : vantrel::test::ownParameters(*first))
            textsSet.add(p->getCurrentValueAsText());
        processSilence(*first, 256);
        const auto saved = saveState(*first);

        // The values the plug-in holds, as the host reads them back after a restore.
        restoreState(*first, saved);
        const auto kept = hostValues(*first);

        setRandomValues(*first, random);
        processSilence(*first, 256);
        restoreState(*first, saved);
        EXPECT_EQ(hostValues(*first), kept);

        restoreState(*second, saved);
        EXPECT_EQ(hostValues(*second), kept);

        const auto own = vantrel::test::ownParameters(*second);
        for (int i = 0; i < own.size(); ++i)
            EXPECT_EQ(own[i]->getCurrentValueAsText(), textsSet[i]) << own[i]->getName(100);
    }
    first->releaseResources();
}
