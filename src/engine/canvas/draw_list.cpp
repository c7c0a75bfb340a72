/*
 * Turns drawing calls into one vertex array, one index array and a list of commands, where a
 * command owns one unbroken run of indices. A shape first calls _begin, which continues the last
 * command or opens a new one, then appends vertices and indices and raises the last command's
 * index_count by the same amount. Boxes, pictures and glyphs are single quads that carry their
 * shape as vertex values, while strokes, polygons and gradients are real triangles with a colour
 * at each vertex. The transform and modulate stacks are applied while recording, so later pushes
 * and pops leave recorded geometry alone; clips are kept in a table that commands refer to by
 * index.
 */
#include "engine/canvas/draw_list.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/packing.hpp>

#include "engine/canvas/triangulate.h"
#include "engine/core/math.h"

namespace eng {
namespace {

uint32_t pack_color(glm::vec4 c) {
  auto q = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return q(c.r) | (q(c.g) << 8) | (q(c.b) << 16) | (q(c.a) << 24);
}

// The slot sits above the kind: slot 2 adds 16. The two can be told apart only while the kinds
// stay below 8.
int shade_value(CanvasShade s, int slot = 0) {
  return int(s) + 8 * slot;
}

glm::vec2 perp(glm::vec2 v) {
  return {-v.y, v.x};
}

// A vector too short to have a direction gives zero instead of a division that would put NaN into
// the vertices.
glm::vec2 safe_normalize(glm::vec2 v) {
  float l = glm::length(v);
  return l > 1e-12f ? v / l : glm::vec2(0.0f);
}

int arc_segments(float radius_px, float span) {
  // About one segment per 4 px of arc, at least 8 per full turn.
  int n = int(std::ceil(std::fabs(span) * std::max(radius_px, 1.0f) / 4.0f));
  // A full turn at 20 px gives 125.7 / 4, rounded up to 32. The limits hold for the whole span,
  // however short or long it is.
  return std::clamp(n, 4, 256);
}

}  // namespace

// The extra value is stored as a half float, which keeps whole numbers up to 2048 exact, so the
// box flags survive the trip; fractions may be rounded.
void CanvasVertex::set_shape(glm::vec2 half, float extra_value, int shade_and_slot) {
  half_size = half;
  extra = glm::packHalf1x16(extra_value);
  shade = uint16_t(shade_and_slot);
}

// The order is top left, top right, bottom right, bottom left, as _box fills it.
void CanvasVertex::set_radii(glm::vec4 r) {
  for (int i = 0; i < 4; ++i) radii[i] = glm::packHalf1x16(r[i]);
}

// The order is left, top, right, bottom.
void CanvasVertex::set_borders(glm::vec4 b) {
  for (int i = 0; i < 4; ++i) borders[i] = glm::packHalf1x16(b[i]);
}

glm::vec4 CanvasVertex::shape_values() const {
  return {half_size.x, half_size.y, glm::unpackHalf1x16(extra), float(shade)};
}

glm::vec4 CanvasVertex::radii_values() const {
  return {glm::unpackHalf1x16(radii[0]), glm::unpackHalf1x16(radii[1]),
          glm::unpackHalf1x16(radii[2]), glm::unpackHalf1x16(radii[3])};
}

glm::vec4 CanvasVertex::borders_values() const {
  return {glm::unpackHalf1x16(borders[0]), glm::unpackHalf1x16(borders[1]),
          glm::unpackHalf1x16(borders[2]), glm::unpackHalf1x16(borders[3])};
}

static_assert(sizeof(CanvasVertex) == 52, "the GL vertex layout assumes packed fields");

DrawList::DrawList() {
  clear();
}

// Each stack keeps one base entry, so the current transform, modulate and clip exist even before
// the first push. Clips and commands must be emptied together because commands hold clip indices.
void DrawList::clear() {
  _vertices.clear();
  _indices.clear();
  _commands.clear();
  _clips.assign(1, CanvasClip());
  _xforms.assign(1, Transform2D());
  _modulates.assign(1, glm::vec4(1.0f));
  _clip_stack.assign(1, 0);
}

// --- state --------------------------------------------------------------------------

void DrawList::push_transform(const Transform2D& t) {
  // The product with the parent is stored, so a pop restores the parent exactly, without an
  // inverse.
  _xforms.push_back(_xforms.back() * t);
}

void DrawList::pop_transform() {
  // The base entry stays, so a surplus pop does nothing.
  if (_xforms.size() > 1) _xforms.pop_back();
}

void DrawList::push_modulate(glm::vec4 m) {
  // Nested factors multiply: alpha 0.5 inside alpha 0.5 gives 0.25. Nothing is clamped until a
  // colour is packed, so a factor above 1 can brighten a dark colour.
  _modulates.push_back(_modulates.back() * m);
}

void DrawList::pop_modulate() {
  if (_modulates.size() > 1) _modulates.pop_back();
}

void DrawList::push_clip_rect(const Rect2& r) {
  const Transform2D& t = transform();
  // Under a rotation the bounds of r are larger than r itself, so the rectangle takes the path
  // that also stores the exact local shape.
  if (!t.is_axis_aligned()) {
    push_clip_rounded(r, CornerRadii());
    return;
  }
  // Starting from a copy of the current clip keeps the parent's rounded shape, if it has one,
  // while the rectangle can only shrink.
  CanvasClip c = _clips[size_t(_current_clip())];
  c.rect = c.rect.intersection(t.apply_bounds(r));
  _clips.push_back(c);
  _clip_stack.push_back(int(_clips.size()) - 1);
}

// A clip has room for one rounded shape: a nested push keeps the parent's rectangle in the
// intersection but puts its own rounded shape in place of the parent's.
void DrawList::push_clip_rounded(const Rect2& r, const CornerRadii& radii) {
  const Transform2D& t = transform();
  CanvasClip c = _clips[size_t(_current_clip())];
  c.rect = c.rect.intersection(t.apply_bounds(r));
  c.rounded = true;
  // The inverse takes a canvas point back to the space of r, where the sides are straight along
  // the axes and the radii need no scaling.
  c.to_local = t.inverse();
  c.local_rect = r;
  // Half the shorter side is the most that two corners on one side can share: a 40 by 20 rectangle
  // limits the radii to 10.
  float lim = 0.5f * std::min(r.size.x, r.size.y);
  c.radii = CornerRadii(
      std::clamp(radii.top_left, 0.0f, lim), std::clamp(radii.top_right, 0.0f, lim),
      std::clamp(radii.bottom_right, 0.0f, lim), std::clamp(radii.bottom_left, 0.0f, lim));
  _clips.push_back(c);
  _clip_stack.push_back(int(_clips.size()) - 1);
}

void DrawList::pop_clip() {
  // Only the stack shrinks. The entry in _clips has to stay, since recorded commands still point
  // to it.
  if (_clip_stack.size() > 1) _clip_stack.pop_back();
}

// The modulate is baked in here, at the moment of recording.
uint32_t DrawList::_pack(glm::vec4 c) const {
  return pack_color(c * modulate());
}

// --- command bookkeeping --------------------------------------------------------------

int DrawList::_begin(const TexRef& tex, const std::shared_ptr<CanvasMaterial>& mat) {
  // Returns the texture slot the caller must write into its vertices. Afterwards _commands.back()
  // is the command that the new indices belong to, so no other _begin may come between this call
  // and adding them.
  const int clip = _current_clip();
  const bool want = tex.valid();
  if (!_commands.empty()) {
    DrawCommand& last = _commands.back();
    // Clips are also compared by value, so popping a clip and pushing an equal one does not split
    // the command.
    bool clip_ok = last.clip == clip || _clips[size_t(last.clip)] == _clips[size_t(clip)];
    // A material sees only slot 0, so its commands hold one texture.
    int limit = (mat || last.material) ? 1 : CANVAS_TEXTURE_SLOTS;
    if (clip_ok && last.material == mat) {
      // An untextured shape reads no slot, so it fits into a command whatever textures that holds.
      if (!want) return 0;
      for (int i = 0; i < last.texture_count; ++i)
        if (last.textures[size_t(i)].same(tex)) return i;
      if (last.texture_count < limit) {
        // The new texture takes the first free slot and the old count is returned as its number:
        // with two textures held, the third gets slot 2 and the count becomes 3.
        last.textures[size_t(last.texture_count)] = tex;
        if (last.texture_count == 0) last.texture = tex;
        return last.texture_count++;
      }
    }
  }
  DrawCommand c;
  // Only the last command ever grows, so starting at the current end of the indices keeps the runs
  // contiguous and in drawing order.
  c.first_index = uint32_t(_indices.size());
  if (want) {
    c.textures[0] = tex;
    c.texture = tex;
    c.texture_count = 1;
  }
  c.material = mat;
  c.clip = clip;
  _commands.push_back(std::move(c));
  return 0;
}

// Copies proto to four vertices and fills in position and uv. The uvs must follow the corners: top
// left, top right, bottom right, bottom left. Needs a _begin first, as it adds to the last
// command.
void DrawList::_quad(const CanvasVertex& proto, const Rect2& r, const glm::vec2 uvs[4]) {
  const Transform2D& t = transform();
  const uint32_t base = uint32_t(_vertices.size());
  const glm::vec2 corners[4] = {r.pos, {r.right(), r.top()}, r.end(), {r.left(), r.bottom()}};
  _vertices.resize(base + 4, proto);
  // The pointer is taken after the resize, which may move the array.
  CanvasVertex* v = _vertices.data() + base;
  for (int i = 0; i < 4; ++i) {
    v[i].pos = t.apply(corners[i]);
    v[i].uv = uvs[i];
  }
  const size_t ib = _indices.size();
  _indices.resize(ib + 6);
  uint32_t* ix = _indices.data() + ib;
  ix[0] = base;
  ix[1] = base + 1;
  ix[2] = base + 2;
  ix[3] = base;
  ix[4] = base + 2;
  ix[5] = base + 3;
  _commands.back().index_count += 6;
}

// Packs the colour on every call; loops that reuse a colour pack it once and call the packed form.
void DrawList::_solid_vertex(glm::vec2 local_pos, glm::vec4 color) {
  _solid_vertex_packed(local_pos, _pack(color));
}

// Adds the vertex only. The caller adds the indices that use it and counts them in the command.
void DrawList::_solid_vertex_packed(glm::vec2 local_pos, uint32_t color) {
  CanvasVertex& v = _vertices.emplace_back();
  v.pos = transform().apply(local_pos);
  v.uv = glm::vec2(0.0f);
  v.color = color;
  v.color2 = 0;
  v.half_size = glm::vec2(0.0f);
  v.extra = 0;
  v.shade = uint16_t(shade_value(CanvasShade::Solid));
  for (int i = 0; i < 4; ++i) v.radii[i] = v.borders[i] = 0;
}

// --- shapes -------------------------------------------------------------------------

void DrawList::draw_rect(const Rect2& r, glm::vec4 color) {
  if (r.empty() || color.a <= 0.0f) return;
  StyleBox s;
  s.bg_color = color;
  // Without the fringe the quad covers exactly r, so two upright rectangles that share an edge do
  // not overlap there. A rotated one needs the fringe for its slanted edges.
  s.anti_aliased = !transform().is_axis_aligned();
  _box(s, r, nullptr);
}

void DrawList::draw_rect_outline(const Rect2& r, glm::vec4 color, float width) {
  if (r.empty() || width <= 0.0f) return;
  StyleBox s;
  // With the centre off only the border can show, so a fully transparent colour makes _box record
  // nothing.
  s.draw_center = false;
  s.bg_color = glm::vec4(0.0f);
  s.border_color = color;
  s.border = Sides(width);
  _box(s, r, nullptr);
}

void DrawList::draw_rounded_rect(const Rect2& r, float radius, glm::vec4 color) {
  StyleBox s;
  s.bg_color = color;
  // _box limits the radius, so a large value gives a pill: 50 on a 100 by 30 rectangle becomes 15.
  s.radius = CornerRadii(radius);
  _box(s, r, nullptr);
}

void DrawList::draw_style_box(const StyleBox& style, const Rect2& r) {
  _box(style, r, nullptr);
}

void DrawList::draw_style_box(const StyleBox& style, const Rect2& r,
                              std::shared_ptr<CanvasMaterial> material) {
  _box(style, r, material);
}

// Records at most two quads, the shadow and then the box. Neither has geometry for its corners:
// the quad is a plain rectangle, and size, radii and borders travel in the vertices.
void DrawList::_box(const StyleBox& style, const Rect2& rect,
                    const std::shared_ptr<CanvasMaterial>& material) {
  Rect2 r = style.draw_rect(rect);
  // The test is made on the style's own rectangle, since that is the one drawn.
  if (r.size.x <= 0.0f || r.size.y <= 0.0f) return;
  glm::vec2 half = r.size * 0.5f;
  float lim = std::min(half.x, half.y);
  glm::vec4 radii(std::clamp(style.radius.top_left, 0.0f, lim),
                  std::clamp(style.radius.top_right, 0.0f, lim),
                  std::clamp(style.radius.bottom_right, 0.0f, lim),
                  std::clamp(style.radius.bottom_left, 0.0f, lim));
  // Room for the anti-aliased fringe outside the shape: one pixel in local units.
  float aa = 1.0f / std::max(local_pixel_scale(), 1e-6f);

  // Drop shadow under the box.
  if (style.shadow_size > 0.0f && style.shadow_color.a > 0.0f) {
    // The shadow goes first so that the box covers it, and without the material, which puts it in
    // a command of its own when the box has one.
    _begin(TexRef(), nullptr);
    float grow = style.shadow_size + aa;
    Rect2 sr(r.pos + style.shadow_offset, r.size);
    Rect2 q = sr.grown(grow);
    CanvasVertex v{};
    v.color = _pack(style.shadow_color);
    // The half size stays that of the box although the quad is larger; the blur width travels in
    // the extra value.
    v.set_shape(half, style.shadow_size, shade_value(CanvasShade::Shadow));
    v.set_radii(radii);
    // The uvs are offsets from the centre in local units, not texture coordinates. For a 100 by 40
    // box grown by 5 the top left corner gets (-55, -25) against a half size of (50, 20), which
    // tells how far outside the shape it lies.
    glm::vec2 c = sr.center();
    glm::vec2 uvs[4] = {q.pos - c, glm::vec2(q.right(), q.top()) - c, q.end() - c,
                        glm::vec2(q.left(), q.bottom()) - c};
    _quad(v, q, uvs);
  }

  bool has_border = style.border.any() && style.border_color.a > 0.0f;
  bool has_face = style.draw_center && style.bg_color.a > 0.0f;
  // A box with a material is recorded even if its style alone would show nothing, because the
  // material may supply the colour.
  if (!has_border && !has_face && !material) return;

  _begin(TexRef(), material);
  int flags = (style.anti_aliased ? BOX_AA : 0) | (style.border_blend ? BOX_BORDER_BLEND : 0) |
              (style.draw_center ? BOX_CENTER : 0);
  CanvasVertex v{};
  v.color = _pack(style.draw_center ? style.bg_color : glm::vec4(0.0f));
  v.color2 = _pack(has_border ? style.border_color : glm::vec4(0.0f));
  v.set_shape(half, float(flags), shade_value(CanvasShade::Box));
  v.set_radii(radii);
  // A fully transparent border is sent with zero widths, just like no border; negative widths also
  // count as zero.
  v.set_borders(has_border
                    ? glm::vec4(std::max(style.border.left, 0.0f), std::max(style.border.top, 0.0f),
                                std::max(style.border.right, 0.0f),
                                std::max(style.border.bottom, 0.0f))
                    : glm::vec4(0.0f));
  // The quad grows for the fringe, but the half size and the centre still describe r, so the shape
  // keeps its size.
  Rect2 q = style.anti_aliased ? r.grown(aa) : r;
  glm::vec2 c = r.center();
  glm::vec2 uvs[4] = {q.pos - c, glm::vec2(q.right(), q.top()) - c, q.end() - c,
                      glm::vec2(q.left(), q.bottom()) - c};
  _quad(v, q, uvs);
}

void DrawList::draw_disc(glm::vec2 center, float radius, glm::vec4 color) {
  if (radius <= 0.0f) return;
  StyleBox s;
  s.bg_color = color;
  // A square of side 2 * radius with corners of that radius is a circle, so a disc costs one quad
  // at any size.
  s.radius = CornerRadii(radius);
  _box(s, Rect2(center - glm::vec2(radius), glm::vec2(2.0f * radius)), nullptr);
}

void DrawList::draw_line(glm::vec2 a, glm::vec2 b, glm::vec4 color, float width, bool antialiased) {
  glm::vec2 pts[2] = {a, b};
  // Two points have no joint between them, so the join given here has no effect.
  _stroke(pts, color, width, false, LineJoin::Miter, antialiased, LineCap::Butt);
}

void DrawList::draw_polyline(std::span<const glm::vec2> points, glm::vec4 color, float width,
                             bool closed, LineJoin join, bool antialiased, LineCap cap) {
  _stroke(points, color, width, closed, join, antialiased, cap);
}

void DrawList::draw_arc(glm::vec2 center, float radius, float start_angle, float end_angle,
                        int segments, glm::vec4 color, float width, bool antialiased) {
  if (radius <= 0.0f || !std::isfinite(start_angle) || !std::isfinite(end_angle)) return;
  float span = end_angle - start_angle;
  bool full = std::fabs(span) >= 2.0f * PI - 1e-4f;
  // More than one turn is cut to a single turn with its direction kept, so a translucent ring is
  // not painted over itself.
  if (full) span = span > 0 ? 2.0f * PI : -2.0f * PI;
  // A segment count of zero or less picks one from the radius in pixels.
  int n =
      segments > 0 ? std::min(segments, 1024) : arc_segments(radius * local_pixel_scale(), span);
  std::vector<glm::vec2> pts;
  pts.reserve(size_t(n) + 1);
  // A full circle leaves out the last point, which would repeat the first, and lets the closed
  // stroke join them: 8 segments take 8 points, while an open arc of 8 takes 9.
  int count = full ? n : n + 1;
  for (int i = 0; i < count; ++i) {
    float a = start_angle + span * float(i) / float(n);
    pts.push_back(center + radius * glm::vec2(std::cos(a), std::sin(a)));
  }
  _stroke(pts, color, width, full, LineJoin::Miter, antialiased, LineCap::Butt);
}

void DrawList::draw_circle(glm::vec2 center, float radius, glm::vec4 color, float width,
                           bool antialiased) {
  draw_arc(center, radius, 0.0f, 2.0f * PI, 0, color, width, antialiased);
}

// Walks the cleaned points, puts a cross-section of four vertices at each and joins neighbours
// with quads. Corners that are not mitred get two cross-sections, with the gap between them filled
// separately. All sizes are in local units; px converts them to pixels for the choices that depend
// on what is visible.
void DrawList::_stroke(std::span<const glm::vec2> in, glm::vec4 color, float width, bool closed,
                       LineJoin join, bool aa_on, LineCap cap) {
  // Written as a negation so that a NaN width is refused as well.
  if (!(width > 0.0f) || color.a <= 0.0f || in.size() < 2) return;
  // Drop repeated points: they have no direction.
  std::vector<glm::vec2> pts;
  pts.reserve(in.size() + 1);
  for (glm::vec2 p : in) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    if (pts.empty() || glm::length(p - pts.back()) > 1e-5f) pts.push_back(p);
  }
  // A caller may repeat the first point at the end; left in, it would make a closing segment of no
  // length.
  if (closed && pts.size() > 2 && glm::length(pts.front() - pts.back()) <= 1e-5f) pts.pop_back();
  if (pts.size() < 2) return;
  // Closing two points would run back along the same segment and cover it twice.
  if (closed && pts.size() < 3) closed = false;

