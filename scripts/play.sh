#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game in a window, on its main menu.
# Arguments after "--" go to the game ("-- --bench" prints the menu's MENU_READY line).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh build
exec ./build/src/glimmerholt "$@"
