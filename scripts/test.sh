#!/usr/bin/env bash
# Installs what is missing, builds, checks the include walls and the layout, and runs every
# test headless (and a short fuzz pass).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh build
checks=0
python3 scripts/check_includes.py || checks=1
bash scripts/check_format.sh || checks=1
bash scripts/fuzz_short.sh "${GLIM_FUZZ_SECONDS:-20}"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
cd build
ctest --output-on-failure -j"$(nproc)" "$@"
if [ "$checks" -ne 0 ]; then
  echo "test.sh: the include or format check failed (see above)"
  exit 1
fi