  const float px = std::max(local_pixel_scale(), 1e-6f);
  const float aa = aa_on ? 1.0f / px : 0.0f;  // fringe width in local units
  const float hw = 0.5f * width;
  float alpha = 1.0f;
  // The fade is centred on the true edge: width 4 at one pixel per unit gives inner 1.5 and outer
  // 2.5 around the edge at 2.
  float inner = hw - 0.5f * aa, outer = hw + 0.5f * aa;
  if (aa_on && width * px < 1.0f) {  // hairline: keep a one-pixel footprint, fade by width
    // A width of 0.25 px gives a peak alpha of 0.25 fading to zero one pixel away on both sides.
    // The area under that profile is again 0.25, so the line keeps its visual weight.
    alpha = width * px;
    inner = 0.0f;
    outer = aa;
  }
  glm::vec4 core = color, edge = color;
  core.a *= alpha;
  // Only alpha changes across the fringe; the equal red, green and blue keep the faded edge in the
  // line's own hue.
  edge.a = 0.0f;
  // Here inner and outer are both hw, so the fringe quads have no area and their colour is simply
  // that of the core.
  if (!aa_on) edge = core;
  const uint32_t core_c = _pack(core), edge_c = _pack(edge);

  const size_t n = pts.size();
  if (!closed && cap == LineCap::Square) {
    // Moving an end along its own segment does not turn the segment, so with two points the second
    // direction is still right after the first end has moved.
    pts[0] -= safe_normalize(pts[1] - pts[0]) * hw;
    pts[n - 1] += safe_normalize(pts[n - 1] - pts[n - 2]) * hw;
  }
  // The index wraps for closed strokes; open ones ask only for points that have a successor.
  auto dir = [&](size_t i) { return safe_normalize(pts[(i + 1) % n] - pts[i]); };
  auto seg_len = [&](size_t i) { return glm::length(pts[(i + 1) % n] - pts[i]); };
  const float miter_limit = 4.0f;

