// Chain texts typed by the user or read from a project: whatever the text, its
// normalised form is a fixed point that reads back to the same steps.
#include "FuzzCheck.h"

#include "engine/Chain.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parsed = parseChain(fuzz::textOf(data, size));
    FUZZ_CHECK(parsed.steps.count >= 0 && parsed.steps.count <= ChainSteps::kMaxSteps);
    for (int i = 0; i < parsed.steps.count; ++i)
    {
        const auto step = parsed.steps.steps[static_cast<std::size_t>(i)];
        FUZZ_CHECK(ChainSteps::slotOf(step) >= -1 && ChainSteps::slotOf(step) < 12);
        FUZZ_CHECK(ChainSteps::barsOf(step) >= 1 && ChainSteps::barsOf(step) <= 16);
    }
    const auto again = parseChain(parsed.text);
    FUZZ_CHECK(again.text == parsed.text);
    FUZZ_CHECK(again.steps.count == parsed.steps.count);
    FUZZ_CHECK(again.steps.steps == parsed.steps.steps);
    if (const auto total = parsed.steps.totalBars(); total > 0)
    {
        FUZZ_CHECK(parsed.steps.stepAtBar(0) == 0);
        FUZZ_CHECK(parsed.steps.stepAtBar(total - 1) == parsed.steps.count - 1);
    }
    return 0;
}
