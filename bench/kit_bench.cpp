// The widget kit's costs, in the interface font (Open Sans) at the game's interface size.
//   BM_BuildModal20: a dialog with 20 kit widgets built, laid out, recorded and freed.
//   BM_Screen100/0, /1: a screen of 100 kit widgets on a HUD panel (/0) or a frosted-glass
//     panel (/1), laid out from scratch and recorded;
//     counters: batches in the draw list, and draw_calls the GL canvas issued for it when a
//     GL context can be opened (hidden window; SDL_VIDEODRIVER=offscreen works headless).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "art/art.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/canvas_textures.h"
#include "engine/canvas/draw_list.h"
#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "engine/render/gl.h"
#include "engine/render/render_target.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/ui_root.h"
#include "interface/panels.h"
#include "interface/ui.h"

namespace {

using namespace glim;

// The first call builds the Art object in a function-local static and later calls return the same
// one, so both benchmarks share a single start-up. The object is never deleted, and the result of
// start() is ignored.
Art& art() {
  static Art* a = [] {
    eng::set_log_quiet(true);
    auto* x = new Art();
    (void)x->start(nullptr);
    return x;
  }();
  return *a;
}

// The 20 widgets of a busy dialog.
void fill_dialog(eng::VBoxContainer* content) {
  for (int i = 0; i < 4; ++i)
    content->add_child(UI::label("A line of dialog text number " + std::to_string(i), 22, UI::SOFT,
                                 UI::Align::Left));
  // The four bars are set to 0, 20, 40 and 60, so they are recorded at different fill levels.
  for (int i = 0; i < 4; ++i)
    UI::set_stat(content->add_child(UI::stat("Hunger", UI::LEAF)), 20.0f * i);
  auto* row = content->add<eng::HBoxContainer>(12.0f);
  for (int i = 0; i < 4; ++i) row->add_child(UI::chip("leaf", "Feed"));
  auto* row2 = content->add<eng::HBoxContainer>(12.0f);
  for (int i = 0; i < 4; ++i)
    row2->add_child(UI::chip_button("coin", std::to_string(100 * i), "gold"));
  content->add_child(UI::button("Keep", "glass", 24, {0, 72}));
  content->add_child(UI::button("Sell", "primary", 24, {0, 72}, "coin"));
  content->add_child(UI::tag("RARE", UI::LEAF));
  content->add_child(UI::gauge("Heat", UI::WARN, 200));
}

// The tree, root and layer are made once, outside the timed loop. Each iteration adds one dialog
// to the layer, records it and takes it off again, so every pass starts from the same empty layer.
void BM_BuildModal20(benchmark::State& state) {
  // Called for its side effect: the art has to be started before the first widget is built, and
  // here that cost falls outside the timing.
  art();
  eng::SceneTree tree;
  auto* root = tree.root()->make_child<eng::UiRoot>();
  root->set_window_size({1920, 1080});
  eng::Control* layer = root->add_layer("modal");
  eng::DrawList dl;
  for (auto _ : state) {
    Panels::Modal m = Panels::modal(layer, "Sell a creature", 640);
    fill_dialog(m.content);
    // Without this the list would keep the previous iterations' vertices and grow with each pass.
    dl.clear();
    root->record(dl);
    benchmark::DoNotOptimize(dl.vertices().data());
    // remove_child hands over ownership, so the whole dialog is destroyed when `gone` leaves scope
    // at the end of the iteration. That puts the freeing inside the measured time.
    std::unique_ptr<eng::Node> gone = layer->remove_child(m.overlay);
  }
}
BENCHMARK(BM_BuildModal20)->Unit(benchmark::kMicrosecond);

// The constructor builds the whole screen. `root` is a plain pointer to a node the tree owns, so
// it is valid only as long as this Screen lives.
struct Screen {
  eng::SceneTree tree;
  eng::UiRoot* root;
  // On a frosted-glass panel (the dialogs' and cards' look) or a plain HUD panel.
  explicit Screen(bool on_glass) {
    art();
    root = tree.root()->make_child<eng::UiRoot>();
    root->set_window_size({1920, 1080});
    eng::Control* safe = UI::safe_root(root->add_layer("hud"));
    eng::PanelContainer* panel =
        on_glass ? safe->add_child(UI::glass_panel()) : safe->add_child(UI::hud_panel());
    panel->set_anchors_preset(eng::LayoutPreset::TopLeft);
    auto* grid = panel->add<eng::GridContainer>(10, 8.0f, 8.0f);
    const char* kinds[] = {"primary", "glass", "selected", "danger"};
    for (int i = 0; i < 100; ++i) {
      // Each block of ten indices gets one kind of widget: 0 to 19 are buttons, 20 to 29 chips,
      // and so on up to 80 to 89 for gauges.
      switch (i / 10) {
        case 0:
        case 1:
          // i % 4 cycles through the styles, giving five buttons of each over the twenty.
          grid->add_child(UI::button("Go", kinds[i % 4], 18, {0, 44}));
          break;
        case 2:
          grid->add_child(UI::chip("leaf", "Feed"));
          break;
        case 3:
          grid->add_child(UI::chip_button("coin", "120", "gold"));
          break;
        case 4:
          grid->add_child(UI::tile("heat", "Heater", "On", i % 2 ? "on" : "glass", 100));
          break;
        case 5:
          grid->add_child(UI::pill("coin", "1 250", 18));
          break;
        case 6:
          grid->add_child(UI::tag("RARE", UI::LEAF));
          break;
        case 7:
          UI::set_stat(grid->add_child(UI::stat("Hunger", UI::LEAF)), 60);
          break;
        case 8:
          UI::set_gauge(grid->add_child(UI::gauge("Heat", UI::WARN, 90)), 40, "24 °C");
          break;
        // Reached only for i from 90 to 99, which makes the labels "Label 90" to "Label 99".
        default:
          grid->add_child(UI::label("Label " + std::to_string(i), 18));
          break;
      }
    }
  }
};

// Draws the list offscreen and returns the draw calls issued for it, or -1 when the context,
// renderer or target can't be had. The app and renderer stay alive between calls. After a failed
// set-up `app` is set but `renderer` is null, so later calls return -1 without trying again.
int gl_draw_calls(const eng::DrawList& dl) {
  static eng::App* app = nullptr;
  static eng::CanvasRenderer* renderer = nullptr;
  if (!app) {
    app = new eng::App();
    eng::AppConfig cfg;
    cfg.width = 64;
    cfg.height = 64;
    cfg.hidden = true;
    cfg.vsync = false;
    if (!app->open(cfg)) return -1;
    // Needs the context that open() has just made, and must run before the renderer issues its
    // first GL call.
    eng::gl_context_created(eng::App::gl_loader());
    renderer = new eng::CanvasRenderer();
    if (!renderer->init()) renderer = nullptr;
  }
  if (!renderer) return -1;
  // The drawing goes to this target, so the 64 x 64 hidden window serves only to supply a context.
  eng::RenderTarget rt;
  if (!rt.create(1920, 1080, 0, false)) return -1;
  rt.bind();
  renderer->render(dl, eng::canvas_target(rt), 1.5f);  // glyphs and pictures uploaded
  // Drops the counts of the first pass, so the result covers the second one alone.
  renderer->reset_stats();
  renderer->render(dl, eng::canvas_target(rt), 1.5f);
  return renderer->stats().draw_calls;
}

// The screen is built once, then refreshed and recorded again in each iteration. Argument 0 picks
// the HUD panel, anything else the glass one.
void BM_Screen100(benchmark::State& state) {
  Screen s(state.range(0) != 0);
  eng::DrawList dl;
  // An untimed first recording keeps first-use work out of the measurement.
  s.root->record(dl);
  for (auto _ : state) {
    s.root->refresh_all();
    dl.clear();
    s.root->record(dl);
    benchmark::DoNotOptimize(dl.vertices().data());
  }
  state.counters["widgets"] = 100;
  state.counters["batches"] = double(dl.batch_count());
  // Runs after the loop on the list left by the last iteration, so GL work adds nothing to the
  // reported time.
  state.counters["draw_calls"] = gl_draw_calls(dl);
}
BENCHMARK(BM_Screen100)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
