#include "tests/support/alloccount.h"

#include <atomic>
#include <cstdlib>
#include <new>

// This binary's operator new is therefore malloc's, and delete free's; g++
// cannot see that they pair once both are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
std::atomic<bool> gWatch{false};
std::atomic<size_t> gAllocations{0};
std::atomic<size_t> gLargest{0};
} // namespace

void startCountingAllocations()
{
    gAllocations = 0;
    gLargest = 0;
    gWatch = true;
}

AllocationCount stopCountingAllocations()
{
    gWatch = false;
    return {gAllocations.load(), gLargest.load()};
}

void* operator new(size_t n)
{
    if (gWatch) {
        ++gAllocations;
        if (n > gLargest)
            gLargest = n;
    }
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}
