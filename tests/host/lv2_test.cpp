// The LV2 bundle loaded through JUCE's LV2 hosting beside the VST3 bundle: the same
// parameters, the same sound bit for bit for the same pattern, state, MIDI and input at
// any block size, the same latency, and saved state that reloads to the same sound.
#include "host_support.h"
#include "lv2_support.h"
#include "support/host_x_errors.h"
#include "support/message_loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

namespace
{
using vantrel::test::firstDifference;
using vantrel::test::instantiate;
using vantrel::test::instantiateLv2;
using vantrel::test::patternedOwnState;

constexpr double kRate = 48000.0;
constexpr int kLatency = 32;

// Two bars at 120 BPM, with a note held over the middle of the second.
constexpr int kLength = 96000;
constexpr int kNoteOn = 55000;
constexpr int kNoteOff = 80000;

// What a value looks like to a user: a number in the parameter's own unit, or a name.
// Each format words its numbers its own way ("4.0 ms" in VST3, "4" in LV2, which has no
// texts of its own), so numbers compare by value.
void expectSameMeaning(const juce::String& vst3, const juce::String& lv2, const juce::String& where)
{
    const auto digits = vst3.initialSectionContainingOnly("0123456789.-");
    const auto unit = vst3.substring(digits.length());
    const bool number =
        digits.isNotEmpty() && (unit.isEmpty() || unit == "%" || unit == " ms" || unit == " Hz");
    if (number)
        EXPECT_NEAR(vst3.getFloatValue(), lv2.getFloatValue(), 0.05f)
            << where << ": " << vst3 << " vs " << lv2;
    else
        EXPECT_EQ(vst3, lv2) << where;
}

// Puts the plug-in's own state into an instance of either format through its host's state.
void loadOwnState(juce::AudioPluginInstance& plugin, const juce::MemoryBlock& own, bool lv2)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation(hostState);
    const auto state =
        lv2 ? vantrel::test::lv2StateWith(hostState, own) : vantrel::test::vst3StateWith(hostState, own);
    ASSERT_GT(state.getSize(), 0u) << "no plug-in state in the host's";
    plugin.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
}

// Noise through the plug-in in host blocks while the host plays (by default a
// transport at kRate reported in every block), with a note that picks slot 1 held from
// kNoteOn to kNoteOff.
juce::AudioBuffer<float> render(juce::AudioPluginInstance& plugin, int blockSize,
                                vantrel::test::PlayingTransport* reporting = nullptr)
{
    juce::Random random(4711);
    juce::AudioBuffer<float> input(2, kLength);
    vantrel::test::fillNoise(input, random);
    juce::AudioBuffer<float> output(2, kLength);

    vantrel::test::PlayingTransport everyBlock(kRate);
    auto& transport = reporting != nullptr ? *reporting : everyBlock;
    plugin.setPlayHead(&transport);
    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < kLength; start += blockSize)
    {
        const int n = std::min(blockSize, kLength - start);
        block.setSize(2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom(ch, 0, input, ch, start, n);
        midi.clear();
        if (kNoteOn >= start && kNoteOn < start + n)
            midi.addEvent(juce::MidiMessage::noteOn(1, 61, 0.8f), kNoteOn - start);
        if (kNoteOff >= start && kNoteOff < start + n)
            midi.addEvent(juce::MidiMessage::noteOff(1, 61), kNoteOff - start);
        plugin.processBlock(block, midi);
        transport.advance(n);
        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom(ch, start, block, ch, 0, n);
    }
    plugin.setPlayHead(nullptr);
    return output;
}

// True when the output is the input put through the pattern, not just delayed.
bool patternPlayed(const juce::AudioBuffer<float>& output)
{
    juce::Random random(4711);
    juce::AudioBuffer<float> input(2, kLength);
    vantrel::test::fillNoise(input, random);
    for (int i = kLatency; i < kLength; ++i)
        if (output.getSample(0, i) != input.getSample(0, i - kLatency))
            return true;
    return false;
}
} // namespace

