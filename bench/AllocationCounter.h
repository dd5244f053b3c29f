#pragma once

#include <cstddef>

// The bytes the program holds on the heap through operator new, counted by this benchmark
// program's own operator new and delete.
namespace tarnwick::bench {

std::size_t HeapBytes();
// The most held since the last reset.
std::size_t PeakHeapBytes();
void ResetPeakHeapBytes();

// The most heap held above what was held when it was made (it resets the peak).
class THeapPeak {
public:
    THeapPeak() : base_(HeapBytes()) { ResetPeakHeapBytes(); }
    std::size_t Bytes() const { return PeakHeapBytes() > base_ ? PeakHeapBytes() - base_ : 0; }

private:
    std::size_t base_;
};

} // namespace tarnwick::bench
