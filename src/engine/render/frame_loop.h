#pragma once
// Runs a scene tree's frames in the window view (or any view the caller presents) for a fixed
// number of frames: step the tree, draw, finish the frame and its statistics, present. Tools and
// benchmarks use it instead of copying the game's loop; the per-frame statistics are reset here
// and nowhere else.
#include <functional>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/render/render_stats.h"

namespace eng {

class SceneTree;

struct FrameLoopHooks {
  std::function<void()> pump_events;          // optional: input and window events
  std::function<glm::ivec2()> drawable_size;  // pixels of the window's surface
  std::function<void()> present;              // shows the frame (a buffer swap)
  std::function<void()> after_draw;           // optional: after the 3D picture, before finishing
};

struct FrameRun {
  std::vector<double> frame_ms;  // wall time of each measured frame, present included
  FrameStats last_stats;         // what the renderer did in the last frame
  double mean_ms() const;
  double median_ms() const;
};

// Draws `warmup` frames that are not measured, then `frames` measured ones. The tree steps by
// `dt` seconds a frame (a fixed step keeps runs comparable).
FrameRun run_frames(SceneTree& tree, int warmup, int frames, const FrameLoopHooks& hooks,
                    double dt = 1.0 / 60.0);

}  // namespace eng
