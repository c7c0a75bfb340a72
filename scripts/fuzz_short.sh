#!/usr/bin/env bash
# Builds every fuzz target (fuzz/<name>.cmake declares <name>_fuzz) with clang and runs each for a
# short while on a copy of its corpus (fuzz/<name>_corpus) with its dictionary (fuzz/<name>.dict).
# Usage: scripts/fuzz_short.sh [seconds per target]   (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_TO_RUN="${1:-30}"
BUILD_DIR=build-fuzz

names=()
for f in fuzz/*.cmake; do names+=("$(basename "$f" .cmake)"); done
targets=()
for n in "${names[@]}"; do targets+=("${n}_fuzz"); done

cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DGLIM_FUZZ=ON -DGLIM_TESTS=OFF -DGLIM_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target "${targets[@]}"

for n in "${names[@]}"; do
  corpus="$(mktemp -d)"
  if [ -d "fuzz/${n}_corpus" ]; then cp -r "fuzz/${n}_corpus"/. "$corpus"/; fi
  flags=(-max_total_time="$SECONDS_TO_RUN" -timeout=10 -max_len=65536)
  if [ -f "fuzz/$n.dict" ]; then flags+=(-dict="fuzz/$n.dict"); fi
  echo "== ${n}_fuzz for ${SECONDS_TO_RUN}s"
  set +e
  "$BUILD_DIR/fuzz/${n}_fuzz" "${flags[@]}" "$corpus" > "$corpus.log" 2>&1
  rc=$?
  set -e
  tail -2 "$corpus.log"
  if [ "$rc" -ne 0 ]; then cat "$corpus.log"; rm -rf "$corpus" "$corpus.log"; exit "$rc"; fi
  rm -rf "$corpus" "$corpus.log"
done
