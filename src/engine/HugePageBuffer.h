// A large zeroed block of floats for the capture rings. Where the system allows it the
// block sits on 2 MiB pages: the rings are written a little every block across many
// megabytes, and with small pages each step into a new page is a translation miss,
// which costs most under virtualisation.
#pragma once

#include <cstddef>

namespace vantrel
{

class HugePageBuffer
{
public:
    HugePageBuffer() = default;
    ~HugePageBuffer();
    HugePageBuffer(const HugePageBuffer&) = delete;
    HugePageBuffer& operator=(const HugePageBuffer&) = delete;

    /** Replaces the block with `count` zeroed floats, all touched once. [from prepare] */
    void allocate(std::size_t count);

    float* data() noexcept { return block; }
    const float* data() const noexcept { return block; }
    std::size_t size() const noexcept { return length; }

private:
    void release() noexcept;

    float* block = nullptr;
    std::size_t length = 0;
};

} // namespace vantrel
