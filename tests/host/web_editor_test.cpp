// The web editor inside the built bundles (VST3 and LV2), opened the way a host opens it. The page
// the plug-in serves from its own data says hello and reports what it shows; a
// change the host makes reaches the page and comes back in its next report. What
// the page says is read from the editor's debug lines on the error stream.
#include "host_support.h"
#include "lv2_support.h"
#include "support/host_x_errors.h"
#include "support/message_loop.h"
#include "support/process_tree.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// Sends the process's error stream to a file for one scope.
class CapturedErrors
{
public:
    CapturedErrors() : file(juce::File::createTempFile(".log"))
    {
        std::fflush(stderr);
        saved = ::dup(2);
        const int fd = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~CapturedErrors()
    {
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        file.deleteFile();
    }
    juce::StringArray lines() const
    {
        std::fflush(stderr);
        return juce::StringArray::fromLines(file.loadFileAsString());
    }

private:
    juce::File file;
    int saved = -1;
};

// The last "Vantrel ready: {...}" report, or void.
juce::var lastReport(const juce::StringArray& lines)
{
    for (int i = lines.size(); --i >= 0;)
        if (lines[i].startsWith("Vantrel ready: "))
            return juce::JSON::parse(lines[i].fromFirstOccurrenceOf("Vantrel ready: ", false, false));
    return {};
}

// Readies the test host for the web editor: false without an X display. It installs a
// host's own X error handler, turns on the editor's debug lines and leaves the editor choice to the
// plug-in, whose first choice is the web editor.
bool hostReadyForWebEditor()
{
    if (std::getenv("DISPLAY") == nullptr)
        return false;
    vantrel::test::installHostXErrorHandler();
    ::setenv("VANTREL_WEB_DEBUG", "1", 1);
    ::unsetenv("VANTREL_EDITOR");
    return true;
}

class WebEditorInHost : public testing::TestWithParam<const char*>
{
};

TEST_P(WebEditorInHost, PageLoadsSaysHelloAndFollowsTheHost)
{
    const bool lv2 = juce::String(GetParam()) == "LV2";
    if (!hostReadyForWebEditor())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    CapturedErrors errors;
    auto plugin = lv2 ? vantrel::test::instantiateLv2() : vantrel::test::instantiate();
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(48000.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    editor->addToDesktop(0);
    editor->setVisible(true);
    EXPECT_EQ(editor->getWidth(), 1040);
    EXPECT_EQ(editor->getHeight(), 660);

    ASSERT_TRUE(vantrel::test::runMessagesUntil(
        [&] { return lastReport(errors.lines()).hasProperty("slot"); }, 30000))
        << errors.lines().joinIntoString("\n");
    EXPECT_TRUE(errors.lines().contains("Vantrel hello"));
    EXPECT_EQ(lastReport(errors.lines())["slot"], juce::var(0));

    // Pattern 5 through the host's parameter: the page follows and reports it.
    auto* pattern = vantrel::test::parameter(*plugin, "Pattern");
    ASSERT_NE(pattern, nullptr);
    pattern->setValueNotifyingHost(4.0f / 11.0f);
    juce::AudioBuffer<float> block(2, 512);
    juce::MidiBuffer midi;
    EXPECT_TRUE(vantrel::test::runMessagesUntil(
        [&]
        {
            block.clear();
            plugin->processBlock(block, midi); // the audio thread takes the switch
            return lastReport(errors.lines())["slot"] == juce::var(4);
        },
        10000))
        << errors.lines().joinIntoString("\n");

    editor.reset();
    plugin.reset();
    ::unsetenv("VANTREL_WEB_DEBUG");
}

// A web view killed once is started again and the page comes back; killed again
// right after, the native editor takes its place, and so it does for every editor
// the process opens later.
TEST(WebEditorInHost, AViewThatDiesIsRestartedOnceThenTheNativeEditorTakesItsPlace)
{
    if (!hostReadyForWebEditor())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    CapturedErrors errors;
    auto plugin = vantrel::test::instantiate();
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(48000.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    editor->addToDesktop(0);
    editor->setVisible(true);
    ASSERT_TRUE(vantrel::test::runMessagesUntil(
        [&] { return lastReport(errors.lines()).hasProperty("slot"); }, 30000))
        << errors.lines().joinIntoString("\n");
    auto hellos = [&]
    {
        const auto lines = errors.lines();
        return std::count(lines.begin(), lines.end(), juce::String("Vantrel hello")) >= 2;
    };

    const pid_t first = vantrel::test::webViewProcess();
    ASSERT_GT(first, 0);
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    EXPECT_TRUE(vantrel::test::runMessagesUntil(hellos, 30000)) << "the page did not come back\n"
                                                                << errors.lines().joinIntoString("\n");
    EXPECT_TRUE(errors.lines().contains("Vantrel restarting the web view"));
    const pid_t second = vantrel::test::webViewProcess();
    EXPECT_GT(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(editor->getHeight(), 660);

    if (second > 0)
        ::kill(second, SIGKILL);
    const auto nativeLine = [&]
    {
        for (const auto& line : errors.lines())
            if (line.contains("the native editor takes its place"))
                return true;
        return false;
    };
    EXPECT_TRUE(
        vantrel::test::runMessagesUntil([&] { return nativeLine() && editor->getHeight() == 540; }, 10000))
        << "height " << editor->getHeight() << "\n"
        << errors.lines().joinIntoString("\n");
    EXPECT_EQ(vantrel::test::webViewProcess(), -1) << "a web view is left";

    // The host closes the window and opens it again: the native editor, no web view. Like
    // a real host, this one runs its loop before the user can close the window: JUCE's
    // window for a hosted editor answers the resize to the native editor's size with a
    // queued call that holds a plain pointer to itself, and closing before it ran made
    // that call run on freed memory (this test's host crashed so about one run in two).
    vantrel::test::runMessagesUntil([] { return false; }, 500);
    editor.reset();
    editor.reset(plugin->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    editor->addToDesktop(0);
    editor->setVisible(true);
    vantrel::test::runMessagesUntil([] { return false; }, 300);
    EXPECT_EQ(editor->getHeight(), 540);
    EXPECT_EQ(vantrel::test::webViewProcess(), -1);

    editor.reset();
    plugin.reset();
    ::unsetenv("VANTREL_WEB_DEBUG");
}

INSTANTIATE_TEST_SUITE_P(Formats, WebEditorInHost, testing::Values("VST3", "LV2"),
                         [](const testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

} // namespace
