// DrawList records 2D drawing in local coordinates. A current transform, colour modulation
// and clip stack apply to every command; commands are turned into vertices at once (in
// canvas units, transform applied), and consecutive commands that share their texture,
// material and clip end up in one draw call.
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <vector>

#include "engine/canvas/canvas_image.h"
#include "engine/canvas/canvas_material.h"
#include "engine/canvas/geometry.h"
#include "engine/canvas/style_box.h"

namespace eng {

enum class LineJoin { Miter, Round, Bevel };
enum class LineCap { Butt, Round, Square };

struct GradientStop {
  float offset = 0.0f;  // 0..1 along the gradient
  glm::vec4 color{1.0f};
};

// One glyph of a run: where it goes (canvas units) and its cell in the atlas (pixels).
struct GlyphQuad {
  Rect2 rect;
  Rect2 src;
};

// What the canvas's shader does with a vertex: CanvasVertex::shade holds
// shade + 8 * texture slot.
enum class CanvasShade : int {
  Solid = 0,    // vertex colour only (anti-aliasing baked into vertex alpha)
  Texture = 1,  // texture * colour
  Glyph = 2,    // coverage texture (red channel) as alpha, times colour
  Box = 3,      // signed-distance rounded box with borders
  Shadow = 4,   // blurred rounded box
};

// Flags in CanvasVertex::extra for Box.
enum : int { BOX_AA = 1, BOX_BORDER_BLEND = 2, BOX_CENTER = 4 };

// 52 bytes. Radii, borders and the shadow's blur are half floats: plenty for interface sizes.
struct CanvasVertex {
  glm::vec2 pos;        // canvas units, transformed
  glm::vec2 uv;         // texture coordinate (0..1), or local position from the box centre
  uint32_t color;       // RGBA8, straight alpha: fill
  uint32_t color2;      // RGBA8: border (Box)
  glm::vec2 half_size;  // of the box (Box, Shadow, materials)
  uint16_t extra;       // half float: flags (Box) or blur size (Shadow)
  uint16_t shade;       // CanvasShade + 8 * texture slot
  uint16_t radii[4];    // half floats: top-left, top-right, bottom-right, bottom-left
  uint16_t borders[4];  // half floats: left, top, right, bottom (Box)

  void set_shape(glm::vec2 half, float extra_value, int shade_and_slot);
  void set_radii(glm::vec4 r);
  void set_borders(glm::vec4 b);
  // Read back as floats (tests, tools): (half width, half height, extra, shade).
  glm::vec4 shape_values() const;
  glm::vec4 radii_values() const;
  glm::vec4 borders_values() const;
};

// A clip: an axis-aligned rectangle in canvas units (scissor) and optionally a rounded
// rectangle in some local frame (tested per fragment).
struct CanvasClip {
  Rect2 rect{-1e9f, -1e9f, 2e9f, 2e9f};
  bool rounded = false;
  Transform2D to_local;  // canvas units -> the rounded rectangle's frame
  Rect2 local_rect;
  CornerRadii radii;
  bool operator==(const CanvasClip& o) const {
    return rect == o.rect && rounded == o.rounded &&
           (!rounded || (local_rect == o.local_rect && radii == o.radii &&
                         to_local.a == o.to_local.a && to_local.b == o.to_local.b &&
                         to_local.c == o.to_local.c && to_local.d == o.to_local.d &&
                         to_local.tx == o.to_local.tx && to_local.ty == o.to_local.ty));
  }
};

// Textures one draw call can sample (images and glyph pages alike).
constexpr int CANVAS_TEXTURE_SLOTS = 8;

// A run of indices drawn with one state.
struct DrawCommand {
  uint32_t first_index = 0;
  uint32_t index_count = 0;
  std::array<TexRef, CANVAS_TEXTURE_SLOTS> textures;  // by slot
  int texture_count = 0;
  TexRef texture;                            // slot 0: what a material sees as TEXTURE
  std::shared_ptr<CanvasMaterial> material;  // null = the canvas's own shader
  int clip = 0;                              // index into clips()
};

class DrawList {
 public:
  DrawList();

  // Everything recorded is dropped; the stacks are reset.
  void clear();

  // --- state --------------------------------------------------------------------------
  // The new transform is the current one times `t` (t applies first).
  void push_transform(const Transform2D& t);
  void push_translate(glm::vec2 offset) { push_transform(Transform2D::translation(offset)); }
  void pop_transform();
  const Transform2D& transform() const { return _xforms.back(); }

  // Colours of later commands are multiplied by `m` (and by the outer modulations).
  void push_modulate(glm::vec4 m);
  void pop_modulate();
  glm::vec4 modulate() const { return _modulates.back(); }

  // Clips later commands to a rectangle in local coordinates (intersected with the current
  // clip). Under a rotation the rectangle is clipped exactly, as a rounded clip without radii.
  void push_clip_rect(const Rect2& r);
  // Clips to a rounded rectangle in local coordinates (anti-aliased edge). One rounded
  // shape is active at a time: the innermost; outer clips still apply as rectangles.
  void push_clip_rounded(const Rect2& r, const CornerRadii& radii);
  void pop_clip();

  // Canvas pixels per canvas unit (the canvas sets it); text uses it to rasterise glyphs at
  // the size they appear on screen.
  void set_pixel_scale(float s) { _pixel_scale = s > 0 ? s : 1.0f; }
  float pixel_scale() const { return _pixel_scale; }
  // Pixels per local unit under the current transform.
  float local_pixel_scale() const { return _pixel_scale * transform().scale_factor(); }