  _begin(TexRef(), nullptr);
  // A station is 4 vertices across the line: left fringe, left core, right core, right
  // fringe (left = +normal). Consecutive stations are joined by 3 quads.
  auto station = [&](glm::vec2 l_core, glm::vec2 l_edge, glm::vec2 r_core, glm::vec2 r_edge) {
    uint32_t s = uint32_t(_vertices.size());
    _solid_vertex_packed(l_edge, edge_c);
    _solid_vertex_packed(l_core, core_c);
    _solid_vertex_packed(r_core, core_c);
    _solid_vertex_packed(r_edge, edge_c);
    return s;
  };
  // The scale lengthens the offsets along a miter so that both edges keep their distance from the
  // segments.
  auto plain_station = [&](glm::vec2 p, glm::vec2 nrm, float scale) {
    return station(p + nrm * inner * scale, p + nrm * outer * scale, p - nrm * inner * scale,
                   p - nrm * outer * scale);
  };
  // Keeps the command's count in step with the indices; every direct insert has to do the same.
  auto add_indices = [&](std::initializer_list<uint32_t> ids) {
    _indices.insert(_indices.end(), ids);
    _commands.back().index_count += uint32_t(ids.size());
  };
  // The loop makes the left fringe, the core and the right fringe from the four vertices of each
  // station: three quads of 6 indices, 18 in all. It relies on each station's vertices being
  // consecutive.
  auto connect = [&](uint32_t s0, uint32_t s1) {
    const size_t ib = _indices.size();
    _indices.resize(ib + 18);
    uint32_t* ix = _indices.data() + ib;
    for (uint32_t k = 0; k < 3; ++k, ix += 6) {
      uint32_t a = s0 + k, b = s0 + k + 1, c = s1 + k + 1, d = s1 + k;
      ix[0] = a;
      ix[1] = b;
      ix[2] = c;
      ix[3] = a;
      ix[4] = c;
      ix[5] = d;
    }
    _commands.back().index_count += 18;
  };
  // A fan of the stroke's disc around p from direction a0 to a1 (radians, the short way
  // given by `span`), core out to `inner` and fringe to `outer`.
  auto fan = [&](glm::vec2 p, float a0, float span) {
    // Takes its share of the segments of a full turn: at a radius of 20 px that is 32, so a half
    // turn gets 16. At least one is made even for a tiny span.
    int segs = std::max(
        1, int(std::ceil(std::fabs(span) / (2.0f * PI) * float(arc_segments(hw * px, 2.0f * PI)))));
    uint32_t centre = uint32_t(_vertices.size());
    _solid_vertex_packed(p, core_c);
    for (int k = 0; k <= segs; ++k) {
      float a = a0 + span * float(k) / float(segs);
      glm::vec2 d(std::cos(a), std::sin(a));
      _solid_vertex_packed(p + d * inner, core_c);
      _solid_vertex_packed(p + d * outer, edge_c);
    }
    for (int k = 0; k < segs; ++k) {
      // Each step after the centre adds a core and a fringe vertex, hence the stride of 2. One
      // triangle fills the core and two fill the fringe.
      uint32_t i0 = centre + 1 + uint32_t(k) * 2, i1 = i0 + 2;
      add_indices({centre, i0, i1, i0, i0 + 1, i1 + 1, i0, i1 + 1, i1});
    }
  };
  auto angle_of = [](glm::vec2 v) { return std::atan2(v.y, v.x); };

