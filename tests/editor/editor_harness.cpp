#include "editor_harness.h"

#include "storage/UiSettings.h"
#include "storage/UserLibrary.h"
#include "storage/temp_home.h"
#include "support/host_x_errors.h"
#include "window_manager_atoms.h"

namespace vantrel::test
{
namespace
{

/**
 * One private home for the whole program (the UI settings are loaded once per process),
 * and the window manager's atoms for the menus and windows the tests open.
 */
class PrivateHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        home = std::make_unique<vantrel::test::TempHome>();
        atoms = std::make_unique<vantrel::test::WindowManagerAtoms>();
        // The test programs share one X server (ctest runs several at once): a window of
        // another program can be gone by the time JUCE asks about it, and without a
        // handler of its own Xlib ends this program on that error.
        installHostXErrorHandler();
    }
    void TearDown() override
    {
        atoms.reset();
        home.reset();
    }

private:
    std::unique_ptr<vantrel::test::TempHome> home;
    std::unique_ptr<vantrel::test::WindowManagerAtoms> atoms;
};

[[maybe_unused]] auto* const privateHome = ::testing::AddGlobalTestEnvironment(new PrivateHome);

} // namespace

void EditorHarness::resetUserFiles()
{
    vantrel::UserLibrary::defaultFile().deleteFile();
    vantrel::UiSettings::shared().setScale(1.0f);
}

} // namespace vantrel::test
