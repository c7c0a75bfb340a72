// Renderer benchmarks at the phone-like size 1560 x 720:
//  - start-up shader compilation (cold: the driver's shader cache is switched off),
//  - 8,180 instanced grass clumps (about 131k triangles) in one draw,
//  - the test card's garden frame,
//  - a yard of 300 distinct meshes with a two-cascade shadow pass: CPU submission time (the time
//    the render call takes on this thread) and the whole frame including the GPU (glFinish).
// Draw calls, objects and triangles per pass are reported as counters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "../tests/engine/render/test_scenes.h"
#include "engine/platform/app.h"
#include "engine/render/gl.h"
#include "engine/render/render_stats.h"
#include "engine/render/shader.h"
#include "engine/scene/scene_tree.h"

using namespace eng;

namespace {

constexpr int kW = 1560, kH = 720;
double g_compile_ms = -1.0;
int g_programs = 0;

App& app() {
  static App* a = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    auto* x = new App();
    AppConfig c;
    c.width = 64;
    c.height = 64;
    c.hidden = true;
    c.vsync = false;
    if (x->open(c)) gl_context_created(App::gl_loader());
    return x;
  }();
  return *a;
}

struct Frame {
  SceneTree tree;
  SubView* view;
  explicit Frame(bool garden, glm::ivec2 size = {kW, kH}) {
    view = tree.root()->make_child<SubView>(size);
    view->mipmaps = false;
    view->settings.shadow_atlas_size = 2048;
    if (garden)
      scenes::build_garden(view, 0);
    else
      scenes::build_yard(view, 300);
  }
};

void report(benchmark::State& st, const FrameStats& f) {
  st.counters["main_draws"] = double(f.pass[int(Pass::Main)].draw_calls);
  st.counters["main_objects"] = double(f.pass[int(Pass::Main)].objects);
  st.counters["main_tris"] = double(f.pass[int(Pass::Main)].triangles);
  st.counters["shadow_draws"] = double(f.pass[int(Pass::Shadow)].draw_calls);
  st.counters["shadow_tris"] = double(f.pass[int(Pass::Shadow)].triangles);
  st.counters["prepare_ms"] = f.cpu_prepare_ms;
  st.counters["shadow_issue_ms"] = f.cpu_shadow_ms;
  st.counters["main_issue_ms"] = f.cpu_main_ms;
}

// False (and the benchmark marked skipped) without a GL context.
bool have_gl(benchmark::State& st) {
  if (app().is_open()) return true;
  st.SkipWithError("no GL");
  return false;
}

// Draws one frame to warm up, then times whole frames, the GPU's work included (glFinish), and
// reports the last frame's work.
void time_whole_frames(benchmark::State& st, SubView* view) {
  view->draw(0.0);
  glFinish();
  FrameStats last;
  for (auto _ : st) {
    frame_stats().clear();
    view->draw(0.0);
    glFinish();
    last = frame_stats();
  }
  report(st, last);
}

// Times only the draw call on this thread (gathering the tree, culling, sorting and issuing both
// passes); the GPU finishes outside the timed part.
void time_submission(benchmark::State& st, SubView* view) {
  view->draw(0.0);
  glFinish();
  FrameStats last;
  for (auto _ : st) {
    frame_stats().clear();
    auto t0 = std::chrono::steady_clock::now();
    view->draw(0.0);
    auto t1 = std::chrono::steady_clock::now();
    st.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    last = frame_stats();
    glFinish();
  }
  report(st, last);
}

void BM_StartupShaderCompile(benchmark::State& st) {
  if (!have_gl(st)) return;
  for (auto _ : st) {
    if (g_compile_ms < 0.0) {
      // Everything the first garden and yard frames need, from nothing.
      Renderer::get().warm_up();
      Frame a(true), b(false);
      a.view->draw(0.0);
      b.view->draw(0.0);
      glFinish();
      g_compile_ms = ShaderProgram::total_compile_ms();
      g_programs = ShaderProgram::programs_built();
    }
  }
  st.counters["compile_ms"] = g_compile_ms;
  st.counters["programs"] = double(g_programs);
}
BENCHMARK(BM_StartupShaderCompile)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_InstancedGrass8180(benchmark::State& st) {
  if (!have_gl(st)) return;
  SceneTree tree;
  auto* view = tree.root()->make_child<SubView>(glm::ivec2(kW, kH));
  view->mipmaps = false;
  auto env = std::make_shared<Environment>();
  env->background = Background::Sky;
  view->make_child<WorldEnvironment>(env);
  view->make_child<DirectionalLight3D>()->set_rotation({-0.8f, 0.6f, 0.0f});
  auto* field = view->make_child<MultiMeshInstance3D>(scenes::grass_field(8180, 14.0f, {0, 0, -6}));
  field->material_override = scenes::grass_material();
  field->cast_shadow = false;
  auto* cam = view->make_child<Camera3D>();
  cam->set_position({0, 1.5f, 1.5f});
  cam->set_rotation({-0.25f, 0, 0});
  time_whole_frames(st, view);
}
BENCHMARK(BM_InstancedGrass8180)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Yard300MeshesSubmitCpu(benchmark::State& st) {
  if (!have_gl(st)) return;
  Frame f(false);
  time_submission(st, f.view);
}
BENCHMARK(BM_Yard300MeshesSubmitCpu)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same scene into a 156 x 72 view with a 1024 shadow atlas: almost no pixels to fill, so what
// is left is the cost of issuing the draws (our code plus the driver's vertex work).
void BM_Yard300MeshesSubmitCpuTinyView(benchmark::State& st) {
  if (!have_gl(st)) return;
  Frame f(false, {156, 72});
  f.view->settings.shadow_atlas_size = 1024;
  time_submission(st, f.view);
}
BENCHMARK(BM_Yard300MeshesSubmitCpuTinyView)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

void BM_Yard300MeshesWholeFrame(benchmark::State& st) {
  if (!have_gl(st)) return;
  Frame f(false);
  time_whole_frames(st, f.view);
}
BENCHMARK(BM_Yard300MeshesWholeFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The test card as its test draws it: 960 x 540 with 4x MSAA, sky, fog, sun shadows, glass and
// 8,000 grass clumps; the whole frame including the GPU.
void BM_TestCardFrame(benchmark::State& st) {
  if (!have_gl(st)) return;
  SceneTree tree;
  auto* view = tree.root()->make_child<SubView>(glm::ivec2(960, 540));
  view->settings.msaa = 4;
  view->mipmaps = false;
  scenes::build_garden(view, 8000);
  time_whole_frames(st, view);
}
BENCHMARK(BM_TestCardFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
