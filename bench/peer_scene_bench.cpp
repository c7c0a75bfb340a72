// The renderer's stress scene, built through the engine's public API and drawn in a window at
// 1560 x 720 for a fixed number of frames: 300 lit 0.3 m boxes of random colours, a sun pitched
// -50 deg and turned -30 deg with two shadow cascades over 10 m, depth fog 25-110 m, the
// procedural sky, filmic tone mapping, a 160 m ground and 8,180 instanced grass clumps (four
// blades of four triangles, casting no shadow), seen from (0, 1.6, 4) pitched -12 deg with a
// 64 deg field of view. Prints the mean and median frame time, the draw calls per pass and the
// triangles, and writes the last frame as a PNG.
//
//   bench_peer_scene [--frames=240] [--warmup=30] [--png=FILE] [--no-grass] [--no-shadows]
//                    [--offscreen] [--no-instancing] [--no-prepass] [--shadow-taps=1|4|8 (4)]
//                    [--size=WxH (1560x720)] [--passes]
// --passes waits for the GPU after each part of the frame and prints the mean time of each
// (PASSES line); the waits cost some speed, so compare frame times only without it.
// A small --size keeps the vertex and triangle work and drops most of the pixel work, which
// tells the two apart.
// Without --offscreen it uses SDL's default video driver (X11 under xvfb-run), as a peer engine
// drawing the same scene would.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "../tests/engine/render/test_scenes.h"
#include "engine/platform/app.h"
#include "engine/render/frame_loop.h"
#include "engine/render/gl.h"
#include "engine/render/nodes.h"
#include "engine/render/primitives.h"
#include "engine/render/surface_builder.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"

using namespace eng;

namespace {

constexpr float kPi = 3.14159265f;

// Four blades of four triangles each, every vertex facing up, as the scene describes them.
MeshPtr clump_mesh() {
  SurfaceBuilder b;
  for (int k = 0; k < 4; ++k) {
    float a = float(k) * kPi / 4.0f;
    glm::vec3 d = glm::vec3(std::cos(a), 0.0f, std::sin(a)) * 0.02f;
    glm::vec3 p[5] = {-d, d, -d * 0.6f + glm::vec3(0, 0.1f, 0), d * 0.6f + glm::vec3(0, 0.1f, 0),
                      glm::vec3(0, 0.2f, 0)};
    uint32_t base = uint32_t(b.vertex_count());
    for (const auto& q : p) {
      b.set_normal({0, 1, 0});
      b.add_vertex(q);
    }
    const uint32_t tris[4][3] = {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}, {0, 2, 4}};
    for (const auto& t : tris) b.add_triangle(base + t[0], base + t[1], base + t[2]);
  }
  return b.commit();
}

void build(Node* root, bool grass, bool shadows) {
  auto env = std::make_shared<Environment>();
  env->background = Background::Sky;
  // The peer engine's default procedural sky, so both pictures show the same day.
  env->sky.top_color = {0.647f, 0.839f, 0.945f};
  env->sky.horizon_color = {0.839f, 0.918f, 0.98f};
  env->sky.ground_horizon_color = {0.424f, 0.396f, 0.373f};
  env->sky.ground_bottom_color = {0.157f, 0.184f, 0.212f};
  env->sky.curve = 0.09f;
  env->sky.ground_curve = 0.02f;
  env->ambient_source = AmbientSource::Sky;
  env->fog = true;
  env->fog_start = 25.0f;
  env->fog_end = 110.0f;
  env->tonemap = ToneMap::Filmic;
  root->make_child<WorldEnvironment>(env);

  auto* sun = root->make_child<DirectionalLight3D>();
  sun->set_rotation({glm::radians(-50.0f), glm::radians(-30.0f), 0.0f});
  sun->light.shadow = shadows;
  sun->light.shadow_cascades = 2;
  sun->light.shadow_distance = 10.0f;

  scenes::Lcg rng(7);
  MeshPtr box = make_mesh(box_arrays({0.3f, 0.3f, 0.3f}));
  for (int i = 0; i < 300; ++i) {
    auto m = std::make_shared<StandardMaterial>();
    m->albedo = glm::vec4(rng.next(), rng.next(), rng.next(), 1.0f);
    m->roughness = 0.7f;
    auto* mi = root->make_child<MeshInstance3D>(box, m);
    mi->set_position({rng.range(-8.0f, 8.0f), 0.15f, rng.range(-14.0f, 2.0f)});
  }
  root->make_child<MeshInstance3D>(make_mesh(plane_arrays({160.0f, 160.0f})),
                                   std::make_shared<StandardMaterial>());

  if (grass) {
    auto mm = std::make_shared<MultiMesh>();
    mm->mesh = clump_mesh();
    auto gm = std::make_shared<StandardMaterial>();
    gm->albedo = {0.3f, 0.6f, 0.2f, 1.0f};
    gm->cull = CullMode::Disabled;
    mm->mesh->set_surface_material(0, gm);
    mm->set_instance_count(8180);
    for (int i = 0; i < 8180; ++i) {
      glm::mat4 t = glm::translate(
          glm::mat4(1.0f), glm::vec3(rng.range(-7.0f, 7.0f), 0.0f, rng.range(-12.0f, 2.0f)));
      t = glm::rotate(t, rng.next() * 2.0f * kPi, glm::vec3(0, 1, 0));
      mm->set_instance_transform(i, t);
    }
    auto* g = root->make_child<MultiMeshInstance3D>(mm);
    g->cast_shadow = false;
  }

  auto* cam = root->make_child<Camera3D>();
  cam->fov = 64.0f;
  cam->set_position({0.0f, 1.6f, 4.0f});
  cam->set_rotation({glm::radians(-12.0f), 0.0f, 0.0f});
  cam->current = true;
}

