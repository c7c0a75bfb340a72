/*
 * Rasterises glyphs on first use and packs them in rows, called shelves, on alpha pages. A request
 * is rounded to quarter-pixel steps and turned into a key; a miss is loaded, optionally stroked,
 * rendered, placed and copied into a page. When no page has room left, the whole atlas is emptied
 * and the request runs again. That reset invalidates references and page rectangles handed out
 * earlier, so use a result before asking for the next glyph.
 */
#include "engine/text/glyph_atlas.h"

#include <cmath>

#include "engine/text/text_internal.h"

#include FT_GLYPH_H
#include FT_STROKER_H

namespace eng {
namespace {

constexpr int PAD = 1;  // empty pixels around each glyph so filtering never bleeds

uint64_t glyph_key(const FaceInstance* face, uint32_t glyph, int size_q, int outline_q, int sub) {
  // Multiplying by 8 leaves the low three bits for the subpixel step: key 5 with step 3 gives 43.
  uint64_t k = face->key * 8 + uint64_t(sub);
  k = k * 0x100000001B3ull ^ glyph;
  k = k * 0x100000001B3ull ^ uint64_t(uint32_t(size_q));
  k = k * 0x100000001B3ull ^ uint64_t(uint32_t(outline_q));
  return k;
}

}  // namespace

GlyphAtlas::GlyphAtlas(int page_size) : _page_size(std::clamp(page_size, 64, 4096)) {}

bool GlyphAtlas::_place(int w, int h, int& page, int& x, int& y) {
  if (w > _page_size || h > _page_size) return false;
  // The bound includes one index past the last page; reaching it opens a new page, and _shelves
  // must grow with _pages.
  for (int p = 0; p <= int(_pages.size()); ++p) {
    if (p == int(_pages.size())) {
      if (_pages.size() >= MAX_PAGES) return false;
      _pages.push_back(
          std::make_unique<CanvasImage>(_page_size, _page_size, CanvasImage::Format::Alpha8));
      _shelves.emplace_back();
    }
    auto& shelves = _shelves[size_t(p)];
    // Best shelf: the lowest one the glyph fits in without wasting much height.
    Shelf* best = nullptr;
    // The 60% rule means a shelf 20 high takes glyphs 12 to 20 high; one 11 high goes elsewhere.
    for (Shelf& s : shelves)
      if (h <= s.h && s.x + w <= _page_size && h * 10 >= s.h * 6 && (!best || s.h < best->h))
        best = &s;
    if (!best) {
      int top = shelves.empty() ? 0 : shelves.back().y + shelves.back().h;
      if (top + h > _page_size) continue;
      shelves.push_back({top, h, 0});
      // Taken after push_back, which may move the shelves.
      best = &shelves.back();
    }
    page = p;
    x = best->x;
    y = best->y;
    best->x += w;
    return true;
  }
  return false;
}

const AtlasGlyph& GlyphAtlas::glyph(FaceInstance* face, uint32_t glyph_index, float pixel_size,
                                    float outline_px, int subpixel) {
  static const AtlasGlyph none;
  // Written as a negated comparison so that NaN is rejected too.
  if (!face || !(pixel_size > 0.0f)) return none;
  // 13.1 px becomes 52 quarter steps and is drawn at 13 px. Sizes below 0.125 px round to 0 and
  // give the empty glyph.
  int size_q = int(std::lround(std::min(pixel_size, 512.0f) * 4.0f));
  int outline_q = int(std::lround(std::clamp(outline_px, 0.0f, 64.0f) * 4.0f));
  if (size_q <= 0) return none;
  subpixel = std::clamp(subpixel, 0, SUBPIXELS - 1);
  uint64_t key = glyph_key(face, glyph_index, size_q, outline_q, subpixel);
  auto it = _glyphs.find(key);
  if (it != _glyphs.end()) return it->second;

  // Stored before rendering, so spaces and failed glyphs are remembered with page -1 and not tried
  // again.
  AtlasGlyph& out = _glyphs[key];
  // The FreeType face is shared by all sizes, so the size must be set before loading.
  if (!face->set_pixel_size(float(size_q) / 4.0f)) return out;
  if (FT_Load_Glyph(face->ft, glyph_index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0)
    return out;
  FT_Glyph g = nullptr;
  if (FT_Get_Glyph(face->ft->glyph, &g) != 0) return out;
  if (outline_q > 0 && g->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Stroker stroker = nullptr;
    // The stroker radius is 26.6 fixed point: a 4 px outline is 16 steps, and 16 * 8 = 128 is a
    // radius of 2 px.
    if (FT_Stroker_New(ft_library(), &stroker) == 0) {
      // The outline grows the glyph by half the outline size on every side.
      FT_Stroker_Set(stroker, FT_Fixed(outline_q * 8), FT_STROKER_LINECAP_ROUND,
                     FT_STROKER_LINEJOIN_ROUND, 0);
      // Keeps the outer border only, giving a solid grown shape instead of a ring.
      FT_Glyph_StrokeBorder(&g, stroker, 0, 1);
      FT_Stroker_Done(stroker);
    }
  }
  // Step 3 of 4 shifts the outline by 48/64, or 0.75 px.
  FT_Vector shift{FT_Pos(subpixel * 64 / SUBPIXELS), 0};
  if (FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, &shift, 1) != 0) {
    FT_Done_Glyph(g);
    return out;
  }
  FT_BitmapGlyph bg = reinterpret_cast<FT_BitmapGlyph>(g);
  const FT_Bitmap& bm = bg->bitmap;
  int w = int(bm.width), h = int(bm.rows);
  if (w > 0 && h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
    int page = 0, x = 0, y = 0;
    bool placed = _place(w + 2 * PAD, h + 2 * PAD, page, x, y);
    const bool fits_a_page = w + 2 * PAD <= _page_size && h + 2 * PAD <= _page_size;
    if (!placed && fits_a_page && _pages.size() >= MAX_PAGES) {
      // Every page is full (text animated through many sizes over a long run): start the
      // atlas again. Glyphs come back as they are drawn; text recorded earlier this frame
      // may show wrong for one frame.
      FT_Done_Glyph(g);
      // This destroys the entry `out` refers to, so it must not be touched afterwards. The retry
      // meets empty pages and the glyph fits one, so it does not reset again.
      _reset();
      return glyph(face, glyph_index, pixel_size, outline_px, subpixel);
    }
    if (placed) {
      // Bitmap rows may be padded to `pitch` bytes; the page gets tightly packed ones.
      std::vector<uint8_t> rows(size_t(w) * size_t(h));
      for (int r = 0; r < h; ++r) {
        const uint8_t* src = bm.buffer + std::ptrdiff_t(r) * bm.pitch;
        std::copy(src, src + w, rows.begin() + std::ptrdiff_t(r) * w);
      }
      _pages[size_t(page)]->write(x + PAD, y + PAD, w, h, rows.data());
      out.page = page;
      out.src = Rect2(float(x + PAD), float(y + PAD), float(w), float(h));
      out.bearing = glm::vec2(float(bg->left), -float(bg->top));
    }
  }
  FT_Done_Glyph(g);
  return out;
}

void GlyphAtlas::_reset() {
  // Pages are blanked but kept, so page numbers stay valid and the padding around new glyphs is
  // empty.
  for (auto& page : _pages) page->fill(glm::u8vec4(0));
  for (auto& shelves : _shelves) shelves.clear();
  _glyphs.clear();
  ++_resets;
}

GlyphAtlas& glyph_atlas() {
  static GlyphAtlas atlas(1024);
  return atlas;
}

}  // namespace eng
