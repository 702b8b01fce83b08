// The page compiled into the plug-in, in the web editor: it loads from the
// plug-in's own data, says hello and reports what it shows. With VANTREL_SHOT_DIR
// set, a screenshot of the editor is written there to look at.
#include <gtest/gtest.h>

#include "bridge/screen_capture.h"
#include "editor/web/WebEditor.h"
#include "plugin/processor_harness.h"
#include "storage/temp_home.h"
#include "support/host_x_errors.h"
#include "ui/model/PatternText.h"

namespace vantrel::test
{
namespace
{

TEST(ShippedPage, LoadsFromTheCompiledInDataAndReportsWhatItShows)
{
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    installHostXErrorHandler();
    TempHome home;
    vantrel::test::ProcessorHarness harness;
    harness.processor->selectSlot(2);
    WebEditor editor(*harness.processor);
    ASSERT_TRUE(editor.hasWebView());
    EXPECT_EQ(editor.getWidth(), 1040);
    EXPECT_EQ(editor.getHeight(), 660);
    editor.setTopLeftPosition(0, 0);
    editor.addToDesktop(0);
    editor.setVisible(true);

    const auto end = juce::Time::getMillisecondCounter() + 30000;
    while (!editor.getBridge().getReadyReport().hasProperty("slot") &&
           juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    const auto report = editor.getBridge().getReadyReport();
    EXPECT_EQ(report["slot"], juce::var(2));
    EXPECT_EQ(report["text"].toString(), juce::String(serialisePattern(harness.processor->slotPattern(2))));
    EXPECT_TRUE(editor.getBridge().getPageLog().isEmpty())
        << editor.getBridge().getPageLog().joinIntoString("\n");

    const auto shots = juce::SystemStats::getEnvironmentVariable("VANTREL_SHOT_DIR", {});
    if (shots.isNotEmpty())
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(500);
        EXPECT_TRUE(
            captureScreen(editor.getScreenBounds(), juce::File(shots).getChildFile("web-editor.png")));
    }
}

} // namespace
} // namespace vantrel::test
