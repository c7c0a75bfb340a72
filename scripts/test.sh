#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless (and a short fuzz pass).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh build
bash scripts/fuzz_short.sh "${GLIM_FUZZ_SECONDS:-20}"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
cd build
ctest --output-on-failure -j"$(nproc)" "$@"
