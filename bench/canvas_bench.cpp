// Recording and drawing a screen of interface controls: rounded boxes with borders and
// shadows, labels, icons as strokes, a few glass panels.
//   SDL_VIDEODRIVER=offscreen ./build/bench/bench_canvas
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/canvas_textures.h"
#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "engine/render/gl.h"
#include "engine/render/render_target.h"
#include "engine/text/font.h"
#include "engine/text/text_draw.h"
#include "engine/text/text_layout.h"

namespace {

using namespace eng;

// Measures a screen of controls in separate stages: laying out its labels, recording it into a
// DrawList, and rendering the recorded list to an offscreen target. Screen holds the font, the
// laid-out labels and the box styles and needs no GL, while Gl holds the window, renderer and
// target. Both are built on first use and shared by the benchmarks that follow. The drawing
// benchmarks record once before their loop, so they time rendering alone.
constexpr int CONTROLS = 300;

struct Screen {
  std::shared_ptr<Font> font;
  std::vector<TextLayout> labels;  // laid out once, as the interface caches them
  StyleBox pill, card;

  Screen() {
    set_log_quiet(true);
    // DejaVu Sans with the game's CJK subsets behind it, as the interface sets up its fonts.
    font = Font::create("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    // Without the main font no label can be laid out, so the whole program ends here. A missing
    // CJK font below only prints a message, since the labels are plain Latin text.
    if (!font) {
      std::fprintf(stderr, "bench_canvas: DejaVu Sans missing (scripts/setup.sh installs it)\n");
      std::exit(1);
    }
    const std::string dir = std::string(GLIM_ROOT_DIR) + "/assets/fonts/";
    std::vector<std::string> cjk;
    for (const char* name : {"NotoSansJP-Subset.otf", "NotoSansKR-Subset.otf",
                             "NotoSansSC-Subset.otf", "NotoSansTC-Subset.otf"})
      cjk.push_back(dir + name);
    if (font->set_fallback_paths(cjk) != int(cjk.size()))
      std::fprintf(stderr, "bench_canvas: a CJK font in %s is missing\n", dir.c_str());
    // BM_ShapeAndLayoutLabels repeats these options and the size 15. Keep them alike, or it will
    // time different labels from the ones drawn.
    LayoutOptions o;
    o.max_width = 76;
    o.max_lines = 1;
    o.overrun = TextOverrun::Ellipsis;
    for (int i = 0; i < CONTROLS; ++i)
      labels.push_back(layout_text(*font, "Item " + std::to_string(i), 15, o));
    pill.set_bg({0.04f, 0.06f, 0.05f, 0.42f}).set_radius(20).set_border(2, {1, 1, 1, 0.24f});
    pill.set_shadow({0, 0, 0, 0.2f}, 8, {0, 3});
    card.set_bg({0.055f, 0.075f, 0.055f, 0.97f})
        .set_radius(30)
        .set_border(1, {0.62f, 0.85f, 0.47f, 0.3f});
    card.set_shadow({0, 0, 0, 0.55f}, 36, {0, 12});
  }

  // Only appends, so a caller that reuses a list must clear it first. The card goes in before the
  // controls because later shapes cover earlier ones.
  void record(DrawList& l) const {
    l.draw_style_box(card, Rect2(4, 4, 1272, 712));
    TextStyle ts;
    ts.shadow_color = {0, 0, 0, 0.3f};
    ts.shadow_offset = {0, 2};
    for (int i = 0; i < CONTROLS; ++i) {
      // Fifteen controls to a row: control 37 is in column 7 of row 2, at (598, 80). Each push
      // needs the pop at the end of the pass, or the offsets would add up from control to control.
      l.push_translate({10.0f + float(i % 15) * 84.0f, 10.0f + float(i / 15) * 35.0f});
      l.draw_style_box(pill, Rect2(0, 0, 80, 31));
      // A full circle on every third control, 100 in all.
      if (i % 3 == 0) l.draw_arc({70, 15}, 6, 0.0f, 6.2831853f, 24, {0.62f, 0.85f, 0.47f, 1}, 2);
      draw_text_layout(l, labels[size_t(i)], {8, 6}, ts);
      l.pop_transform();
    }
  }
};

Screen& screen() {
  static Screen s;
  return s;
}

void BM_RecordScreen(benchmark::State& state) {
  Screen& s = screen();
  DrawList list;
  for (auto _ : state) {
    list.clear();
    s.record(list);
    benchmark::DoNotOptimize(list.vertices().data());
  }
  state.counters["batches"] = double(list.batch_count());
  state.counters["vertices"] = double(list.vertices().size());
}
BENCHMARK(BM_RecordScreen)->Unit(benchmark::kMicrosecond);

void BM_ShapeAndLayoutLabels(benchmark::State& state) {
  Screen& s = screen();
  LayoutOptions o;
  o.max_width = 76;
  o.max_lines = 1;
  o.overrun = TextOverrun::Ellipsis;
  for (auto _ : state)
    for (int i = 0; i < CONTROLS; ++i)
      benchmark::DoNotOptimize(
          layout_text(*s.font, "Item " + std::to_string(i), 15, o).lines.size());
}
BENCHMARK(BM_ShapeAndLayoutLabels)->Unit(benchmark::kMicrosecond);

// Members are destroyed in reverse order, so app must stay first: the renderer and the target then
// go while the window and its context still exist.
struct Gl {
  App app;
  CanvasRenderer renderer;
  RenderTarget target;
  bool ok = false;
  Gl() {
    AppConfig cfg;
    cfg.width = 64;
    cfg.height = 64;
    cfg.hidden = true;
    cfg.vsync = false;
    // Leaves ok false, which makes the drawing benchmarks skip themselves.
    if (!app.open(cfg)) return;
    // The GL functions have to be loaded before the renderer and the target can create anything.
    gl_context_created(App::gl_loader());
    ok = renderer.init() && target.create(1280, 720, 0, false);
  }
};

Gl& gl() {
  static Gl g;
  return g;
}

// Renders the same recorded layer on every pass. With glass set, a panel and its title are
// recorded after the controls, so they lie on top of them.
void draw_bench(benchmark::State& state, bool glass) {
  Gl& g = gl();
  if (!g.ok) {
    state.SkipWithError("no GL ES 3 context");
    return;
  }
  Canvas canvas;
  canvas.set_viewport({1280, 720});
  auto layer = canvas.add_layer(0);
  canvas.begin_frame();
  screen().record(layer->list);
  auto mat = std::make_shared<CanvasMaterial>("shaders/canvas_glass");
  mat->set_param("tint", glm::vec4(0.05f, 0.07f, 0.06f, 0.45f));
  mat->set_param("blur", 5.0f);
  if (glass) {
    StyleBox face;
    face.set_bg({1, 1, 1, 1}).set_radius(36).set_border(2, {0.5f, 0.5f, 0.5f, 1});
    layer->list.draw_style_box(face, Rect2(200, 150, 880, 420), mat);
    draw_text(layer->list, *screen().font, "A dialog on frosted glass", {260, 220}, 32,
              {1, 1, 1, 1});
  }
  CanvasTarget t = canvas_target(g.target);
  g.renderer.render(canvas, t);  // uploads the glyph atlas once
  // Waits for the first render to finish, so that its one-time work does not run into the first
  // timed pass.
  glFinish();
  for (auto _ : state) {
    // Reset on each pass, so the counters reported at the end are those of one frame, not a sum.
    g.renderer.reset_stats();
    // A clear acts on whichever framebuffer is bound, so the target is bound first.
    g.target.bind();
    glClearColor(0.2f, 0.3f, 0.2f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    g.renderer.render(canvas, t);
    // GL calls may return before the work is done. Waiting here makes the time cover the drawing
    // itself and not just the queuing of commands.
    glFinish();
  }
  state.counters["draw_calls"] = double(g.renderer.stats().draw_calls);
  state.counters["batches"] = double(g.renderer.stats().batches);
  state.counters["triangles"] = double(g.renderer.stats().triangles);
}

void BM_DrawScreen(benchmark::State& state) {
  draw_bench(state, false);
}
void BM_DrawScreenWithGlass(benchmark::State& state) {
  draw_bench(state, true);
}
BENCHMARK(BM_DrawScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawScreenWithGlass)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
