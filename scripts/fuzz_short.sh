#!/usr/bin/env bash
# Builds the save-loader fuzz target with clang and runs it for a short while.
# Usage: scripts/fuzz_short.sh [seconds]   (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_TO_RUN="${1:-30}"
BUILD_DIR=build-fuzz
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DGLIM_FUZZ=ON -DGLIM_TESTS=OFF -DGLIM_BENCH=OFF
cmake --build "$BUILD_DIR" -j4 --target state_fuzz
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
cp fuzz/state_corpus/* "$corpus"/
"$BUILD_DIR/fuzz/state_fuzz" -max_total_time="$SECONDS_TO_RUN" -max_len=65536 -timeout=10 \
  -dict=fuzz/state.dict "$corpus"