  uint32_t first_station = 0, prev_station = 0;
  bool have_prev = false;
  for (size_t i = 0; i < n; ++i) {
    const glm::vec2 p = pts[i];
    const bool has_in = closed || i > 0;
    const bool has_out = closed || i + 1 < n;
    uint32_t s_in, s_out;
    if (!has_in || !has_out) {
      // An end has one segment only, so that segment alone sets the direction.
      glm::vec2 d = has_out ? dir(i) : dir((i + n - 1) % n);
      s_in = s_out = plain_station(p, perp(d), 1.0f);
      // Strokes under 1.5 px wide keep a plain end, so the fan never meets the hairline case.
      if (cap == LineCap::Round && hw * px >= 0.75f) {
        // A half disc beyond the end, from the left normal round to the right one.
        glm::vec2 nl = perp(d);
        float a0 = angle_of(nl);
        // The sign chooses the side away from the line. For d = (1, 0) the left normal is at 90
        // degrees: plus a half turn passes 180, behind the start, and minus a half turn passes 0,
        // beyond the end.
        fan(p, a0, has_out ? PI : -PI);
      }
    } else {
      const glm::vec2 din = dir((i + n - 1) % n), dout = dir(i);
      const glm::vec2 nin = perp(din), nout = perp(dout);
      // The bisecting normal is zero when the line turns straight back. Then cosang is 0 and scale
      // 1e9, which rules out the miter.
      const glm::vec2 m = safe_normalize(nin + nout);
      const float cosang = glm::dot(m, nin);
      // cosang is the cosine of half the turn, so a right angle gives 1 / 0.707 = 1.41. The limit
      // of 4 is reached at a turn of about 151 degrees; sharper corners fall through to the bevel.
      const float scale = cosang > 1e-3f ? 1.0f / cosang : 1e9f;
      if (join == LineJoin::Miter && scale <= miter_limit) {
        s_in = s_out = plain_station(p, m, scale);
      } else if (cosang > 0.9999f) {
        // The threshold is a turn of about 1.6 degrees, where the gap is too small to need a fill.
        s_in = s_out = plain_station(p, nin, 1.0f);  // straight on: nothing to join
      } else {
        // Bevel and round: both segments share the inner corner (their miter point, kept
        // within the shorter segment) and end square on the outer side, where a wedge or a
        // fan fills the gap. Nothing is covered twice, so translucent strokes stay even.
        const float side = glm::dot(dout - din, m) > 0.0f ? 1.0f : -1.0f;  // +1: +m is inside
        const float reach = std::min(seg_len((i + n - 1) % n), seg_len(i));
        // Keeps the shared corner from running far beyond a short neighbour. With hw 5 and a
        // shorter segment of 10 the limit is 10 / 5 + 1 = 3, while a right angle needs only 1.41.
        const float si = std::min(scale, reach / std::max(hw, 1e-6f) + 1.0f);
        const glm::vec2 ic = p + m * side * inner * si, ie = p + m * side * outer * si;
        auto joint_station = [&](glm::vec2 nrm) {
          // nrm's +side is inside when side > 0.
          if (side > 0.0f) return station(ic, ie, p - nrm * inner, p - nrm * outer);
          return station(p + nrm * inner, p + nrm * outer, ic, ie);
        };
        // These two stations are not connected to each other: the first ends the incoming segment,
        // the second starts the outgoing one, and the fill below closes the space between.
        s_in = joint_station(nin);
        s_out = joint_station(nout);
        const glm::vec2 oin = -side * nin, oout = -side * nout;  // outward normals
        // The segments end on the lines from the inner corner to their outer corners; what
        // lies between those lines and the centre is filled first.
        const bool round = join == LineJoin::Round && hw * px >= 0.75f;
        if (round) {
          uint32_t c = uint32_t(_vertices.size());
          _solid_vertex_packed(ic, core_c);
          _solid_vertex_packed(p + oin * inner, core_c);
          _solid_vertex_packed(p, core_c);
          _solid_vertex_packed(p + oout * inner, core_c);
          add_indices({c, c + 1, c + 2, c, c + 2, c + 3});
          // The difference is brought within half a turn so the fan takes the short way: from 170
          // to -170 degrees gives -340, which becomes 20.
          float a0 = angle_of(oin), a1 = angle_of(oout);
          float span = a1 - a0;
          while (span > PI) span -= 2.0f * PI;
          while (span < -PI) span += 2.0f * PI;
          fan(p, a0, span);
        } else {
          // Wedge: the inner corner, the two outer core corners, and the fringe between them.
          uint32_t c = uint32_t(_vertices.size());
          _solid_vertex_packed(ic, core_c);
          uint32_t a = uint32_t(_vertices.size());
          _solid_vertex_packed(p + oin * inner, core_c);
          _solid_vertex_packed(p + oin * outer, edge_c);
          _solid_vertex_packed(p + oout * inner, core_c);
          _solid_vertex_packed(p + oout * outer, edge_c);
          // One triangle fills the core from the inner corner, and two more carry the fringe along
          // the bevel.
          add_indices({c, a, a + 2, a, a + 1, a + 3, a, a + 3, a + 2});
        }
      }
    }
    if (have_prev)
      connect(prev_station, s_in);
    else
      first_station = s_in;
    // The next segment starts from the outgoing station, which differs from the incoming one at
    // bevel and round corners.
    prev_station = s_out;
    have_prev = true;
  }
  // The first point's incoming station was kept for this; it is where the last segment of a closed
  // stroke must end.
  if (closed) connect(prev_station, first_station);
}

