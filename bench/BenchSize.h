#pragma once

// How large the benchmarks' work is: the sizes the figures are taken at, or a small size
// that runs each benchmark once in a few seconds (CI).
namespace tarnwick::bench {

enum class TBenchSize { Small, Full };

TBenchSize BenchSize();
void SetBenchSize(TBenchSize size);

template <typename T> T BySize(T small, T full) { return BenchSize() == TBenchSize::Small ? small : full; }

} // namespace tarnwick::bench
