#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a short while on a copy of its corpus.
# Usage: scripts/fuzz_short.sh [seconds per target]   (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_TO_RUN="${1:-30}"
BUILD_DIR=build-fuzz
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DGLIM_FUZZ=ON -DGLIM_TESTS=OFF -DGLIM_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target state_fuzz core_fuzz

run() {  # run TARGET [extra libFuzzer flags...]
  local target=$1; shift
  local corpus
  corpus="$(mktemp -d)"
  cp "fuzz/${target%_fuzz}_corpus"/* "$corpus"/
  echo "== $target for ${SECONDS_TO_RUN}s"
  "$BUILD_DIR/fuzz/$target" -max_total_time="$SECONDS_TO_RUN" -timeout=10 "$@" "$corpus" 2>&1 | tail -3
  local rc=${PIPESTATUS[0]}
  rm -rf "$corpus"
  return "$rc"
}

run state_fuzz -max_len=65536 -dict=fuzz/state.dict
run core_fuzz -max_len=65536
