// Rasterised glyphs packed into alpha pages (CanvasImage) that the canvas uploads. Glyphs
// are kept per face instance, pixel size and outline width for the whole run.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/canvas/canvas_image.h"
#include "engine/canvas/geometry.h"

namespace eng {

struct FaceInstance;

struct AtlasGlyph {
  int page = -1;         // -1: nothing to draw (space, or no room)
  Rect2 src;             // pixels in the page
  glm::vec2 bearing{0};  // offset of the bitmap's top-left from the pen, pixels, y down
};

class GlyphAtlas {
 public:
  explicit GlyphAtlas(int page_size = 1024);
  // The glyph at a pixel size (1/4 px steps) with an outline of `outline_px` (0 = filled),
  // its pen shifted right by subpixel / SUBPIXELS of a pixel.
  static constexpr int SUBPIXELS = 4;
  const AtlasGlyph& glyph(FaceInstance* face, uint32_t glyph_index, float pixel_size,
                          float outline_px = 0.0f, int subpixel = 0);
  const CanvasImage& page(int i) const { return *_pages[i]; }
  int page_count() const { return int(_pages.size()); }
  int page_size() const { return _page_size; }
  size_t glyph_count() const { return _glyphs.size(); }
  // How often every page filled up and the atlas started again.
  int resets() const { return _resets; }
  static constexpr size_t MAX_PAGES = 16;

 private:
  bool _place(int w, int h, int& page, int& x, int& y);
  void _reset();
  int _resets = 0;
  int _page_size;
  std::vector<std::unique_ptr<CanvasImage>> _pages;
  struct Shelf {
    int y, h, x;
  };
  std::vector<std::vector<Shelf>> _shelves;
  std::unordered_map<uint64_t, AtlasGlyph> _glyphs;
};

// The atlas that text drawing uses.
GlyphAtlas& glyph_atlas();

}  // namespace eng
