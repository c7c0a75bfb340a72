/*
 * Runs a fixed count of frames and times them, keeping milliseconds for the measured ones.
 * run_frames fills a FrameRun, whose mean_ms and median_ms then reduce the list, both giving 0
 * when it is empty.
 */
#include "engine/render/frame_loop.h"

#include <algorithm>
#include <chrono>
#include <numeric>

#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"

namespace eng {

double FrameRun::mean_ms() const {
  if (frame_ms.empty()) return 0.0;
  return std::accumulate(frame_ms.begin(), frame_ms.end(), 0.0) / double(frame_ms.size());
}

double FrameRun::median_ms() const {
  if (frame_ms.empty()) return 0.0;
  std::vector<double> v = frame_ms;
  const size_t mid = v.size() / 2;
  std::nth_element(v.begin(), v.begin() + long(mid), v.end());
  double m = v[mid];
  // With an even count, nth_element has left the lower half before mid, so its maximum is the
  // other middle value: 4, 1, 3, 2 gives (3 + 2) / 2 = 2.5.
  if (v.size() % 2 == 0) m = (m + *std::max_element(v.begin(), v.begin() + long(mid))) * 0.5;
  return m;
}

FrameRun run_frames(SceneTree& tree, int warmup, int frames, const FrameLoopHooks& hooks,
                    double dt) {
  using clock = std::chrono::steady_clock;
  FrameRun run;
  run.frame_ms.reserve(size_t(std::max(frames, 0)));
  WindowView& view = window_view();
  finish_frame_stats();  // start from clean counters
  auto last = clock::now();
  for (int i = 0; i < warmup + frames; ++i) {
    if (hooks.pump_events) hooks.pump_events();
    tree.step(dt);
    const glm::ivec2 size = hooks.drawable_size ? hooks.drawable_size() : glm::ivec2(1, 1);
    view.draw(tree, size.x, size.y, tree.real_time());
    if (hooks.after_draw) hooks.after_draw();
    view.finish_frame();
    // Copy the counters before the next call resets them.
    run.last_stats = frame_stats();
    finish_frame_stats();
    if (hooks.present) hooks.present();
    const auto now = clock::now();
    if (i >= warmup)
      run.frame_ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    // Each interval runs from present to present, so event handling counts too.
    last = now;
  }
  return run;
}

}  // namespace eng
