#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time (seconds, default 30), starting
# from the seed corpus in fuzz/corpus. Found inputs stay in build/fuzz/corpus; crashes fail the run.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
dir="$here/build/fuzz"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTROVADEX_FUZZ=ON -DTROVADEX_TESTS=OFF -DTROVADEX_BENCHMARKS=OFF "${launcher[@]}" >/dev/null
targets=(answer ebaytime entities urlencode request)
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]/#/fuzz_}" >&2
for target in "${targets[@]}"; do
  corpus="$dir/corpus/$target"
  mkdir -p "$corpus" "$dir/artifacts"
  log="$dir/fuzz_$target.log"
  status=0
  "$dir/bin/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$dir/artifacts/$target-" \
    "$corpus" "$here/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  runs=$(grep -E '^stat::number_of_executed_units' "$log" | grep -oE '[0-9]+$' || echo 0)
  echo "fuzz_$target: $runs inputs in ${seconds}s, corpus $(ls "$corpus" | wc -l) entries"
  if [ "$status" -ne 0 ]; then
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" >&2 || tail -n 20 "$log" >&2
    echo "fuzz_$target failed" >&2
    exit 1
  fi
done
