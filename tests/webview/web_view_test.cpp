// The web editor in a real web view under X: a page loaded through the editor's
// resource provider talks to the processor through the page-side contract.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "editor/web/WebEditor.h"
#include "plugin/ProcessorHarness.h"
#include "storage/TempHome.h"

namespace vantrel::test
{
namespace
{

// The test page, read before the web view's process starts; the process serves it
// from memory like the plug-in's own page.
std::string& pageText()
{
    static std::string text;
    return text;
}

std::optional<WebViewProcess::Resource> testPage(std::string_view path)
{
    if (WebResources::cleanPath(path) != "index.html")
        return std::nullopt;
    return WebViewProcess::Resource{pageText().data(), pageText().size(), "text/html; charset=utf-8"};
}

// A host installs its own X error handler; without one (JUCE installs none inside a
// plug-in) Xlib ends the process on the first error, such as a window-manager atom
// that a bare X server does not have.
void installHostXErrorHandler()
{
    if (void* x11 = ::dlopen("libX11.so.6", RTLD_NOW))
        if (auto set = reinterpret_cast<void* (*)(int (*)(void*, void*))>(::dlsym(x11, "XSetErrorHandler")))
            set([](void*, void*) { return 0; });
}

bool runUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    return true;
}

class WebViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        installHostXErrorHandler();
        pageText() = juce::File(VANTREL_SOURCE_DIR)
                         .getChildFile("tests/webview/page.html")
                         .loadFileAsString()
                         .toStdString();
    }

    TempHome home;
};

TEST_F(WebViewTest, PageTalksToTheProcessorCompletelyAndInOrder)
{
    testing_support::ProcessorHarness harness;
    auto editor = std::make_unique<WebEditor>(*harness.processor, &testPage);
    ASSERT_TRUE(editor->hasWebView());
    editor->addToDesktop(0);
    editor->setVisible(true);

    const auto& bridge = editor->getBridge();
    ASSERT_TRUE(runUntil([&] { return bridge.getReadyReport()["hello"] == juce::var(true); }, 30000))
        << "the page never said hello";
    EXPECT_EQ(bridge.getReadyReport()["functions"], juce::var(22));
    EXPECT_EQ(bridge.getReadyReport()["version"], juce::var("0.1.1"));
    EXPECT_EQ(bridge.getReadyReport()["slots"], juce::var(12));

    // A change on the processor reaches the page and comes back in its report.
    harness.setParameter("mix", 0.3f);
    ASSERT_TRUE(runUntil(
        [&] { return std::abs(static_cast<double>(bridge.getReadyReport()["mix"]) - 0.3) < 1e-9; }, 10000));

    ASSERT_TRUE(runUntil([&] { return bridge.getReadyReport().hasProperty("burst"); }, 60000));
    EXPECT_EQ(bridge.getReadyReport()["burst"], juce::var(1000)) << "answers lost or out of order";
    const auto& log = bridge.getPageLog();
    int burst = 0;
    for (const auto& line : log)
        if (line.startsWith("burst "))
        {
            EXPECT_EQ(line, "burst " + juce::String(burst)) << "calls out of order";
            ++burst;
        }
    EXPECT_EQ(burst, 1000) << "calls lost";
    std::cout << "round trip median " << static_cast<double>(bridge.getReadyReport()["roundTripMedianMs"])
              << " ms, 90th percentile " << static_cast<double>(bridge.getReadyReport()["roundTripP90Ms"])
              << " ms\n";
    editor.reset();
}

} // namespace
} // namespace vantrel::test