// Adds a band around the ring, full colour half of aa inside the edge and clear half of aa
// outside. It opens no command of its own, so the caller must have called _begin.
void DrawList::_fill_fringe(std::span<const glm::vec2> ring, glm::vec4 color, float aa) {
  size_t n = ring.size();
  float area = polygon_area2(ring);
  float outward = area > 0 ? -1.0f : 1.0f;  // perp() points inward for clockwise (y down) rings
  glm::vec4 edge = color;
  edge.a = 0.0f;
  uint32_t base = uint32_t(_vertices.size());
  for (size_t i = 0; i < n; ++i) {
    glm::vec2 p = ring[i];
    glm::vec2 d0 = safe_normalize(p - ring[(i + n - 1) % n]);
    glm::vec2 d1 = safe_normalize(ring[(i + 1) % n] - p);
    glm::vec2 m = safe_normalize(perp(d0) + perp(d1));
    float c = glm::dot(m, perp(d0));
    // Stretches the offset at corners to keep the band's width, 1.41 at a right angle, and stops
    // at 4 so sharp points do not grow spikes.
    float scale = c > 0.25f ? 1.0f / c : 4.0f;
    glm::vec2 off = m * outward * aa * scale;
    _solid_vertex(p - off * 0.5f, color);
    _solid_vertex(p + off * 0.5f, edge);
  }
  for (size_t i = 0; i < n; ++i) {
    // The last edge wraps to the first pair of vertices, which closes the band.
    uint32_t a = base + uint32_t(i) * 2, b = base + uint32_t((i + 1) % n) * 2;
    _indices.insert(_indices.end(), {a, a + 1, b + 1, a, b + 1, b});
  }
  _commands.back().index_count += uint32_t(n) * 6;
}

