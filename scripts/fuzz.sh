#!/usr/bin/env bash
# Runs fuzz targets of a build made by scripts/sanitize.sh (or configured with
# -DTARNWICK_FUZZ=ON), each for a while from its checked-in corpus, and fails when any of
# them finds a fault. New inputs gather in BUILD/fuzz-corpus/<target>, so a later run goes on
# from them; a finding's input and log are kept in BUILD/fuzz-findings.
#   bash scripts/fuzz.sh BUILD [SECONDS [TARGET...]]    (default 20 seconds, every target)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/fuzz.sh BUILD [SECONDS [TARGET...]]}
seconds=${2:-20}
shift $(($# < 2 ? $# : 2))
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  for corpus in tests/fuzz/corpus/*/; do targets+=("$(basename "$corpus")"); done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0}
findings="$build/fuzz-findings"
mkdir -p "$findings"
failed=()
for target in "${targets[@]}"; do
  program="$build/tests/fuzz/fuzz_$target"
  if [ ! -x "$program" ]; then
    echo "$target: $program is missing (configure with -DTARNWICK_FUZZ=ON)"
    failed+=("$target")
    continue
  fi
  corpus="$build/fuzz-corpus/$target"
  mkdir -p "$corpus"
  log="$findings/$target.log"
  if "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/$target-" "$corpus" "tests/fuzz/corpus/$target" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)
    echo "$target: $runs runs in ${seconds}s, $coverage, corpus $(find "$corpus" -type f | wc -l) files"
  else
    echo "$target: FOUND A FAULT (input and log in $findings)"
    tail -n 40 "$log"
    failed+=("$target")
  fi
done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]}"
  exit 1
fi
