#!/usr/bin/env bash
# Builds everything with clang under AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer, the fuzz targets with libFuzzer, and runs every test suite (every fuzz
# corpus among them), optimised as sanitizers and fuzzers run best. The first sanitizer
# report fails its test.
#   bash scripts/sanitize.sh [BUILD]    (default build-sanitize)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${1:-build-sanitize}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DTARNWICK_WERROR="${TARNWICK_WERROR:-OFF}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_SANITIZE=ON -DTARNWICK_FUZZ=ON
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600
