#include "editor_harness.h"

#include "storage/TempHome.h"
#include "storage/UiSettings.h"
#include "storage/UserLibrary.h"

namespace vantrel::test
{
namespace
{

/** One private home for the whole program: the UI settings are loaded once per process. */
class PrivateHome : public ::testing::Environment
{
public:
    void SetUp() override { home = std::make_unique<vantrel::test::TempHome>(); }
    void TearDown() override { home.reset(); }

private:
    std::unique_ptr<vantrel::test::TempHome> home;
};

[[maybe_unused]] auto* const privateHome = ::testing::AddGlobalTestEnvironment(new PrivateHome);

} // namespace

void EditorHarness::resetUserFiles()
{
    vantrel::UserLibrary::defaultFile().deleteFile();
    vantrel::UiSettings::shared().setScale(1.0f);
}

} // namespace vantrel::test
