#pragma once
// Counts the bytes the process holds on the heap, through operator new and pugixml's allocator.
// Include it in exactly one translation unit: it replaces the global allocation functions.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <pugixml.hpp>

namespace heapcounter {

// The replaced operator new has nowhere else to keep its tally. The benchmark runs on one thread.
struct Tally {
    std::size_t current = 0;
    std::size_t peak = 0;
};
inline Tally tally;

// Each block carries its size in front, so that the release knows how much to take off.
constexpr std::size_t HeaderSize = alignof(std::max_align_t);

// Out of line, so that the compiler does not see malloc and free behind the replaced operators
// and take them for a mismatched pair.
[[gnu::noinline]] inline void* Allocate(std::size_t size)
{
    void* block = std::malloc(size + HeaderSize);
    if (!block)
        return nullptr;
    *static_cast<std::size_t*>(block) = size;
    tally.current += size;
    tally.peak = std::max(tally.peak, tally.current);
    return static_cast<char*>(block) + HeaderSize;
}

[[gnu::noinline]] inline void Release(void* memory)
{
    if (!memory)
        return;
    char* block = static_cast<char*>(memory) - HeaderSize;
    tally.current -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

// Sends pugixml's allocations through the tally; call before the first document is made.
inline void CountPugixml() { pugi::set_memory_management_functions(Allocate, Release); }

// The most bytes held on top of what was held before, while `job` ran.
template <typename Job> std::size_t PeakBytesDuring(Job&& job)
{
    const std::size_t before = tally.current;
    tally.peak = before;
    job();
    return tally.peak - before;
}

} // namespace heapcounter

void* operator new(std::size_t size)
{
    if (void* p = heapcounter::Allocate(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return heapcounter::Allocate(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return heapcounter::Allocate(size ? size : 1); }
void operator delete(void* p) noexcept { heapcounter::Release(p); }
void operator delete[](void* p) noexcept { heapcounter::Release(p); }
void operator delete(void* p, std::size_t) noexcept { heapcounter::Release(p); }
void operator delete[](void* p, std::size_t) noexcept { heapcounter::Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { heapcounter::Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { heapcounter::Release(p); }
