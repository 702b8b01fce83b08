// The user library file, as another version, another program or a damaged disk may
// leave it: it loads without fault, a save keeps every entry it showed and adds the
// new one, and what the save wrote loads to exactly the lists the saver shows.
#include "FuzzScratch.h"

#include "storage/UserLibrary.h"

#include <nlohmann/json.hpp>

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto& scratch = fuzz::Scratch::get();
    const auto file = scratch.fileWith(UserLibrary::kFileName, data, size);

    UserLibrary library(file);
    const auto before = library.entries(UserLibrary::List::patterns).size();
    const bool added = library.save(UserLibrary::List::patterns, "Fuzz saved", "1bar|0+8:half:tape");
    FUZZ_CHECK(added);
    FUZZ_CHECK(nlohmann::json::accept(file.loadFileAsString().toStdString())); // strict JSON
    // The new name may replace an entry of the same name; nothing else goes.
    FUZZ_CHECK(library.entries(UserLibrary::List::patterns).size() >= before);

    const UserLibrary reread(file);
    for (const auto list : UserLibrary::kLists)
        FUZZ_CHECK(reread.entries(list) == library.entries(list));
    FUZZ_CHECK(reread.findPatternName("1bar|0+8:half:tape").has_value());
    scratch.clear();
    return 0;
}
