#include "engine/HugePageBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#elif defined(_WIN32)
#include <malloc.h>
#endif

namespace vantrel
{
namespace
{
constexpr std::size_t kLargePage = std::size_t{2} << 20;

// The block's size in bytes: whole large pages, so that the system can back them with large pages.
constexpr std::size_t blockBytes(std::size_t count) noexcept
{
    return (count * sizeof(float) + kLargePage - 1) / kLargePage * kLargePage;
}
} // namespace

HugePageBuffer::~HugePageBuffer()
{
    release();
}

void HugePageBuffer::release() noexcept
{
#if defined(__linux__)
    if (block != nullptr)
        munmap(block, blockBytes(length));
#elif defined(_WIN32)
    _aligned_free(block);
#else
    std::free(block);
#endif
    block = nullptr;
    length = 0;
}

void HugePageBuffer::allocate(std::size_t count)
{
    release();
    if (count == 0)
        return;
    const std::size_t bytes = blockBytes(count);
#if defined(__linux__)
    // Map a page more than needed and give back what lies before and after the part that
    // starts on a large page.
    void* mapped =
        mmap(nullptr, bytes + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto raw = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = (raw + kLargePage - 1) / kLargePage * kLargePage;
    if (start > raw)
        munmap(mapped, start - raw);
    if (const std::size_t after = raw + bytes + kLargePage - (start + bytes); after > 0)
        munmap(reinterpret_cast<void*>(start + bytes), after);
    block = reinterpret_cast<float*>(start);
    // Only advice: without large pages the block works the same, a little slower.
    madvise(block, bytes, MADV_HUGEPAGE);
#elif defined(_WIN32)
    // Windows has no aligned_alloc; its aligned blocks are freed by _aligned_free.
    block = static_cast<float*>(_aligned_malloc(bytes, kLargePage));
    if (block == nullptr)
        throw std::bad_alloc();
#else
    block = static_cast<float*>(std::aligned_alloc(kLargePage, bytes));
    if (block == nullptr)
        throw std::bad_alloc();
#endif
    length = count;
    // Touched here, so that no page is first faulted in on the audio thread.
    std::memset(block, 0, bytes);
}

} // namespace vantrel
