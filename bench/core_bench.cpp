// Frame cost of the scene tree (processing many nodes, stepping many tweens, moving
// many 3D nodes) and of mixing one audio block. Each benchmark also reports the heap
// allocations made per frame, which should be zero once things are warm.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/audio/mixer.h"
#include "engine/scene/node3d.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"

namespace {
std::atomic<long> g_allocs{0};
}

// Counting replacement of the global allocator (malloc underneath, which gcc cannot see).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

struct Spinner : eng::Node {
  double angle = 0.0;
  void on_process(double dt) override { angle += dt * 1.5; }
};

// 100 groups of 99 spinners under the root: 10,000 nodes.
void build_tree(eng::SceneTree& tree) {
  for (int g = 0; g < 100; ++g) {
    auto* group = tree.root()->make_child<Spinner>();
    for (int i = 0; i < 99; ++i) group->make_child<Spinner>();
  }
}

void report_allocs(benchmark::State& state, long before) {
  state.counters["allocs_per_frame"] =
      static_cast<double>(g_allocs.load() - before) / static_cast<double>(state.iterations());
}

void BM_ProcessTree10k(benchmark::State& state) {
  eng::SceneTree tree;
  build_tree(tree);
  tree.step(0.016);  // warm: builds the processing order
  const long before = g_allocs.load();
  for (auto _ : state) tree.step(0.016);
  report_allocs(state, before);
  state.counters["nodes"] = static_cast<double>(tree.process_list_size());
}
BENCHMARK(BM_ProcessTree10k)->Unit(benchmark::kMicrosecond);

void BM_ProcessTree10kPaused(benchmark::State& state) {
  eng::SceneTree tree;
  build_tree(tree);
  tree.set_paused(true);
  tree.step(0.016);
  for (auto _ : state) tree.step(0.016);
}
BENCHMARK(BM_ProcessTree10kPaused)->Unit(benchmark::kMicrosecond);

void BM_Tweens1000(benchmark::State& state) {
  eng::SceneTree tree;
  std::vector<float> values(1000);
  std::vector<eng::Node3D*> nodes;
  for (int i = 0; i < 1000; ++i) {
    auto* n = tree.root()->make_child<eng::Node3D>();
    auto tw = n->create_tween();
    tw->set_loops(0);
    float* v = &values[static_cast<size_t>(i)];
    tw->tween_float([v](float x) { *v = x; }, 0.0f, 1.0f, 1.0).set_trans(eng::Trans::Sine);
    tw->tween_vec3([n](const glm::vec3& p) { n->set_position(p); }, glm::vec3(0),
                   glm::vec3(1, 2, 3), 1.0)
        .set_trans(eng::Trans::Back)
        .set_ease(eng::Ease::Out);
  }
  tree.step(0.016);
  const long before = g_allocs.load();
  for (auto _ : state) tree.step(0.016);
  report_allocs(state, before);
  state.counters["tweens"] = static_cast<double>(tree.tween_count());
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_Tweens1000)->Unit(benchmark::kMicrosecond);

void BM_MoveNodes3D1000(benchmark::State& state) {
  // 100 bodies with 9 parts each: move every body, then read every global transform.
  eng::SceneTree tree;
  std::vector<eng::Node3D*> bodies, parts;
  for (int b = 0; b < 100; ++b) {
    auto* body = tree.root()->make_child<eng::Node3D>();
    bodies.push_back(body);
    for (int p = 0; p < 9; ++p) {
      auto* part = body->make_child<eng::Node3D>();
      part->set_position({0.1f * static_cast<float>(p), 0.0f, 0.0f});
      parts.push_back(part);
    }
  }
  float t = 0.0f;
  const long before = g_allocs.load();
  for (auto _ : state) {
    t += 0.016f;
    for (auto* b : bodies) b->set_rotation({0.0f, t, 0.0f});
    float sum = 0.0f;
    for (auto* p : parts) sum += p->global_transform()[3][0];
    benchmark::DoNotOptimize(sum);
  }
  report_allocs(state, before);
}
BENCHMARK(BM_MoveNodes3D1000)->Unit(benchmark::kMicrosecond);

void BM_MixTenVoices(benchmark::State& state) {
  // One device block (1024 frames) with the pool of 8 one-shots, music and ambience,
  // all resampled (22.05 kHz sounds, pitched one-shots).
  eng::Mixer mixer(48000);
  for (const char* bus : {"SFX", "Ambience", "Music"}) mixer.add_bus(bus, "Master");
  std::vector<float> samples(22050 * 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<float>((i * 37) % 200) / 200.0f - 0.5f;
  eng::SoundRef s = eng::make_sound(samples, 2, 22050);
  std::vector<std::shared_ptr<eng::AudioPlayer>> players;
  for (int i = 0; i < 10; ++i) {
    auto p = mixer.create_player(i < 8 ? "SFX" : (i == 8 ? "Music" : "Ambience"));
    p->set_sound(s);
    p->set_loop(true);
    p->set_pitch(1.0f + 0.05f * static_cast<float>(i));
    p->set_volume_db(-6.0f);
    p->play();
    players.push_back(p);
  }
  std::vector<float> out(1024 * 2);
  const long before = g_allocs.load();
  for (auto _ : state) {
    mixer.mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  report_allocs(state, before);
}
BENCHMARK(BM_MixTenVoices)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
