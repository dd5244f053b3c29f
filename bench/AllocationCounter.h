#pragma once

#include <cstddef>

// The bytes the program holds on the heap through operator new, counted by this benchmark
// program's own operator new and delete.
namespace tarnwick::bench {

std::size_t HeapBytes();
// The most held since the last reset.
std::size_t PeakHeapBytes();
void ResetPeakHeapBytes();

} // namespace tarnwick::bench
