#!/usr/bin/env bash
# Rebuilds the interface fonts in assets/fonts from the OFL packages in the npm registry.
# Each package ships its font split by script as WOFF2; we merge Latin, Latin Extended and
# Cyrillic into one TTF per font, keeping the weight axis.
# Needs: npm, python3 with fontTools and brotli (Debian: fonttools python3-brotli).
set -euo pipefail
cd "$(dirname "$0")/../.."
out=assets/fonts
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm init -y >/dev/null && npm install --no-audit --no-fund --silent \
  @fontsource-variable/open-sans@5 @fontsource-variable/caveat@5 @fontsource-variable/nunito@5 \
  @fontsource/lilita-one@5)
nm="$work/node_modules"
merge=scripts/fonts/merge_subsets.py
PY=${PYTHON:-python3}
$PY -c "import fontTools, brotli" 2>/dev/null || PY=/usr/bin/python3

build() {  # build NAME DIR PREFIX SUFFIX SCRIPTS...
  local name=$1 dir=$2 prefix=$3 suffix=$4; shift 4
  local files=()
  for s in "$@"; do files+=("$dir/files/$prefix-$s-$suffix.woff2"); done
  "$PY" "$merge" "$out/$name.ttf" "${files[@]}"
  cp "$dir/LICENSE" "$out/$name.LICENSE.txt"
}

build OpenSans  "$nm/@fontsource-variable/open-sans" open-sans wght-normal latin latin-ext cyrillic cyrillic-ext
build Nunito    "$nm/@fontsource-variable/nunito"    nunito    wght-normal latin latin-ext cyrillic cyrillic-ext
build Caveat    "$nm/@fontsource-variable/caveat"    caveat    wght-normal latin latin-ext cyrillic cyrillic-ext
build LilitaOne "$nm/@fontsource/lilita-one"         lilita-one 400-normal latin latin-ext
