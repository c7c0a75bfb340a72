#include "engine/text/text_draw.h"

#include <cmath>
#include <vector>

#include "engine/text/glyph_atlas.h"
#include "engine/text/text_internal.h"

namespace eng {
namespace {

// Glyph quads for one pass (fill or outline) grouped by atlas page.
void emit_pass(DrawList& list, const ShapedText& run, glm::vec2 baseline, glm::vec4 color,
               float outline_units) {
  if (color.a <= 0.0f || run.glyphs.empty()) return;
  GlyphAtlas& atlas = glyph_atlas();
  const float px_per_unit = std::max(list.local_pixel_scale(), 1e-3f);
  // Text under a scaling transform (a popping badge, a zooming card) goes through many sizes;
  // whole-pixel sizes keep the atlas from filling with near-copies.
  const float scaled = list.transform().scale_factor();
  float pixel_size = run.size * px_per_unit;
  if (std::fabs(scaled - 1.0f) > 0.01f) pixel_size = std::max(std::round(pixel_size), 1.0f);
  const float outline_px = outline_units * px_per_unit;
  const Transform2D& t = list.transform();
  // Pixel snapping only makes sense while the text is not rotated or sheared.
  const bool snap = t.is_axis_aligned();
  const float ps = list.pixel_scale();
  Transform2D inv = snap ? t.inverse() : Transform2D();

  std::vector<GlyphQuad> quads;
  int page = -1;
  auto flush = [&] {
    if (!quads.empty() && page >= 0) list.draw_glyphs(TexRef::of(atlas.page(page)), quads, color);
    quads.clear();
  };
  // Small text keeps its exact pen positions with glyphs rasterised at quarter-pixel offsets;
  // large text and text under a rotation place whole-pixel glyphs.
  const int bins = snap && pixel_size <= 40.0f ? GlyphAtlas::SUBPIXELS : 1;
  for (const ShapedGlyph& g : run.glyphs) {
    FaceInstance* face = g.face < run.faces.size() ? run.faces[g.face] : nullptr;
    glm::vec2 pen = baseline + glm::vec2(g.x + g.x_offset, g.y_offset);
    int sub = 0;
    if (snap) {
      // Place the bitmap on whole target pixels: pen in pixels, rounded, back to local.
      glm::vec2 screen = t.apply(pen) * ps;
      float qx = std::floor(screen.x * float(bins) + 0.5f);
      float whole = std::floor(qx / float(bins));
      sub = int(qx - whole * float(bins));
      screen = glm::vec2(whole, std::floor(screen.y + 0.5f));
      pen = inv.apply(screen / ps);
    }
    const AtlasGlyph& a = atlas.glyph(face, g.glyph, pixel_size, outline_px, sub);
    if (a.page < 0) continue;
    Rect2 r(pen + a.bearing / px_per_unit, a.src.size / px_per_unit);
    if (a.page != page) {
      flush();
      page = a.page;
    }
    quads.push_back({r, a.src});
  }
  flush();
}

}  // namespace

void draw_shaped_text(DrawList& list, const ShapedText& run, glm::vec2 baseline,
                      const TextStyle& style) {
  if (style.shadow_color.a > 0.0f) {
    glm::vec2 at = baseline + style.shadow_offset;
    emit_pass(list, run, at, style.shadow_color, style.shadow_outline);
  }
  if (style.outline_size > 0.0f)
    emit_pass(list, run, baseline, style.outline_color, style.outline_size);
  emit_pass(list, run, baseline, style.color, 0.0f);
}

float draw_text(DrawList& list, const Font& font, std::string_view text, glm::vec2 baseline,
                float size, glm::vec4 color, const TextOptions& opt) {
  ShapedText run = font.shape(text, size, opt);
  TextStyle style;
  style.color = color;
  draw_shaped_text(list, run, baseline, style);
  return run.width;
}

void draw_text_layout(DrawList& list, const TextLayout& layout, glm::vec2 top_left,
                      const TextStyle& style) {
  // Shadows first, then outlines, then fills, so that one line's outline never covers the
  // fill of its neighbour.
  if (style.shadow_color.a > 0.0f)
    for (const TextLine& l : layout.lines)
      emit_pass(list, l.run, top_left + style.shadow_offset + glm::vec2(l.x, l.baseline),
                style.shadow_color, style.shadow_outline);
  if (style.outline_size > 0.0f)
    for (const TextLine& l : layout.lines)
      emit_pass(list, l.run, top_left + glm::vec2(l.x, l.baseline), style.outline_color,
                style.outline_size);
  for (const TextLine& l : layout.lines)
    emit_pass(list, l.run, top_left + glm::vec2(l.x, l.baseline), style.color, 0.0f);
}

}  // namespace eng
