/*
 * Holds the process-wide benchmark size, Full unless main chooses otherwise.
 */
#include "BenchSize.h"

namespace tarnwick::bench {

namespace {
TBenchSize size = TBenchSize::Full;
}

TBenchSize BenchSize() { return size; }
void SetBenchSize(TBenchSize chosen) { size = chosen; }

} // namespace tarnwick::bench
