// FreeType and HarfBuzz objects behind the text classes. Only engine/text includes this.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstdint>

namespace eng {

class FontFace;

// One face at one weight: a FreeType face (variation coordinates set) for rasterising and
// a HarfBuzz font (same tables, same variation) for shaping in font units.
struct FaceInstance {
  FontFace* owner = nullptr;
  FT_Face ft = nullptr;
  hb_font_t* hb = nullptr;
  float weight = 0.0f;
  int units_per_em = 1000;
  uint64_t key = 0;          // unique per instance, for glyph caches
  float current_px = -1.0f;  // size last set on `ft`
  ~FaceInstance();
  // Sets the FreeType size (in pixels) when it differs from the current one.
  bool set_pixel_size(float px);
};

FT_Library ft_library();

}  // namespace eng
