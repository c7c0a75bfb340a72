// Opening the field journal on a well-played game with every sticker and photo published:
// the book built whole (14 slots, the selected entry with its field photo read from its
// file and the life-cycle strip) and laid out for the first time, on a 1560 x 720 canvas.
//   BM_OpenJournalFirst: the first opening of the run: no text of the journal shaped yet.
//   BM_OpenJournal: open and lay out; closing is not timed.
//   BM_SelectSpecies: a press on another slot: the entry rewritten and laid out again.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "art/art.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/ui_root.h"
#include "interface/journal_book.h"
#include "interface/panels.h"
#include "services/loc.h"
#include "state/bug_db.h"
#include "state/game_state.h"
#include "state/save_files.h"

namespace {

using namespace glim;

struct World {
  eng::SceneTree tree;
  eng::UiRoot* root = nullptr;
  eng::Control* layer = nullptr;
  MemorySaveFiles files;
  std::unique_ptr<GameState> gs;
  Art art;
  Loc loc{nullptr, &art};
  std::vector<std::shared_ptr<eng::CanvasImage>> pictures;
  std::string dir = (std::filesystem::temp_directory_path() / "glim_journal_bench").string();

  World() {
    eng::set_log_quiet(true);
    (void)art.start(&loc);
    Loc::set_global(&loc);
    Seams s;
    s.files = &files;
    s.paths.data_dir = "/mem/data";
    gs = std::make_unique<GameState>(s);
    gs->data = gs->default_data();
    GameState::set_instance(gs.get());
    for (std::string_view t : BugDB::TYPES) {
      FoundEntry f;
      f.n = 3;
      for (Stage st : BugDB::stages(t)) f.stages.emplace_back(st);
      gs->data.found[std::string(t)] = f;
      auto pic = std::make_shared<eng::CanvasImage>(256, 256, eng::CanvasImage::Format::RGBA8);
      pictures.push_back(pic);
      art.stickers[std::string(t)] = eng::TexRef::of(*pic);
      art.photos[std::string(t)] = eng::TexRef::of(*pic);
    }
    art.stages_done = true;
    std::filesystem::create_directories(dir + "/photos");
    eng::Image photo(256, 256);
    photo.fill({0.4f, 0.6f, 0.3f, 1.0f});
    (void)photo.save_png(dir + "/photos/butterfly.png");
    gs->data.photos["butterfly"] = eng::Json{{"stars", 3}, {"file", "photos/butterfly.png"}};
    Panels::hooks.data_dir = dir;
    root = tree.root()->make_child<eng::UiRoot>();
    root->set_window_size({2340, 1080});
    layer = root->add_layer("ui");
  }
  ~World() {
    std::filesystem::remove_all(dir);
    GameState::set_instance(nullptr);
    Loc::set_global(nullptr);
  }
  void close_all() {
    while (layer->child_control_count() > 0)
      std::unique_ptr<eng::Node> gone = layer->remove_child(layer->child_control(0));
  }
};

void BM_OpenJournalFirst(benchmark::State& state) {
  World w;
  for (auto _ : state) {
    Panels::notebook(w.layer, "butterfly");
    w.root->layout();
  }
}
// Registered first, so that it runs while the text caches are cold.
BENCHMARK(BM_OpenJournalFirst)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenJournal(benchmark::State& state) {
  World w;
  for (auto _ : state) {
    Panels::notebook(w.layer, "butterfly");
    w.root->layout();
    state.PauseTiming();
    w.close_all();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenJournal)->Unit(benchmark::kMillisecond);

void BM_SelectSpecies(benchmark::State& state) {
  World w;
  Panels::notebook(w.layer, "butterfly");
  w.root->layout();
  auto* entry = w.layer->find_child_as<eng::VBoxContainer>("Entry");
  size_t i = 0;
  for (auto _ : state) {
    journal::fill_entry(entry, std::string(BugDB::TYPES[i++ % BugDB::TYPES.size()]));
    w.root->layout();
  }
}
BENCHMARK(BM_SelectSpecies)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
