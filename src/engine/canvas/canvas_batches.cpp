#include "engine/canvas/canvas_batches.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {
namespace {

bool same_param(const MaterialParam& a, const MaterialParam& b) {
  if (a.index() != b.index()) return false;
  return std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        const T& y = std::get<T>(b);
        if constexpr (std::is_same_v<T, TexRef>)
          return x.same(y);
        else
          return x == y;
      },
      a);
}

// A batch being planned: its state and the index ranges of the commands it draws.
struct Planned {
  DrawCommand state;
  std::vector<std::pair<uint32_t, uint32_t>> ranges;  // first index, count
  Rect2 shapes;                                       // where its vertices lie
  Rect2 touches;  // where it writes or reads: the shapes grown by a pixel or its reach
};

Rect2 grown(const Rect2& r, glm::vec2 by) {
  return Rect2(r.pos - by, r.size + 2.0f * by);
}

bool overlap(const Rect2& a, const Rect2& b) {
  return a.intersects(b);
}

bool inside(const Rect2& a, const Rect2& b) {
  return a.left() >= b.left() && a.top() >= b.top() && a.right() <= b.right() &&
         a.bottom() <= b.bottom();
}

// Whether `clip` cuts nothing off a shape lying in `shape`: then the shape may draw under
// any other clip that cuts nothing off it either.
bool leaves_alone(const CanvasClip& clip, const Rect2& shape, float pixel) {
  if (clip.rect.size.x < 1e8f && !inside(shape, clip.rect)) return false;
  if (!clip.rounded) return true;
  // Clear of the rounded corners (and their soft edge): inside the cross the corners leave.
  const Rect2 local = clip.to_local.apply_bounds(shape);
  const CornerRadii& r = clip.radii;
  const float round =
      std::max(std::max(r.top_left, r.top_right), std::max(r.bottom_right, r.bottom_left));
  const float edge = 2.0f * pixel * clip.to_local.scale_factor();
  const Rect2& box = clip.local_rect;
  const Rect2 wide(box.pos + glm::vec2(edge, round + edge),
                   box.size - 2.0f * glm::vec2(edge, round + edge));
  const Rect2 tall(box.pos + glm::vec2(round + edge, edge),
                   box.size - 2.0f * glm::vec2(round + edge, edge));
  return inside(local, wide) || inside(local, tall);
}

// Where `cmd` may go in `batch`: false when the state differs; else `slots` maps each of the
// command's texture slots to one of the batch's (textures the batch lacks are added when it
// has room).
bool fits(const Planned& batch, const DrawCommand& cmd, const Rect2& shape, const DrawList& list,
          float pixel, std::array<int, CANVAS_TEXTURE_SLOTS>& slots, int& added) {
  const DrawCommand& b = batch.state;
  const CanvasClip& theirs = list.clips()[size_t(b.clip)];
  const CanvasClip& mine = list.clips()[size_t(cmd.clip)];
  if (b.clip != cmd.clip && !(theirs == mine) &&
      !(leaves_alone(theirs, shape, pixel) && leaves_alone(mine, shape, pixel)))
    return false;
  if (!same_material(b.material, cmd.material)) return false;
  added = 0;
  if (b.material) {
    // A material sees one texture, and a command without one sees white there.
    if (b.texture_count != cmd.texture_count) return false;
    if (b.texture_count == 1 && !b.textures[0].same(cmd.textures[0])) return false;
    slots[0] = 0;
    return true;
  }
  int count = b.texture_count;
  std::array<TexRef, CANVAS_TEXTURE_SLOTS> extra;
  for (int i = 0; i < cmd.texture_count; ++i) {
    const TexRef& t = cmd.textures[size_t(i)];
    int at = -1;
    for (int j = 0; j < b.texture_count && at < 0; ++j)
      if (b.textures[size_t(j)].same(t)) at = j;
    for (int j = 0; j < added && at < 0; ++j)
      if (extra[size_t(j)].same(t)) at = b.texture_count + j;
    if (at < 0) {
      if (count >= CANVAS_TEXTURE_SLOTS) return false;
      extra[size_t(added++)] = t;
      at = count++;
    }
    slots[size_t(i)] = at;
  }
  return true;
}

// Whether any triangle of `cmd`, grown by `by`, meets `area`: a command's outline can be
// far larger than what it covers (a panel's corners and a far caption).
bool covers_any(const DrawList& list, const DrawCommand& cmd, const Rect2& area, float by) {
  const auto& verts = list.vertices();
  const auto& idx = list.indices();
  for (uint32_t i = cmd.first_index; i + 2 < cmd.first_index + cmd.index_count; i += 3) {
    const glm::vec2 a = verts[idx[i]].pos, b = verts[idx[i + 1]].pos, c = verts[idx[i + 2]].pos;
    const glm::vec2 lo = glm::min(a, glm::min(b, c)), hi = glm::max(a, glm::max(b, c));
    if (overlap(grown(Rect2(lo, hi - lo), glm::vec2(by)), area)) return true;
  }
  return false;
}

}  // namespace

