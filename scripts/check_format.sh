#!/usr/bin/env bash
# Checks that every C++ file of the tree is laid out as .clang-format says (Debian's clang-format).
# Usage: scripts/check_format.sh [--fix] [root]   (default root: the repository)
# In a git checkout the files are the tracked ones plus new ones git does not ignore, so a file
# being written is checked before it is committed and build folders never are; elsewhere every
# C++ file under root except build folders. Fuzz corpora hold inputs, not our sources: never.
# Names every file clang-format would change (and shows the first few changes) and exits 1 when
# there is any. With --fix it rewrites them in place instead (scripts/format.sh does that).
set -euo pipefail
FIX=0
if [ "${1:-}" = "--fix" ]; then
  FIX=1
  shift
fi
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

here="$(pwd -P)"
top="$(git rev-parse --show-toplevel 2>/dev/null || true)"
files=()
if [ -n "$top" ] && [ "$(cd "$top" && pwd -P)" = "$here" ]; then
  while IFS= read -r -d '' f; do
    # A tracked file deleted in the working tree is not there to check.
    if [ -f "$f" ]; then files+=("$f"); fi
  done < <(git ls-files -z --cached --others --exclude-standard -- \
             '*.h' '*.hpp' '*.c' '*.cc' '*.cpp' ':!:*_corpus/*' | sort -zu)
else
  while IFS= read -r -d '' f; do files+=("${f#./}"); done < <(
    find . \( -name .git -o -name 'build' -o -name 'build-*' -o -name '*_corpus' \) -prune -o \
      -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' \) \
      -print0 | sort -z)
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "check_format: no C++ files found"
  exit 0
fi

if [ "$FIX" -eq 1 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" clang-format --style=file -i
  echo "check_format: laid out ${#files[@]} files as .clang-format says"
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
echo "check_format: ${#bad[@]} of ${#files[@]} files differ (fix them all with: bash scripts/format.sh)"
exit 1
