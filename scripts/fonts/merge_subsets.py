#!/usr/bin/env python3
"""Merge script subsets of one font (as published split by script) into a single TTF.

The subsets are cut from the same source font, so a glyph with the same name has the same
outline everywhere. The first file is the base; glyphs, advances, variations and character
mappings that it lacks are taken from the others. Layout tables (kerning, ligatures) come from
the base only. HVAR is dropped: advance variations then come from gvar's phantom points.

usage: merge_subsets.py OUT.ttf BASE.woff2 [MORE.woff2 ...]
"""
import sys
from fontTools.ttLib import TTFont


def glyph_deps(glyf, name, out):
    """The glyph and every component it draws, recursively."""
    if name in out:
        return
    out.append(name)
    g = glyf[name]
    if g.isComposite():
        for comp in g.components:
            glyph_deps(glyf, comp.glyphName, out)


def merge(out_path, paths):
    base = TTFont(paths[0])
    order = list(base.getGlyphOrder())
    have = set(order)
    bglyf, bhmtx = base["glyf"], base["hmtx"]
    bgvar = base["gvar"] if "gvar" in base else None
    bcmap = base.getBestCmap()
    new_map = {}

    for path in paths[1:]:
        other = TTFont(path)
        oglyf, ohmtx = other["glyf"], other["hmtx"]
        ogvar = other["gvar"] if "gvar" in other else None
        for cp, gname in other.getBestCmap().items():
            if cp in bcmap or cp in new_map:
                continue
            needed = []
            glyph_deps(oglyf, gname, needed)
            for n in needed:
                if n in have:
                    continue
                bglyf[n] = oglyf[n]
                bhmtx[n] = ohmtx[n]
                if bgvar is not None and ogvar is not None and n in ogvar.variations:
                    bgvar.variations[n] = ogvar.variations[n]
                order.append(n)
                have.add(n)
            new_map[cp] = gname

    base.setGlyphOrder(order)
    bglyf.glyphOrder = order
    for table in base["cmap"].tables:
        if table.isUnicode():
            for cp, gname in new_map.items():
                if table.format in (4,) and cp > 0xFFFF:
                    continue
                table.cmap[cp] = gname
    if "HVAR" in base:
        del base["HVAR"]
    base.flavor = None
    base.save(out_path)
    merged = TTFont(out_path)
    print(f"{out_path}: {len(merged.getGlyphOrder())} glyphs, {len(merged.getBestCmap())} characters")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        print(__doc__)
        sys.exit(2)
    merge(sys.argv[1], sys.argv[2:])
