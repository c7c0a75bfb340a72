// Recording code-drawn pictures: 100 line icons as vectors, the same 100 from the icon
// atlas (counting the draw calls they need), and the eight food pictures both ways.
//   ./build/bench/bench_art_icon
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "art/art_atlases.h"
#include "art/food_art.h"
#include "art/icon.h"
#include "engine/canvas/draw_list.h"
#include "engine/core/log.h"

namespace {

using namespace glim;

// Times how long it takes to record pictures into a DrawList, with nothing drawn. Each benchmark
// first puts the shared ArtAtlases singleton into the state it wants, then builds and places its
// pictures, and only then enters the timed loop. The loop clears and refills one list, so the
// counters read after it describe a single pass.
constexpr int ICONS = 100;

// The index wraps at Icon::COUNT, so names repeat until there are 100 icons. They sit in rows of
// ten at a pitch of 40: icon 37 lands at (280, 120).
std::vector<std::unique_ptr<Icon>> make_icons() {
  std::vector<std::unique_ptr<Icon>> icons;
  for (int i = 0; i < ICONS; ++i) {
    auto icon = Icon::make(Icon::NAMES[size_t(i % Icon::COUNT)], 32, {1, 1, 1, 1});
    icon->_place(eng::Rect2(float(i % 10) * 40.0f, float(i / 10) * 40.0f, 32, 32));
    icons.push_back(std::move(icon));
  }
  return icons;
}

// The rectangles must fit the sizes given below. Icons lie eight to a row in 128-unit cells, so
// icon 10 is at (256, 128) and 1024 x 896 holds seven rows, or 56 icons. Foods lie four to a row
// in 256-unit cells, so 1024 x 512 holds eight.
void publish_atlases() {
  ArtAtlases::Rects icons, foods;
  for (int i = 0; i < Icon::COUNT; ++i)
    icons[std::string(Icon::NAMES[size_t(i)])] =
        eng::Rect2(float((i % 8) * 128), float((i / 8) * 128), 128, 128);
  for (size_t i = 0; i < FoodArt::KINDS.size(); ++i)
    foods[std::string(FoodArt::KINDS[i])] =
        eng::Rect2(float((i % 4) * 256), float((i / 4) * 256), 256, 256);
  // Recording never touches GL, so stand-in texture names serve.
  (void)ArtAtlases::instance().publish(eng::TexRef::gl(1, 1024, 896), icons,
                                       eng::TexRef::gl(2, 1024, 512), foods);
}

void BM_RecordVectorIcons(benchmark::State& state) {
  eng::set_log_quiet(true);
  ArtAtlases::instance().reset();
  auto icons = make_icons();
  eng::DrawList dl;
  for (auto _ : state) {
    dl.clear();
    for (auto& icon : icons) icon->_record(dl, glm::vec4(1.0f));
    benchmark::DoNotOptimize(dl.vertices().data());
  }
  state.counters["vertices"] = double(dl.vertices().size());
  state.counters["batches"] = double(dl.batch_count());
}
BENCHMARK(BM_RecordVectorIcons)->Unit(benchmark::kMicrosecond);

void BM_RecordAtlasIcons(benchmark::State& state) {
  eng::set_log_quiet(true);
  ArtAtlases::instance().reset();
  publish_atlases();
  auto icons = make_icons();
  eng::DrawList dl;
  for (auto _ : state) {
    dl.clear();
    for (auto& icon : icons) icon->_record(dl, glm::vec4(1.0f));
    benchmark::DoNotOptimize(dl.vertices().data());
  }
  state.counters["vertices"] = double(dl.vertices().size());
  state.counters["batches"] = double(dl.batch_count());
  // The singleton outlives this function, so the made-up texture names are cleared before it
  // returns.
  ArtAtlases::instance().reset();
}
BENCHMARK(BM_RecordAtlasIcons)->Unit(benchmark::kMicrosecond);

void BM_RecordFoodPictures(benchmark::State& state) {
  eng::set_log_quiet(true);
  ArtAtlases::instance().reset();
  // Argument 0 records with no atlas published, argument 1 with both.
  if (state.range(0)) publish_atlases();
  std::vector<std::unique_ptr<FoodArt>> foods;
  for (size_t i = 0; i < FoodArt::KINDS.size(); ++i) {
    auto f = FoodArt::make(FoodArt::KINDS[i], 84);
    f->_place(eng::Rect2(float(i) * 90.0f, 0, 84, 84));
    foods.push_back(std::move(f));
  }
  eng::DrawList dl;
  for (auto _ : state) {
    dl.clear();
    for (auto& f : foods) f->_record(dl, glm::vec4(1.0f));
    benchmark::DoNotOptimize(dl.vertices().data());
  }
  state.counters["vertices"] = double(dl.vertices().size());
  state.counters["batches"] = double(dl.batch_count());
  ArtAtlases::instance().reset();
}
BENCHMARK(BM_RecordFoodPictures)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
