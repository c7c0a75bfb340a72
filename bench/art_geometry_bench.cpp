// Scene-builder geometry: a 300-box batch (a yard's fence and walls of one material) built and
// committed into one mesh, and the frame that draws it (draw calls reported as a counter).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "art/box_batch.h"
#include "bench_gl_app.h"
#include "engine/platform/app.h"
#include "engine/render/gl.h"
#include "engine/render/nodes.h"
#include "engine/render/render_stats.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"

namespace {

void fill(glim::BoxBatch& b, int n) {
  for (int i = 0; i < n; ++i) {
    const float a = 0.07f * float(i);
    const glm::mat3 turn(glm::vec3(std::cos(a), 0, -std::sin(a)), glm::vec3(0, 1, 0),
                         glm::vec3(std::sin(a), 0, std::cos(a)));
    b.add({0.1f, 1.0f + 0.01f * float(i % 7), 0.02f},
          {float(i % 30) * 0.2f, 0.5f, float(i / 30) * 0.5f}, turn);
  }
}

void BM_BoxBatchAddCommit300(benchmark::State& st) {
  for (auto _ : st) {
    glim::BoxBatch b;
    fill(b, 300);
    eng::MeshPtr m = b.commit();
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_BoxBatchAddCommit300)->Unit(benchmark::kMicrosecond);

eng::App& app() {
  return glim_bench::gl_app();
}

void BM_BoxBatchDraw300(benchmark::State& st) {
  if (!app().is_open()) {
    st.SkipWithError("no GL context");
    return;
  }
  eng::SceneTree tree;
  auto* view = tree.root()->make_child<eng::SubView>(glm::ivec2(256, 256));
  view->mipmaps = false;
  auto* cam = view->make_child<eng::Camera3D>();
  cam->set_position({3.0f, 3.0f, 8.0f});
  cam->look_at({3.0f, 0.5f, 2.0f});
  view->make_child<eng::DirectionalLight3D>()->set_rotation(
      eng::euler_facing({0.2f, -1.0f, -0.3f}));
  glim::BoxBatch b;
  fill(b, 300);
  auto mat = std::make_shared<eng::StandardMaterial>();
  view->make_child<eng::MeshInstance3D>(b.commit(), mat)->cast_shadow = false;
  view->draw(0.0);
  eng::FrameStats last;
  for (auto _ : st) {
    eng::frame_stats().clear();
    view->draw(0.0);
    last = eng::frame_stats();
  }
  // The background is one draw of its own; the batch is the other.
  st.counters["main_draws"] = double(last.pass[int(eng::Pass::Main)].draw_calls);
  st.counters["main_objects"] = double(last.pass[int(eng::Pass::Main)].objects);
}
BENCHMARK(BM_BoxBatchDraw300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
