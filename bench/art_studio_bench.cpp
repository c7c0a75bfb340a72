// The art studio from start under the offscreen driver, frame by frame as the game's loop runs
// it: seconds from start to photos_ready and to atlases_ready, the stage run's total, the decor
// and sticker runs, and the longest frame. The first repetition starts with every cache empty
// (creature meshes, materials, programs), as the game's first start does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "art/art.h"
#include "art/art_atlases.h"
#include "bench_gl_app.h"
#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_stats.h"
#include "engine/render/renderer.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/ui_text.h"
#include "services/device.h"
#include "state/game_state.h"

namespace {

using Clock = std::chrono::steady_clock;

eng::App& app() {
  static eng::App& a = [&]() -> eng::App& {
    eng::App& x = glim_bench::gl_app();
    if (x.is_open()) eng::Renderer::get().warm_up();  // as the game does before its services
    return x;
  }();
  return a;
}

struct Waiter : eng::Node {};

// A device that asks for the low graphics tier (or not).
class TierHost : public glim::DeviceHost {
 public:
  bool low = false;
  std::vector<std::string> user_args() const override {
    return low ? std::vector<std::string>{"--low"} : std::vector<std::string>{};
  }
};

eng::Task after_photos(glim::Art* art, bool* done) {
  co_await art->ensure();
  co_await art->ensure_decor();
  co_await art->ensure_stickers();
  *done = true;
}

double since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// What one start of the studio costs, up to every picture: adult photos, atlases, stage photos,
// then (asked for once the adult photos are there) decor photos and stickers.
void BM_StudioFromStart(benchmark::State& state) {
  if (!app().is_open()) {
    state.SkipWithError("no GL context");
    return;
  }
  eng::set_log_quiet(true);
  // GLIM_BENCH_FRAMES=1 prints the time of the first 12 frames and of every frame over 40 ms.
  const bool print_frames = getenv("GLIM_BENCH_FRAMES") != nullptr;
  glim::Seams seams;
  seams.paths.mobile = true;  // no save folder, no old save to adopt
  glim::GameState gs(seams);
  TierHost host;
  host.low = state.range(0) != 0;
  glim::Device device(host, &gs);
  state.SetLabel(device.low() ? "low tier" : "high tier");
  for (auto _ : state) {
    glim::ArtAtlases::instance().reset();
    eng::SceneTree tree;
    auto* art = tree.root()->make_child<glim::Art>();
    art->is_found = [](std::string_view) { return false; };
    double photos = 0, atlases = 0, stages = 0, decor = 0, stickers = 0;
    double worst_to_photos = 0, worst = 0;
    int frames = 0;
    const Clock::time_point t0 = Clock::now();
    art->photos_ready.connect(nullptr, [&] { photos = since(t0); });
    art->stages_ready.connect(nullptr, [&] { stages = since(t0); });
    art->decor_ready.connect(nullptr, [&] { decor = since(t0); });
    art->_stickers_idle.connect(nullptr, [&] { stickers = since(t0); });
    int conn = art->atlases_ready.connect(nullptr, [&] { atlases = since(t0); });
    (void)art->start(nullptr);
    bool all = false;
    auto* waiter = tree.root()->make_child<Waiter>();
    waiter->start(after_photos(art, &all));
    while (!(all && art->stages_done) && frames < 20000) {
      const Clock::time_point f0 = Clock::now();
      tree.step(1.0 / 60.0);
      eng::window_view().draw(tree, 64, 64, tree.real_time());
      eng::window_view().finish_frame();
      eng::finish_frame_stats();
      const double ms = 1000.0 * since(f0);
      worst = std::max(worst, ms);
      if (photos == 0) worst_to_photos = std::max(worst_to_photos, ms);
      if (print_frames && (frames < 12 || ms > 40.0))
        std::fprintf(stderr, "frame %d %.1f ms%s\n", frames, ms,
                     photos == 0 ? "" : " (after photos)");
      ++frames;
    }
    glim::ArtAtlases::instance().atlases_ready.disconnect(conn);
    state.counters["photos_ready_s"] = photos;
    state.counters["atlases_ready_s"] = atlases;
    state.counters["stage_run_s"] = stages - photos;
    state.counters["decor_ready_s"] = decor;
    state.counters["stickers_done_s"] = stickers;
    state.counters["frames"] = frames;
    state.counters["worst_frame_ms"] = worst;
    state.counters["worst_frame_to_photos_ms"] = worst_to_photos;
    tree.root()->remove_child(art);
    eng::set_ui_default_font(nullptr);
  }
}
BENCHMARK(BM_StudioFromStart)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