  // --- shapes -------------------------------------------------------------------------
  void draw_rect(const Rect2& r, glm::vec4 color);
  void draw_rect_outline(const Rect2& r, glm::vec4 color, float width = 1.0f);
  void draw_rounded_rect(const Rect2& r, float radius, glm::vec4 color);
  void draw_style_box(const StyleBox& style, const Rect2& r);
  // Draws the box's shape through a material (glass, paper). The material sees the
  // rectangle's local frame; the shape's coverage comes from the style box.
  void draw_style_box(const StyleBox& style, const Rect2& r,
                      std::shared_ptr<CanvasMaterial> material);

  void draw_line(glm::vec2 a, glm::vec2 b, glm::vec4 color, float width = 1.0f,
                 bool antialiased = true);
  void draw_polyline(std::span<const glm::vec2> points, glm::vec4 color, float width = 1.0f,
                     bool closed = false, LineJoin join = LineJoin::Miter, bool antialiased = true,
                     LineCap cap = LineCap::Butt);
  // Angles in radians from +x toward +y (clockwise on screen). segments <= 0 picks a count
  // from the size.
  void draw_arc(glm::vec2 center, float radius, float start_angle, float end_angle, int segments,
                glm::vec4 color, float width = 1.0f, bool antialiased = true);
  void draw_circle(glm::vec2 center, float radius, glm::vec4 color, float width = 1.0f,
                   bool antialiased = true);
  void draw_disc(glm::vec2 center, float radius, glm::vec4 color);
  // Filled simple polygon, convex or concave, in either winding; repeated points and
  // collinear runs are tolerated.
  void draw_polygon(std::span<const glm::vec2> points, glm::vec4 color, bool antialiased = true);
  // Triangles with a colour per point (3 points per triangle).
  void draw_triangles(std::span<const glm::vec2> points, std::span<const glm::vec4> colors);
  void draw_dashed_line(glm::vec2 a, glm::vec2 b, glm::vec4 color, float width, float dash,
                        float gap);
  void draw_dashed_rect(const Rect2& r, glm::vec4 color, float width, float dash, float gap);

  // --- pictures -----------------------------------------------------------------------
  // `src` in the texture's pixels; an empty src means the whole texture.
  void draw_texture_rect(const TexRef& tex, const Rect2& dst, glm::vec4 modulate = glm::vec4(1.0f),
                         const Rect2& src = Rect2());
  void draw_gradient_rect(const Rect2& r, std::span<const GradientStop> stops,
                          bool vertical = true);
  void draw_gradient_rect(const Rect2& r, glm::vec4 from, glm::vec4 to, bool vertical = true);
  void draw_radial_gradient(glm::vec2 center, float radius, glm::vec4 inner, glm::vec4 outer,
                            int segments = 48);
  // Glyph coverage from an alpha atlas page, tinted by `color`. Pages and pictures share the
  // draw call's texture slots, so text and icons between boxes stay in one batch.
  void draw_glyphs(const TexRef& atlas, std::span<const GlyphQuad> quads, glm::vec4 color);
  // A rectangle drawn by a material (no rounded shape), optionally with a texture.
  void draw_material_rect(std::shared_ptr<CanvasMaterial> material, const Rect2& r,
                          glm::vec4 color = glm::vec4(1.0f), const TexRef& tex = TexRef());

  // --- results ------------------------------------------------------------------------
  const std::vector<CanvasVertex>& vertices() const { return _vertices; }
  const std::vector<uint32_t>& indices() const { return _indices; }
  const std::vector<DrawCommand>& commands() const { return _commands; }
  const std::vector<CanvasClip>& clips() const { return _clips; }
  bool empty() const { return _indices.empty(); }
  // Number of draw calls the canvas will issue for this list (one per command). Commands
  // break where the material or the clip changes, or when a ninth texture is needed.
  size_t batch_count() const { return _commands.size(); }

 private:
  // Starts or continues a command with the given state; returns the texture's slot (0 when
  // there is none).
  int _begin(const TexRef& tex, const std::shared_ptr<CanvasMaterial>& mat);
  // A quad of the rectangle `r` (local), uvs per corner (tl, tr, br, bl).
  void _quad(const CanvasVertex& proto, const Rect2& r, const glm::vec2 uvs[4]);
  void _solid_vertex(glm::vec2 local_pos, glm::vec4 color);
  void _solid_vertex_packed(glm::vec2 local_pos, uint32_t color);
  void _fill_fringe(std::span<const glm::vec2> ring, glm::vec4 color, float aa);
  void _box(const StyleBox& style, const Rect2& r, const std::shared_ptr<CanvasMaterial>& material);
  void _stroke(std::span<const glm::vec2> pts, glm::vec4 color, float width, bool closed,
               LineJoin join, bool aa, LineCap cap);
  uint32_t _pack(glm::vec4 c) const;
  int _current_clip() const { return _clip_stack.back(); }

  std::vector<CanvasVertex> _vertices;
  std::vector<uint32_t> _indices;
  std::vector<DrawCommand> _commands;
  std::vector<CanvasClip> _clips;
  std::vector<Transform2D> _xforms;
  std::vector<glm::vec4> _modulates;
  std::vector<int> _clip_stack;
  float _pixel_scale = 1.0f;
};

}  // namespace eng