void DrawList::draw_polygon(std::span<const glm::vec2> points, glm::vec4 color, bool antialiased) {
  if (color.a <= 0.0f) return;
  std::vector<glm::vec2> ring = clean_polygon(points);
  if (ring.size() < 3) return;
  std::vector<uint32_t> tris;
  // Both failure tests come before _begin, so a polygon that cannot be filled leaves no empty
  // command behind.
  if (triangulate_polygon(ring, tris) == 0) return;
  _begin(TexRef(), nullptr);
  uint32_t base = uint32_t(_vertices.size());
  for (glm::vec2 p : ring) _solid_vertex(p, color);
  // The triangles index the cleaned ring, not the points passed in, so the vertices must come from
  // that ring too.
  for (uint32_t i : tris) _indices.push_back(base + i);
  _commands.back().index_count += uint32_t(tris.size());
  if (antialiased) _fill_fringe(ring, color, 1.0f / std::max(local_pixel_scale(), 1e-6f));
}

void DrawList::draw_triangles(std::span<const glm::vec2> points,
                              std::span<const glm::vec4> colors) {
  // Points left over after the last whole triangle are ignored: 8 points draw 2 triangles. Points
  // without a colour become white.
  size_t n = points.size() - points.size() % 3;
  if (n == 0) return;
  _begin(TexRef(), nullptr);
  uint32_t base = uint32_t(_vertices.size());
  for (size_t i = 0; i < n; ++i)
    _solid_vertex(points[i], i < colors.size() ? colors[i] : glm::vec4(1.0f));
  for (uint32_t i = 0; i < n; ++i) _indices.push_back(base + i);
  _commands.back().index_count += uint32_t(n);
}

