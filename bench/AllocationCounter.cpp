/*
 * Replaces the global operator new and delete so every allocation through them adds to one count
 * of heap bytes held and to the highest count reached, which THeapPeak reads after resetting the
 * peak to what is held. Sizes are malloc_usable_size's, so the figure is what the allocator handed
 * out, not what was asked for.
 */
#include "AllocationCounter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};

void* Allocate(std::size_t size)
{
    // A zero-byte request is raised to one, so new still returns a block of its own.
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (!memory) throw std::bad_alloc();
    const std::size_t now = held.fetch_add(malloc_usable_size(memory)) + malloc_usable_size(memory);
    std::size_t most = peak.load();
    // On failure compare_exchange_weak reloads most, so the loop ends once peak is at least now.
    while (now > most && !peak.compare_exchange_weak(most, now)) {
    }
    return memory;
}

void Release(void* memory) noexcept
{
    if (!memory) return;
    held.fetch_sub(malloc_usable_size(memory));
    std::free(memory);
}

} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* memory) noexcept { Release(memory); }
void operator delete[](void* memory) noexcept { Release(memory); }
void operator delete(void* memory, std::size_t) noexcept { Release(memory); }
void operator delete[](void* memory, std::size_t) noexcept { Release(memory); }

namespace tarnwick::bench {

std::size_t HeapBytes() { return held.load(); }
std::size_t PeakHeapBytes() { return peak.load(); }
void ResetPeakHeapBytes() { peak.store(held.load()); }

} // namespace tarnwick::bench
