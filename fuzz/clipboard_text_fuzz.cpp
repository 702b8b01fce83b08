// Clipboard texts pasted into a slot: a paste either refuses the text or gives a
// canonical pattern text that copies and pastes back to itself.
#include "FuzzCheck.h"

#include "ui/model/Clipboard.h"
#include "ui/model/PatternText.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto pasted = pasteText(fuzz::textOf(data, size));
    if (!pasted)
        return 0;
    const auto pattern = parsePattern(*pasted);
    FUZZ_CHECK(pattern.has_value());
    FUZZ_CHECK(serialisePattern(*pattern) == *pasted);
    const auto copied = clipboardText(*pattern);
    const auto again = pasteText(copied);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *pasted);
    return 0;
}