namespace
{
// The parameters in the order the LV2 description declares them (by their labels), each
// with its choices: the labels of its scale points by their values.
struct DeclaredParameter
{
    juce::String name;
    std::map<double, juce::String> choices;
};

std::vector<DeclaredParameter> declaredParameters()
{
    const auto text = vantrel::test::lv2Bundle().getChildFile("dsp.ttl").loadFileAsString();
    std::vector<DeclaredParameter> result;
    // The description's statements are separated by empty lines.
    for (const auto& block : juce::StringArray::fromTokens(text.replace("\n\n", "\x01"), "\x01", ""))
    {
        const juce::String marker = "a lv2:Parameter ;\n\trdfs:label \"";
        if (!block.contains(marker))
            continue;
        DeclaredParameter p;
        p.name = block.fromFirstOccurrenceOf(marker, false, false).upToFirstOccurrenceOf("\"", false, false);
        for (auto at = block.indexOf("\t\trdfs:label \""); at >= 0;
             at = block.indexOf(at + 1, "\t\trdfs:label \""))
        {
            const auto rest = block.substring(at).fromFirstOccurrenceOf("\"", false, false);
            const auto label = rest.upToFirstOccurrenceOf("\"", false, false);
            const auto value = rest.fromFirstOccurrenceOf("rdf:value ", false, false).getDoubleValue();
            p.choices[value] = label;
        }
        result.push_back(p);
    }
    return result;
}

// What an LV2 host shows for a value: the choice whose scale point is nearest to the
// number JUCE's LV2 hosting shows (it shows choices by name only for parameters marked
// lv2:enumeration, a port property that lv2_validate rejects on parameters).
juce::String lv2Shown(const juce::String& text, const std::map<double, juce::String>& choices)
{
    if (choices.empty() || text.initialSectionContainingOnly("0123456789.-").isEmpty())
        return text;
    const double value = text.getDoubleValue();
    auto best = choices.begin();
    for (auto c = choices.begin(); c != choices.end(); ++c)
        if (std::abs(c->first - value) < std::abs(best->first - value))
            best = c;
    return best->second;
}
} // namespace

TEST(Lv2Parameters, SameNamesOrderRangesDefaultsAndChoicesAsTheVst3)
{
    auto vst3 = instantiate();
    auto lv2 = instantiateLv2();
    ASSERT_NE(vst3, nullptr);
    ASSERT_NE(lv2, nullptr);
    const auto own = vantrel::test::ownParameters(*vst3);
    ASSERT_EQ(own.size(), 14);

    // The description declares them in the VST3's order. (LV2 has no order of its own
    // for parameters: JUCE's LV2 host, for one, lists them sorted by URI.)
    const auto declared = declaredParameters();
    juce::StringArray vst3Names, declaredNames;
    for (auto* v : own)
        vst3Names.add(v->getName(100));
    for (const auto& d : declared)
        declaredNames.add(d.name);
    EXPECT_EQ(declaredNames, vst3Names);

    // The LV2 host sees the same 14 and one of its own: the bypass for the enable port.
    EXPECT_EQ(lv2->getParameters().size(), 15);
    ASSERT_NE(lv2->getBypassParameter(), nullptr);
    for (size_t i = 0; i < declared.size() && i < static_cast<size_t>(own.size()); ++i)
    {
        auto* v = own[static_cast<int>(i)];
        const auto name = v->getName(100);
        SCOPED_TRACE(name.toStdString());
        auto* l = vantrel::test::parameter(*lv2, name);
        ASSERT_NE(l, nullptr);
        const auto& choices = declared[i].choices;
        // A stepped parameter declares every choice, by name or number.
        EXPECT_EQ(v->isDiscrete() && v->getNumSteps() < 1000, !choices.empty());
        const auto shown = [&](float at) { return lv2Shown(l->getText(at, 100), choices); };
        expectSameMeaning(v->getText(0.0f, 100), shown(0.0f), "minimum");
        expectSameMeaning(v->getText(1.0f, 100), shown(1.0f), "maximum");
        expectSameMeaning(v->getText(v->getDefaultValue(), 100), shown(l->getDefaultValue()), "default");
        if (v->isDiscrete())
        {
            const int steps = v->getNumSteps();
            for (int s = 0; s < steps; ++s)
            {
                const float at = static_cast<float>(s) / static_cast<float>(steps - 1);
                expectSameMeaning(v->getText(at, 100), shown(at), "step " + juce::String(s));
            }
        }
    }
}

class Lv2Render : public testing::TestWithParam<int>
{
};

TEST_P(Lv2Render, SameOutputAndLatencyAsTheVst3)
{
    const int blockSize = GetParam();
    const auto own = patternedOwnState();
    ASSERT_GT(own.getSize(), 0u);

    auto vst3 = instantiate(kRate, blockSize);
    auto lv2 = instantiateLv2(kRate, blockSize);
    ASSERT_NE(vst3, nullptr);
    ASSERT_NE(lv2, nullptr);
    juce::AudioBuffer<float> outputs[2];
    for (auto* plugin : {vst3.get(), lv2.get()})
    {
        const bool isLv2 = plugin == lv2.get();
        SCOPED_TRACE(isLv2 ? "LV2" : "VST3");
        loadOwnState(*plugin, own, isLv2);
        // Slot 3 through the host, which both formats see as 1..12 in even steps.
        vantrel::test::parameter(*plugin, "Pattern")->setValueNotifyingHost(2.0f / 11.0f);
        plugin->prepareToPlay(kRate, blockSize);
        outputs[isLv2 ? 1 : 0] = render(*plugin, blockSize);
        EXPECT_EQ(plugin->getLatencySamples(), kLatency);
        plugin->releaseResources();
    }
    EXPECT_TRUE(patternPlayed(outputs[0]));
    EXPECT_EQ(firstDifference(outputs[0], outputs[1]), -1);
}