void DrawList::draw_dashed_line(glm::vec2 a, glm::vec2 b, glm::vec4 color, float width, float dash,
                                float gap) {
  float len = glm::length(b - a);
  if (len <= 0.0f) return;
  // A zero, negative or NaN dash length gives a solid line; as a step it might never reach the
  // end.
  if (!(dash > 0.0f)) {
    draw_line(a, b, color, width);
    return;
  }
  // A negative gap could cancel the dash and stop the loop from advancing.
  gap = std::max(gap, 0.0f);
  glm::vec2 d = (b - a) / len;
  int guard = 0;
  // The guard ends the line after 4096 dashes, which bounds the vertices a tiny pattern can
  // produce.
  for (float s = 0.0f; s < len && guard < 4096; s += dash + gap, ++guard) {
    // The last dash is cut at the end: length 9 with dash 4 and gap 2 draws 0 to 4 and 6 to 9.
    float e = std::min(s + dash, len);
    draw_line(a + d * s, a + d * e, color, width);
  }
}

void DrawList::draw_dashed_rect(const Rect2& r, glm::vec4 color, float width, float dash,
                                float gap) {
  if (r.empty()) return;
  // The outline runs on the rectangle's edge, inset by half the width so it stays inside.
  Rect2 q = r.grown(-0.5f * width);
  glm::vec2 p[4] = {q.pos, {q.right(), q.top()}, q.end(), {q.left(), q.bottom()}};
  // Each side starts the pattern afresh, so a dash begins at every corner.
  for (int i = 0; i < 4; ++i) draw_dashed_line(p[i], p[(i + 1) % 4], color, width, dash, gap);
}

// --- pictures -----------------------------------------------------------------------

void DrawList::draw_texture_rect(const TexRef& tex, const Rect2& dst, glm::vec4 mod,
                                 const Rect2& src) {
  if (dst.empty()) return;
  // Without a texture the rectangle is filled with the modulate colour.
  if (!tex.valid()) {
    draw_rect(dst, mod);
    return;
  }
  const int slot = _begin(tex, nullptr);
  // src is in texture pixels, and an empty one stands for the whole picture.
  Rect2 s = src.empty() ? Rect2(0, 0, float(tex.width), float(tex.height)) : src;
  glm::vec2 inv(1.0f / float(tex.width), 1.0f / float(tex.height));
  glm::vec2 u0 = s.pos * inv, u1 = s.end() * inv;
  // Pictures stored bottom row first are mirrored within the texture: at height 100, rows 0 to 25
  // become v from 1 down to 0.75.
  if (tex.flip_y) {
    u0.y = 1.0f - u0.y;
    u1.y = 1.0f - u1.y;
  }
  CanvasVertex v{};
  v.color = _pack(mod);
  v.set_shape(glm::vec2(0.0f), 0.0f, shade_value(CanvasShade::Texture, slot));
  glm::vec2 uvs[4] = {u0, {u1.x, u0.y}, u1, {u0.x, u1.y}};
  _quad(v, dst, uvs);
}

