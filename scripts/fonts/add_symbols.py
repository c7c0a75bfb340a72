#!/usr/bin/env python3
"""Draw the game's rating stars into the CJK subset fonts.

Every language's font chain ends in the four CJK subsets, so the marks the interface puts
into texts have a glyph in every language once these fonts carry them:
  U+2605 BLACK STAR  (a full star of a photo rating, a favourite food)
  U+2606 WHITE STAR  (an empty star of a photo rating)
The stars are our own outlines, the same in all four fonts, so a rating looks the same in
every language. A font that already maps one of them gets ours in its place.

The subsets are CID-keyed OpenType (CFF) fonts of 1000 units per em; each new glyph goes
into the font dictionary of the multiplication sign, a symbol of the same kind.

usage: add_symbols.py FONT.otf [MORE.otf ...]   (rewrites each file in place)
"""
import math
import sys

from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.ttLib import TTFont

ADVANCE = 1000  # full width, like the CJK fonts' own symbols
CENTRE = (500.0, 372.0)  # the middle of the ideographic em box (-120..880), a little low
OUTER = 420.0  # radius of the points
INNER_RATIO = math.sin(math.radians(18)) / math.sin(math.radians(54))  # a regular pentagram
STROKE = 62.0  # line width of the white star


def star_points(radius):
    """The ten corners of a star with one point up, counter-clockwise from the top."""
    pts = []
    for i in range(10):
        r = radius if i % 2 == 0 else radius * INNER_RATIO
        a = math.radians(90 + 36 * i)
        pts.append((CENTRE[0] + r * math.cos(a), CENTRE[1] + r * math.sin(a)))
    return pts


def edge_distance(radius):
    """Distance from the centre to the line through a point and its neighbouring corner."""
    (x0, y0), (x1, y1) = star_points(radius)[:2]
    cx, cy = CENTRE
    return abs((x1 - x0) * (y0 - cy) - (x0 - cx) * (y1 - y0)) / math.hypot(x1 - x0, y1 - y0)


def contour(pen, pts):
    pen.moveTo((round(pts[0][0]), round(pts[0][1])))
    for x, y in pts[1:]:
        pen.lineTo((round(x), round(y)))
    pen.closePath()


def draw_star(pen, hollow):
    outer = star_points(OUTER)
    contour(pen, outer)  # counter-clockwise: filled
    if hollow:
        # Every edge of a regular star lies at the same distance from the centre, so the
        # star scaled down by the stroke is the outline's inner edge all round.
        h = edge_distance(OUTER)
        inner = star_points(OUTER * (h - STROKE) / h)
        contour(pen, list(reversed(inner)))  # clockwise: the hole


def add_glyph(font, codepoint, hollow):
    cff = font["CFF "].cff
    top = cff.topDictIndex[0]
    strings = top.CharStrings
    cmap = font.getBestCmap()
    order = font.getGlyphOrder()
    times = cmap.get(0xD7)
    fd = top.FDSelect[order.index(times)] if times and hasattr(top, "FDSelect") else 0
    private = top.FDArray[fd].Private if hasattr(top, "FDArray") else top.Private

    pen = T2CharStringPen(ADVANCE - getattr(private, "nominalWidthX", 0), None)
    draw_star(pen, hollow)
    charstring = pen.getCharString(private=private, globalSubrs=cff.GlobalSubrs)

    name = cmap.get(codepoint)
    if name is None:
        # A CID-keyed font names its glyphs by CID: take the one after the highest in use.
        cids = [int(n[3:]) for n in order if n.startswith("cid") and n[3:].isdigit()]
        name = f"cid{max(cids, default=0) + 1:05d}"
        strings.charStringsIndex.append(charstring)
        strings.charStrings[name] = len(strings.charStringsIndex) - 1
        if hasattr(top, "FDSelect"):
            top.FDSelect.append(fd)
        # The CFF charset may be the font's glyph order list itself: extend a copy, set both.
        order = list(order) + [name]
        top.charset = order
        font.setGlyphOrder(order)
        for table in font["cmap"].tables:
            if table.isUnicode():
                table.cmap[codepoint] = name
    else:
        strings.charStringsIndex[strings.charStrings[name]] = charstring

    xs = [p[0] for p in star_points(OUTER)]
    ys = [p[1] for p in star_points(OUTER)]
    font["hmtx"][name] = (ADVANCE, round(min(xs)))
    if "vmtx" in font:
        origin = font["VORG"].defaultVertOriginY if "VORG" in font else 880
        font["vmtx"][name] = (ADVANCE, round(origin - max(ys)))


def main(paths):
    for path in paths:
        font = TTFont(path)
        add_glyph(font, 0x2605, hollow=False)
        add_glyph(font, 0x2606, hollow=True)
        font["maxp"].numGlyphs = len(font.getGlyphOrder())
        font.save(path)
        check = TTFont(path).getBestCmap()
        assert 0x2605 in check and 0x2606 in check, path
        print(f"{path}: stars added, {len(TTFont(path).getGlyphOrder())} glyphs")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__)
        sys.exit(2)
    main(sys.argv[1:])