INSTANTIATE_TEST_SUITE_P(BlockSizes, Lv2Render, testing::Values(1, 100, 512, 4096),
                         [](const testing::TestParamInfo<int>& p) { return std::to_string(p.param); });

// A host that, like jalv and Ardour, sends an LV2 plug-in the transport only when it
// changes unforeseeably: here once, as playback starts.
class ReportedOnceTransport : public vantrel::test::PlayingTransport
{
public:
    using PlayingTransport::PlayingTransport;
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (reported)
            return {};
        reported = true;
        return PlayingTransport::getPosition();
    }

private:
    mutable bool reported = false;
};

TEST(Lv2Render, TransportReportedOnlyAtTheStartPlaysOnAsInTheVst3)
{
    // 120 BPM at 32768 Hz is 2^-14 beats a sample, so the position carried on from
    // the start and the one a VST3 host reports every block are the same numbers.
    constexpr double rate = 32768.0;
    const auto own = patternedOwnState();
    ASSERT_GT(own.getSize(), 0u);
    auto vst3 = instantiate(rate, 512);
    auto lv2 = instantiateLv2(rate, 512);
    ASSERT_NE(vst3, nullptr);
    ASSERT_NE(lv2, nullptr);
    juce::AudioBuffer<float> outputs[2];
    for (auto* plugin : {vst3.get(), lv2.get()})
    {
        const bool isLv2 = plugin == lv2.get();
        loadOwnState(*plugin, own, isLv2);
        plugin->prepareToPlay(rate, 512);
        vantrel::test::PlayingTransport everyBlock(rate);
        ReportedOnceTransport once(rate);
        outputs[isLv2 ? 1 : 0] = render(*plugin, 512, isLv2 ? &once : &everyBlock);
        plugin->releaseResources();
    }
    EXPECT_TRUE(patternPlayed(outputs[0]));
    EXPECT_EQ(firstDifference(outputs[0], outputs[1]), -1);
}

TEST(Lv2State, SavedStateReloadsIntoAFreshInstanceToTheSameSound)
{
    const auto own = patternedOwnState();
    ASSERT_GT(own.getSize(), 0u);
    auto first = instantiateLv2(kRate, 256);
    ASSERT_NE(first, nullptr);
    loadOwnState(*first, own, true);
    // Values a user set through the host are part of what is saved.
    vantrel::test::parameter(*first, "Pattern")->setValueNotifyingHost(3.0f / 11.0f);
    vantrel::test::parameter(*first, "Mix")->setValueNotifyingHost(0.75f);
    first->prepareToPlay(kRate, 256);
    const auto heard = render(*first, 256);
    juce::MemoryBlock saved;
    first->getStateInformation(saved);
    first.reset();

    auto second = instantiateLv2(kRate, 256);
    ASSERT_NE(second, nullptr);
    second->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    second->prepareToPlay(kRate, 256);
    const auto reloaded = render(*second, 256);
    // An LV2 host learns the restored values from what the plug-in reports as it runs.
    EXPECT_EQ(vantrel::test::parameter(*second, "Pattern")->getCurrentValueAsText().getIntValue(), 4);
    EXPECT_NEAR(vantrel::test::parameter(*second, "Mix")->getValue(), 0.75f, 1e-6f);
    EXPECT_TRUE(patternPlayed(heard));
    EXPECT_EQ(firstDifference(heard, reloaded), -1);

    // The host keeps the patterns as the plug-in gave them.
    const auto kept = vantrel::test::patternsIn(vantrel::test::ownStateOfLv2(saved));
    const auto given = vantrel::test::patternsIn(own);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(given, nullptr);
    EXPECT_TRUE(kept->isEquivalentTo(given.get(), false));
}

TEST(Lv2Editor, NativeEditorOpensAtItsOwnSizeInTheHost)
{
    // The web editor in the LV2 host is checked with the VST3's (web_editor_test.cpp);
    // this is the native one, which the plug-in picks for the whole process from
    // VANTREL_EDITOR (each test runs in a process of its own under ctest). The LV2 host
    // learns the editor's size only through the plug-in's UI, so a wrong size shows a
    // broken hand-over.
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    vantrel::test::installHostXErrorHandler();
    ::setenv("VANTREL_EDITOR", "native", 1);
    auto plugin = instantiateLv2();
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(kRate, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    editor->addToDesktop(0);
    editor->setVisible(true);
    EXPECT_TRUE(vantrel::test::runMessagesUntil(
        [&] { return editor->getWidth() == 1040 && editor->getHeight() == 540; }, 5000))
        << editor->getWidth() << " x " << editor->getHeight();
    editor.reset();
    plugin.reset();
    ::unsetenv("VANTREL_EDITOR");
}