void DrawList::draw_gradient_rect(const Rect2& r, std::span<const GradientStop> in, bool vertical) {
  if (r.empty() || in.empty()) return;
  std::vector<GradientStop> stops(in.begin(), in.end());
  // Stops with equal offsets keep the caller's order, which decides the colour on each side of a
  // hard step.
  std::stable_sort(stops.begin(), stops.end(), [](const GradientStop& a, const GradientStop& b) {
    return a.offset < b.offset;
  });
  for (auto& s : stops) s.offset = std::clamp(s.offset, 0.0f, 1.0f);
  // The end colours are extended to the edges: stops at 0.25 and 0.75 give three bands, the outer
  // two in one colour.
  if (stops.front().offset > 0.0f)
    stops.insert(stops.begin(), GradientStop{0.0f, stops.front().color});
  if (stops.back().offset < 1.0f) stops.push_back(GradientStop{1.0f, stops.back().color});
  _begin(TexRef(), nullptr);
  for (size_t i = 0; i + 1 < stops.size(); ++i) {
    float a = stops[i].offset, b = stops[i + 1].offset;
    // Two stops at the same offset have no band between them; the colour jumps there because the
    // neighbouring bands use separate vertices.
    if (b <= a) continue;
    uint32_t base = uint32_t(_vertices.size());
    if (vertical) {
      float y0 = r.pos.y + r.size.y * a, y1 = r.pos.y + r.size.y * b;
      _solid_vertex({r.left(), y0}, stops[i].color);
      _solid_vertex({r.right(), y0}, stops[i].color);
      _solid_vertex({r.right(), y1}, stops[i + 1].color);
      _solid_vertex({r.left(), y1}, stops[i + 1].color);
    } else {
      float x0 = r.pos.x + r.size.x * a, x1 = r.pos.x + r.size.x * b;
      _solid_vertex({x0, r.top()}, stops[i].color);
      _solid_vertex({x1, r.top()}, stops[i + 1].color);
      _solid_vertex({x1, r.bottom()}, stops[i + 1].color);
      _solid_vertex({x0, r.bottom()}, stops[i].color);
    }
    _indices.insert(_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    _commands.back().index_count += 6;
  }
}

void DrawList::draw_gradient_rect(const Rect2& r, glm::vec4 from, glm::vec4 to, bool vertical) {
  GradientStop s[2] = {{0.0f, from}, {1.0f, to}};
  draw_gradient_rect(r, s, vertical);
}

void DrawList::draw_radial_gradient(glm::vec2 center, float radius, glm::vec4 inner,
                                    glm::vec4 outer, int segments) {
  if (radius <= 0.0f) return;
  // Fewer than 8 would look angular, and the upper limit bounds the vertices.
  segments = std::clamp(segments, 8, 512);
  _begin(TexRef(), nullptr);
  uint32_t base = uint32_t(_vertices.size());
  _solid_vertex(center, inner);
  for (int i = 0; i < segments; ++i) {
    float a = 2.0f * PI * float(i) / float(segments);
    _solid_vertex(center + radius * glm::vec2(std::cos(a), std::sin(a)), outer);
  }
  // The rim vertices follow the centre, so they start at base + 1, and the last triangle wraps to
  // the first of them.
  for (int i = 0; i < segments; ++i)
    _indices.insert(_indices.end(),
                    {base, base + 1 + uint32_t(i), base + 1 + uint32_t((i + 1) % segments)});
  _commands.back().index_count += uint32_t(segments) * 3;
}

void DrawList::draw_glyphs(const TexRef& atlas, std::span<const GlyphQuad> quads, glm::vec4 color) {
  if (quads.empty() || !atlas.valid() || color.a <= 0.0f) return;
  // One call serves the whole run, since _quad never opens a command and the slot therefore stays
  // valid for all the glyphs.
  const int slot = _begin(atlas, nullptr);
  CanvasVertex v{};
  v.color = _pack(color);
  v.set_shape(glm::vec2(0.0f), 0.0f, shade_value(CanvasShade::Glyph, slot));
  glm::vec2 inv(1.0f / float(atlas.width), 1.0f / float(atlas.height));
  for (const GlyphQuad& g : quads) {
    glm::vec2 u0 = g.src.pos * inv, u1 = g.src.end() * inv;
    glm::vec2 uvs[4] = {u0, {u1.x, u0.y}, u1, {u0.x, u1.y}};
    _quad(v, g.rect, uvs);
  }
}

void DrawList::draw_material_rect(std::shared_ptr<CanvasMaterial> material, const Rect2& r,
                                  glm::vec4 color, const TexRef& tex) {
  if (r.empty()) return;
  // Without a material this is an ordinary picture, or a plain rectangle if the texture is empty
  // too.
  if (!material) {
    draw_texture_rect(tex, r, color);
    return;
  }
  // The slot can be ignored: a material command holds at most one texture, so it is always 0.
  _begin(tex, material);
  CanvasVertex v{};
  v.color = _pack(color);
  glm::vec2 half = r.size * 0.5f;
  // Materials see a plain box: the shape covers the whole rectangle.
  v.set_shape(half, float(BOX_CENTER), shade_value(CanvasShade::Texture));
  glm::vec2 c = r.center();
  // As for boxes, these are offsets from the centre: a 100 by 40 rectangle runs from (-50, -20) to
  // (50, 20), and half_size is what turns them into fractions.
  glm::vec2 uvs[4] = {r.pos - c, glm::vec2(r.right(), r.top()) - c, r.end() - c,
                      glm::vec2(r.left(), r.bottom()) - c};
  _quad(v, r, uvs);
}

}  // namespace eng
