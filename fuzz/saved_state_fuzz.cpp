// The saved state a host hands back (setStateInformation): any bytes, and any text
// as the XML inside the binary wrapper. A state that loads saves to a state that
// loads to the same thing, and a refused one leaves the processor as it was.
#include "FuzzScratch.h"

#include "plugin/ZavidezEdereveva.h"

using namespace vantrel;

namespace
{

juce::MemoryBlock saved(ZavidezEdereveva& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return block;
}

/** The text wrapped as the processor wraps its XML: magic, length, UTF-8 and a zero. */
juce::MemoryBlock wrapped(const std::uint8_t* data, std::size_t size)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    out.writeInt(0x21324356);
    out.writeInt(static_cast<int>(size + 1));
    out.write(data, size);
    out.writeByte(0);
    out.flush();
    return block;
}

void checkLoad(ZavidezEdereveva& processor, const void* data, std::size_t size)
{
    const auto before = saved(processor);
    processor.setStateInformation(data, static_cast<int>(size));
    const auto first = saved(processor);
    processor.setStateInformation(first.getData(), static_cast<int>(first.getSize()));
    const auto second = saved(processor);
    FUZZ_CHECK(first == second);
    // Back to the processor's default state, so each input starts from the same place.
    processor.setStateInformation(before.getData(), static_cast<int>(before.getSize()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    fuzz::Scratch::get();
    static auto* processor = new ZavidezEdereveva; // kept for the life of the process
    checkLoad(*processor, data, size);
    const auto block = wrapped(data, size);
    checkLoad(*processor, block.getData(), block.getSize());
    return 0;
}
