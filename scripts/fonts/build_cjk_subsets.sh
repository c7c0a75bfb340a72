#!/usr/bin/env bash
# Cuts the four CJK fonts in assets/fonts down to the characters our texts use: each font keeps
# its own language's translation, plus every non-ASCII character of the built-in text table and
# the language names (so symbols and names always have a glyph in every language). Then the
# rating stars the interface puts into texts are drawn into all four (add_symbols.py).
# Run it after changing any translation.
# Needs: Debian's fonts-noto-cjk and fonttools.
set -euo pipefail
cd "$(dirname "$0")/../.."
src=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
[ -f "$src" ] || { echo "missing $src (apt-get install fonts-noto-cjk)"; exit 1; }
PY=${PYTHON:-python3}
$PY -c "import fontTools" 2>/dev/null || PY=/usr/bin/python3
out=assets/fonts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Characters per font: its own language's translation, plus what every language may show
# through the font chain (the language names and the non-ASCII text of the built-in table).
"$PY" - "$work" <<'PYEOF'
import glob, json, os, sys
work = sys.argv[1]
shared = set(chr(c) for c in range(0x20, 0x7F))
shared.update("\u3000\u3001\u3002\u300C\u300D\uFF01\uFF08\uFF09\uFF0C\uFF1A\uFF1F\u30FC\u2026")
for path in glob.glob("src/services/*.json") + glob.glob("src/services/*.cpp") + glob.glob("src/services/*.h"):
    with open(path, encoding="utf-8", errors="ignore") as f:
        shared.update(c for c in f.read() if ord(c) > 0x7F)
for lang in ("ja", "ko", "zh_CN", "zh_TW"):
    chars = set(shared)
    path = f"translations/{lang}.json"
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for v in json.load(f).values():
                if isinstance(v, str):
                    chars.update(v)
    with open(os.path.join(work, lang + ".txt"), "w", encoding="utf-8") as f:
        f.write("".join(sorted(chars)))
    print(f"{lang}: {len(chars)} characters")
PYEOF

i=0
for pair in JP:ja KR:ko SC:zh_CN TC:zh_TW; do
  name=${pair%%:*} lang=${pair##*:}
  "$PY" -m fontTools.subset "$src" --font-number=$i --text-file="$work/$lang.txt" \
    --output-file="$out/NotoSans$name-Subset.otf" --layout-features='*' --no-hinting \
    --name-IDs='*' --notdef-outline
  i=$((i + 1))
done
"$PY" scripts/fonts/add_symbols.py "$out"/NotoSans{JP,KR,SC,TC}-Subset.otf
cp /usr/share/doc/fonts-noto-cjk/copyright "$out/NotoSansCJK.LICENSE.txt"
ls -l "$out"/NotoSans*-Subset.otf
