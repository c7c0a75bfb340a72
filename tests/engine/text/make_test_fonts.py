#!/usr/bin/python3
"""Builds the small fonts the text tests use (run with Debian's python3-fonttools):
  data/var_test.ttf   a variable font of our own: a few bar-shaped letters whose stems
                      follow the wght axis (100..900, default 400)
  data/dejavu_subset.woff2  DejaVu Sans cut down to a few letters, as WOFF2
  data/cjk_pair.ttc   a font collection of two faces cut from our own CJK subsets
                      (assets/fonts): face 0 holds only "日本", face 1 only "한국"
Run from this folder: /usr/bin/python3 make_test_fonts.py [var] [woff2] [collection]
(no argument builds all three)
"""
import subprocess
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables.TupleVariation import TupleVariation

UPEM = 1000
ADV = 600
CAP = 700


def rects_glyph(rects):
    pen = TTGlyphPen(None)
    for (x0, y0, x1, y1) in rects:
        pen.moveTo((x0, y0))
        pen.lineTo((x0, y1))
        pen.lineTo((x1, y1))
        pen.lineTo((x1, y0))
        pen.closePath()
    return pen.glyph()


def shapes(stem):
    """Rectangles of each glyph for a given stem width."""
    mid = ADV / 2
    return {
        ".notdef": [(50, 0, 550, 100)],
        "space": [],
        "I": [(mid - stem / 2, 0, mid + stem / 2, CAP)],
        "H": [(60, 0, 60 + stem, CAP), (540 - stem, 0, 540, CAP), (60, 330, 540, 330 + stem * 0.6)],
        "E": [(60, 0, 60 + stem, CAP), (60, CAP - stem * 0.6, 540, CAP), (60, 330, 480, 330 + stem * 0.6),
              (60, 0, 540, stem * 0.6)],
        "hyphen": [(100, 300, 500, 300 + stem * 0.6)],
    }


CMAP = {ord("I"): "I", ord("H"): "H", ord("E"): "E", ord("-"): "hyphen", ord(" "): "space"}
ORDER = [".notdef", "space", "I", "H", "E", "hyphen"]


def build_var():
    base, light, heavy = shapes(120), shapes(30), shapes(300)
    fb = FontBuilder(UPEM, isTTF=True)
    fb.setupGlyphOrder(ORDER)
    fb.setupCharacterMap(CMAP)
    glyphs = {n: rects_glyph(base[n]) for n in ORDER}
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({n: (ADV if n != "space" else 300, 0) for n in ORDER})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "GlimVarTest", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.setupFvar(axes=[("wght", 100, 400, 900, "Weight")], instances=[])

    def deltas(target):
        out = {}
        for n in ORDER:
            d = []
            for (a, b) in zip(base[n], target[n]):
                (x0, y0, x1, y1), (u0, v0, u1, v1) = a, b
                # points in pen order: (x0,y0) (x0,y1) (x1,y1) (x1,y0)
                d += [(u0 - x0, v0 - y0), (u0 - x0, v1 - y1), (u1 - x1, v1 - y1), (u1 - x1, v0 - y0)]
            out[n] = d + [(0, 0)] * 4  # phantom points: metrics stay
        return out

    dl, dh = deltas(light), deltas(heavy)
    variations = {}
    for n in ORDER:
        if not base[n]:
            continue
        variations[n] = [
            TupleVariation({"wght": (-1.0, -1.0, 0.0)}, [tuple(map(round, p)) for p in dl[n]]),
            TupleVariation({"wght": (0.0, 1.0, 1.0)}, [tuple(map(round, p)) for p in dh[n]]),
        ]
    fb.setupGvar(variations)
    fb.save("data/var_test.ttf")


def build_woff2():
    subprocess.run(["pyftsubset", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "--text=Hello World",
                    "--flavor=woff2", "--output-file=data/dejavu_subset.woff2"], check=True)


def cut(path, text):
    from fontTools import subset
    from fontTools.ttLib import TTFont

    font = TTFont(path)
    options = subset.Options()
    options.notdef_outline = True
    options.name_IDs = ["*"]
    options.hinting = False
    sub = subset.Subsetter(options)
    sub.populate(text=text)
    sub.subset(font)
    return font


def build_collection():
    from fontTools.ttLib.ttCollection import TTCollection

    ttc = TTCollection()
    ttc.fonts = [cut("../../../assets/fonts/NotoSansJP-Subset.otf", "日本"),
                 cut("../../../assets/fonts/NotoSansKR-Subset.otf", "한국")]
    ttc.save("data/cjk_pair.ttc")


if __name__ == "__main__":
    steps = {"var": build_var, "woff2": build_woff2, "collection": build_collection}
    for name in sys.argv[1:] or list(steps):
        steps[name]()