bool same_material(const std::shared_ptr<CanvasMaterial>& a,
                   const std::shared_ptr<CanvasMaterial>& b) {
  if (a == b) return true;
  if (!a || !b) return false;
  if (a->program() != b->program() || a->inline_source() != b->inline_source()) return false;
  const auto& pa = a->params();
  const auto& pb = b->params();
  if (pa.size() != pb.size()) return false;
  for (auto ia = pa.begin(), ib = pb.begin(); ia != pa.end(); ++ia, ++ib)
    if (ia->first != ib->first || !same_param(ia->second, ib->second)) return false;
  return true;
}

CanvasBatches plan_batches(const DrawList& list, const BatchRules& rules) {
  const auto& verts = list.vertices();
  const auto& idx = list.indices();
  std::vector<Planned> batches;
  bool renumbered = false;
  // Commands whose textures sit in other slots of their batch, with the new slot of each.
  std::vector<std::pair<const DrawCommand*, std::array<int, CANVAS_TEXTURE_SLOTS>>> moves;
  for (const DrawCommand& cmd : list.commands()) {
    if (cmd.index_count == 0) continue;
    // A clip whose scissor holds no whole pixel row or column (as the renderer rounds it
    // outward) lets nothing through: such a command draws nothing.
    const Rect2& cut = list.clips()[size_t(cmd.clip)].rect;
    const float px_per_unit = 1.0f / rules.pixel;
    if (std::ceil(cut.right() * px_per_unit) <= std::floor(cut.left() * px_per_unit) ||
        std::ceil(cut.bottom() * px_per_unit) <= std::floor(cut.top() * px_per_unit))
      continue;
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (uint32_t i = cmd.first_index; i < cmd.first_index + cmd.index_count; ++i) {
      lo = glm::min(lo, verts[idx[i]].pos);
      hi = glm::max(hi, verts[idx[i]].pos);
    }
    const Rect2 shape(lo, hi - lo);
    const glm::vec2 reach = cmd.material && rules.backdrop_reach
                                ? rules.backdrop_reach(*cmd.material)
                                : glm::vec2(-1.0f);
    const bool looks_behind = reach.x >= 0.0f;
    const Rect2 touch = grown(shape, glm::max(reach, glm::vec2(rules.pixel)));
    // The latest batch it can join, looking back past batches it does not touch.
    Planned* home = nullptr;
    std::array<int, CANVAS_TEXTURE_SLOTS> slots{};
    for (size_t k = batches.size(); k-- > 0;) {
      Planned& b = batches[k];
      const bool touching = overlap(b.touches, touch) &&
                            (looks_behind || covers_any(list, cmd, b.touches, rules.pixel));
      int added = 0;
      // What looks behind itself sees one copy per draw, so it joins no batch it overlaps.
      // Panes side by side may join: the rim of each then blurs what lay behind its
      // neighbour instead of the neighbour's own glass, a change only in the blur's last taps.
      const bool blocked = looks_behind && overlap(grown(b.shapes, glm::vec2(rules.pixel)), shape);
      if (!blocked && fits(b, cmd, shape, list, rules.pixel, slots, added)) {
        home = &b;
        for (int i = 0; i < cmd.texture_count; ++i)
          if (slots[size_t(i)] >= b.state.texture_count)
            b.state.textures[size_t(slots[size_t(i)])] = cmd.textures[size_t(i)];
        b.state.texture_count += added;
        if (b.state.texture_count > 0) b.state.texture = b.state.textures[0];
        break;
      }
      if (touching) break;
    }
    if (!home) {
      Planned p;
      p.state = cmd;
      p.state.first_index = 0;
      p.state.index_count = 0;
      p.shapes = shape;
      p.touches = touch;
      batches.push_back(std::move(p));
      home = &batches.back();
      for (int i = 0; i < cmd.texture_count; ++i) slots[size_t(i)] = i;
    } else {
      home->shapes = home->shapes.merged(shape);
      home->touches = home->touches.merged(touch);
    }
    home->ranges.emplace_back(cmd.first_index, cmd.index_count);
    bool moved = false;
    for (int i = 0; i < cmd.texture_count; ++i) moved = moved || slots[size_t(i)] != i;
    if (moved) {
      renumbered = true;
      moves.emplace_back(&cmd, slots);
    }
  }

  CanvasBatches out;
  out.indices.reserve(idx.size());
  for (Planned& b : batches) {
    DrawCommand c = b.state;
    c.first_index = uint32_t(out.indices.size());
    for (auto [first, count] : b.ranges)
      out.indices.insert(out.indices.end(), idx.begin() + first, idx.begin() + first + count);
    c.index_count = uint32_t(out.indices.size()) - c.first_index;
    out.commands.push_back(std::move(c));
  }
  if (renumbered) {
    // A command's vertices are its own: renumber the slot each of them samples.
    out.vertices = verts;
    for (const auto& [cmd, slots] : moves) {
      for (uint32_t i = cmd->first_index; i < cmd->first_index + cmd->index_count; ++i) {
        const CanvasVertex& from = verts[idx[i]];
        const int shade = from.shade & 7, slot = from.shade >> 3;
        if (slot < cmd->texture_count)
          out.vertices[idx[i]].shade = uint16_t(shade | (slots[size_t(slot)] << 3));
      }
    }
  }
  return out;
}

}  // namespace eng
