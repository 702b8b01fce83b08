// The editor's settings file: any content loads to a size factor within range, and
// the settings it gives save to a file that loads to the same settings.
#include "FuzzScratch.h"

#include "storage/UiSettings.h"

#include <nlohmann/json.hpp>

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto& scratch = fuzz::Scratch::get();
    const auto file = scratch.fileWith(UiSettings::kFileName, data, size);

    const UiSettings settings(file);
    FUZZ_CHECK(settings.getScale() >= UiSettings::kMinScale && settings.getScale() <= UiSettings::kMaxScale);
    FUZZ_CHECK(settings.getNotices().isObject());
    FUZZ_CHECK(settings.save());
    FUZZ_CHECK(nlohmann::json::accept(file.loadFileAsString().toStdString())); // strict JSON

    const UiSettings reread(file);
    FUZZ_CHECK(reread.getScale() == settings.getScale());
    FUZZ_CHECK(juce::JSON::toString(reread.getNotices()) == juce::JSON::toString(settings.getNotices()));
    scratch.clear();
    return 0;
}
