// Which editor opens: the environment's override, the web view's own check, and one
// kind for every instance in the process.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include "editor/web/WebEditor.h"
#include "editor/web/WebViewHost.h"
#include "entry/EditorChoice.h"
#include "storage/temp_home.h"
#include "support/host_x_errors.h"

namespace vantrel::test
{
namespace
{

using EditorChoice::Kind;

TEST(EditorChoice, TheVariableDecidesBeforeTheWebViewIsAsked)
{
    struct Row
    {
        const char* value;
        bool webViewWorks;
        Kind expected;
        bool asked;
    };
    const Row rows[] = {
        {"native", true, Kind::native, false}, {" Native ", true, Kind::native, false},
        {"web", false, Kind::web, false},      {"WEB", false, Kind::web, false},
        {"", true, Kind::web, true},           {"", false, Kind::native, true},
        {"gtk", true, Kind::web, true},        {"0", false, Kind::native, true},
    };
    for (const auto& row : rows)
    {
        bool asked = false;
        const auto kind = EditorChoice::decide(row.value,
                                               [&]
                                               {
                                                   asked = true;
                                                   return row.webViewWorks;
                                               });
        EXPECT_EQ(kind, row.expected) << "'" << row.value << "'";
        EXPECT_EQ(asked, row.asked) << "'" << row.value << "'";
    }
}

TEST(EditorChoice, NoDisplayMeansNoWebView)
{
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    EXPECT_FALSE(WebViewHost::probe());
}

TEST(EditorChoice, AHostRunningGtkItselfStillGetsTheWebView)
{
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    // A host with GTK loaded and running, in a process of its own so that GTK stays
    // out of this one: the web view's own program is unaffected by it.
    EXPECT_EXIT(
        {
            void* gtk = ::dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_GLOBAL);
            auto init = gtk != nullptr
                            ? reinterpret_cast<int (*)(int*, char***)>(::dlsym(gtk, "gtk_init_check"))
                            : nullptr;
            const bool hostRunsGtk = init != nullptr && init(nullptr, nullptr) != 0;
            ::_exit(hostRunsGtk && WebViewHost::probe() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(EditorChoice, EveryInstanceOpensTheKindTheFirstOneOpened)
{
    TempHome home;
    installHostXErrorHandler();
    const juce::ScopedJuceInitialiser_GUI juceGui;
    // Processors joined to their editors as the plug-in's entry point and the app join them.
    ZavidezEdereveva first(EditorChoice::createEditor), second(EditorChoice::createEditor);
    ASSERT_TRUE(first.hasEditor());
    const std::unique_ptr<juce::AudioProcessorEditor> a(first.createEditor());
    const bool firstIsWeb = dynamic_cast<WebEditor*>(a.get()) != nullptr;
    EXPECT_EQ(firstIsWeb, EditorChoice::forThisProcess() == Kind::web);

    // Whatever changes later, the process keeps its kind.
    ScopedEnv flip("VANTREL_EDITOR", firstIsWeb ? "native" : "web");
    const std::unique_ptr<juce::AudioProcessorEditor> b(second.createEditor());
    EXPECT_EQ(dynamic_cast<WebEditor*>(b.get()) != nullptr, firstIsWeb);
    const bool haveDisplay = !juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty();
    if (haveDisplay)
    {
        EXPECT_TRUE(firstIsWeb) << "a working web view under X gives the web editor";
    }
}

} // namespace
} // namespace vantrel::test