int arg_int(const std::string& a, const char* name, int fallback) {
  const std::string p = std::string(name) + "=";
  return a.rfind(p, 0) == 0 ? std::atoi(a.c_str() + p.size()) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 240, warmup = 30;
  bool grass = true, shadows = true, offscreen = false, instancing = true, prepass = true;
  int taps = 4;  // the high graphics tier's filter
  int width = 1560, height = 720;
  bool passes = false;
  std::string png = "peer_scene.png";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    frames = arg_int(a, "--frames", frames);
    warmup = arg_int(a, "--warmup", warmup);
    if (a.rfind("--png=", 0) == 0) png = a.substr(6);
    if (a == "--no-grass") grass = false;
    if (a == "--no-shadows") shadows = false;
    if (a == "--offscreen") offscreen = true;
    if (a == "--no-instancing") instancing = false;
    if (a == "--no-prepass") prepass = false;
    if (a == "--passes") passes = true;
    taps = arg_int(a, "--shadow-taps", taps);
    if (a.rfind("--size=", 0) == 0 && std::sscanf(a.c_str() + 7, "%dx%d", &width, &height) != 2)
      width = 0;
  }
  if (width < 16 || height < 16 || width > 4096 || height > 4096) {
    std::fprintf(stderr, "bench_peer_scene: --size must be WxH, each side 16 to 4096\n");
    return 2;
  }
  if (frames < 1 || warmup < 0) {
    std::fprintf(stderr, "bench_peer_scene: --frames must be at least 1, --warmup at least 0\n");
    return 2;
  }
  if (offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  App app;
  AppConfig cfg;
  cfg.title = "stress scene";
  cfg.width = width;
  cfg.height = height;
  cfg.resizable = false;
  cfg.vsync = false;
  if (!app.open(cfg)) {
    std::fprintf(stderr, "bench_peer_scene: no window or GL context\n");
    return 1;
  }
  gl_context_created(App::gl_loader());
  {
    SceneTree tree;
    build(tree.root(), grass, shadows);
    window_view().settings.msaa = 0;
    window_view().settings.shadows = true;
    window_view().settings.auto_instancing = instancing;
    window_view().settings.depth_prepass = prepass;
    window_view().settings.shadow_taps = taps;
    window_view().settings.time_passes = passes;
    Renderer::get().warm_up();
    Image last;
    FrameLoopHooks hooks;
    hooks.pump_events = [&] { app.pump_events(); };
    hooks.drawable_size = [&] { return app.drawable_size(); };
    hooks.present = [&] { app.swap(); };
    // Process CPU time over the measured frames: on a software GPU it is the work done, which a
    // loaded machine does not inflate as much as wall time.
    auto cpu_now = [] {
      timespec t{};
      clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
      return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
    };
    double cpu_start = cpu_now(), cpu_end = cpu_start;
    int drawn = 0;
    double part_ms[FrameStats::PARTS] = {};
    hooks.after_draw = [&] {
      ++drawn;
      if (drawn > warmup)
        for (int p = 0; p < FrameStats::PARTS; ++p) part_ms[p] += frame_stats().gpu_ms[p];
      if (drawn == warmup) cpu_start = cpu_now();
      if (drawn == warmup + frames) {
        cpu_end = cpu_now();
        last = window_view().read_pixels();
      }
    };
    FrameRun run = run_frames(tree, warmup, frames, hooks);
    const FrameStats& st = run.last_stats;
    std::vector<double> sorted = run.frame_ms;
    std::sort(sorted.begin(), sorted.end());
    const double p90 = sorted[size_t(double(sorted.size() - 1) * 0.9)];
    const auto& mp = st.pass[int(Pass::Main)];
    const auto& sp = st.pass[int(Pass::Shadow)];
    std::printf(
        "OURS frame_ms=%.2f median_ms=%.2f p90_ms=%.2f max_ms=%.2f cpu_ms=%.1f draw_calls=%lld "
        "main_draws=%lld shadow_draws=%lld "
        "prepass_draws=%lld main_tris=%lld shadow_tris=%lld size=%dx%d\n",
        run.mean_ms(), run.median_ms(), p90, sorted.back(), (cpu_end - cpu_start) / frames,
        (long long)(mp.draw_calls + sp.draw_calls), (long long)mp.draw_calls,
        (long long)sp.draw_calls, (long long)st.prepass_draw_calls, (long long)mp.triangles,
        (long long)sp.triangles, app.drawable_size().x, app.drawable_size().y);
    if (passes) {
      std::printf("PASSES");
      for (int p = 0; p < FrameStats::PARTS; ++p)
        std::printf(" %s_ms=%.2f", FrameStats::PART_NAMES[p], part_ms[p] / frames);
      std::printf("\n");
    }
    if (!png.empty() && !last.empty() && !last.save_png(png))
      std::fprintf(stderr, "bench_peer_scene: could not write %s\n", png.c_str());
  }
  Renderer::shutdown();
  app.close();
  return 0;
}
