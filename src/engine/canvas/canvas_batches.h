// Joins a draw list's commands into fewer draw calls: a command moves back into an earlier
// one of the same state (program, material values, room for its textures, and the same clip
// or clips that cut nothing off it) when nothing drawn between them touches its pixels, so the
// picture stays what the list's order gives. Rows of interface cards (glass face, then text and
// icons, card after card) end up as one draw for all faces and one for all contents.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/canvas/draw_list.h"

namespace eng {

struct CanvasBatches {
  std::vector<DrawCommand> commands;  // ranges into `indices`
  std::vector<uint32_t> indices;
  // The list's vertices with texture slots renumbered where a command joined a batch whose
  // slots differ; empty when every vertex stands as recorded.
  std::vector<CanvasVertex> vertices;
};

struct BatchRules {
  // One target pixel in canvas units: shapes closer than this count as touching.
  float pixel = 1.0f;
  // How far past its own shape (canvas units, across and down) a material looks at what
  // lies behind it (a blur's width); negative when it does not look behind at all. Such a
  // command neither moves past anything drawn within that reach nor lets anything within it
  // move past itself, and joins no batch it overlaps. (Panes of one glass side by side
  // share their backdrop: near a neighbour the blur's outer taps then see what lay behind
  // that neighbour rather than its glass.)
  std::function<glm::vec2(const CanvasMaterial&)> backdrop_reach;
};

// Two materials that draw alike: the same program with equal parameter values.
bool same_material(const std::shared_ptr<CanvasMaterial>& a,
                   const std::shared_ptr<CanvasMaterial>& b);

// The batches of `list`, in the order they must be drawn.
CanvasBatches plan_batches(const DrawList& list, const BatchRules& rules);

}  // namespace eng
