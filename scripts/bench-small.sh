#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs each once at the small size, so they keep building
# and working; fails when a benchmark reports an error. The figures of bench/README.md come
# from the full size: build-bench/bench/tarnwick_bench without --size.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TARNWICK_BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWICK_BUILD_BENCH=ON -DTARNWICK_BUILD_TESTS=OFF \
  -DTARNWICK_WERROR="${TARNWICK_WERROR:-OFF}"
cmake --build "$build" -j"$(nproc)" --target tarnwick_bench
# The suites the benchmarks build stay in the build folder.
export TMPDIR="$PWD/$build/bench-tmp"
mkdir -p "$TMPDIR"
out="$build/bench-small.txt"
"$build/bench/tarnwick_bench" --size=small --benchmark_min_time=0.01 2>&1 | tee "$out"
if grep -q "ERROR OCCURRED" "$out"; then
  echo "A benchmark failed." >&2
  exit 1
fi
