#!/usr/bin/env bash
# Rebuilds every scenery asset of the game from the scripts beside this one:
#   models        assets/models/<id>/<id>_1k.gltf     Blender (blender -b), kit.py + models.py
#   textures      assets/textures/<name>/...          /usr/bin/python3, numpy + PIL (textures.py)
#   sky panorama  assets/hdri/reading_room_1k.hdr     Blender, Cycles on the CPU (sky.py)
#   menu pictures assets/menu/menu_{day,dusk,night}.jpg  Blender, Cycles on the CPU (menu.py)
# Needs: blender, python3-numpy and python3-pil (Debian packages); the Debian python3 runs
# the texture script (it has those modules).
# Usage: scripts/assets/build_all.sh [models|textures|sky|menu ...]   (default: all, in order)
# THREADS (default 4) caps the render threads.
set -euo pipefail
cd "$(dirname "$0")/../.."
here=scripts/assets
THREADS=${THREADS:-4}

need() {
  command -v "$1" >/dev/null 2>&1 || { echo "build_all: needs '$1' ($2)" >&2; exit 1; }
}

steps=("$@")
[ ${#steps[@]} -eq 0 ] && steps=(models textures sky menu)
start=$(date +%s)
for step in "${steps[@]}"; do
  t0=$(date +%s)
  case "$step" in
    models)
      need blender "apt-get install blender"
      blender -b -t "$THREADS" -P "$here/models.py" 2>&1 | grep -E '^MODEL|Error' ;;
    textures)
      /usr/bin/python3 -c 'import numpy, PIL' 2>/dev/null ||
        { echo "build_all: needs apt-get install python3-numpy python3-pil" >&2; exit 1; }
      /usr/bin/python3 "$here/textures.py" ;;
    sky)
      need blender "apt-get install blender"
      blender -b -t "$THREADS" -P "$here/sky.py" 2>&1 | grep -E '^SKY|Error' ;;
    menu)
      need blender "apt-get install blender"
      blender -b -t "$THREADS" -P "$here/menu.py" 2>&1 | grep -E '^MENU|Error' ;;
    *) echo "build_all: unknown step '$step'" >&2; exit 2 ;;
  esac
  echo "build_all: $step took $(( $(date +%s) - t0 )) s"
done
echo "build_all: done in $(( $(date +%s) - start )) s"
