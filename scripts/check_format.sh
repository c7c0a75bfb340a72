#!/usr/bin/env bash
# Checks that every C++ file of src, tests, bench and fuzz is laid out as .clang-format says.
# Usage: scripts/check_format.sh [root]   (default: the repository)
# Names every file clang-format would change (and shows the first few changes), exits 1 when
# there is any; fix with `clang-format -i <file>`.
set -euo pipefail
ROOT="${1:-$(dirname "$0")/..}"
cd "$ROOT"
if ! command -v clang-format >/dev/null; then
  echo "check_format: clang-format is not installed (scripts/setup.sh installs it)"
  exit 2
fi
if [ ! -f .clang-format ]; then
  echo "check_format: no .clang-format in $(pwd)"
  exit 2
fi
dirs=()
for d in src tests bench fuzz; do
  if [ -d "$d" ]; then dirs+=("$d"); fi
done
files=()
if [ ${#dirs[@]} -gt 0 ]; then
  # Fuzz corpora hold inputs, not our sources, and may carry any name.
  while IFS= read -r -d '' f; do files+=("$f"); done < <(
    find "${dirs[@]}" -path '*_corpus' -prune -o -type f \
      \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' \) \
      -print0 | sort -z)
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "check_format: no C++ files found"
  exit 0
fi
bad=()
for f in "${files[@]}"; do
  if ! clang-format --style=file "$f" | cmp -s - "$f"; then bad+=("$f"); fi
done
if [ ${#bad[@]} -eq 0 ]; then
  echo "check_format: ${#files[@]} files keep the house layout"
  exit 0
fi
for f in "${bad[@]}"; do echo "$f: differs from .clang-format"; done
# The first few changes, so the kind of slip shows without a flood.
for f in "${bad[@]:0:3}"; do
  clang-format --style=file "$f" | diff -u --label "$f" --label "$f (formatted)" "$f" - | head -n 12 || true
done
echo "check_format: ${#bad[@]} of ${#files[@]} files differ (fix with: clang-format -i <file>)"
exit 1
