// Does: measures the game's rendering every frame (a smoothed frame time; a full sample on
//   request) and can show the figures in a small panel on its own drawing layer 90, above the
//   game's interface and below the transition curtain. Shown from the start under "--perf";
//   three quick touches in the 120 x 120 px corner at the top left toggle it. Keeps running
//   while the game is paused.
// Does not: consume the touches it counts, or take samples while hidden (the smoothing alone
//   runs each frame then).
// Needs: the renderer's frame statistics (through PerfSource); an interface root for the panel
//   (optional: without one it only measures); the main thread. One PerfHud is instance().
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/weak.h"

namespace eng {
class Control;
class Label;
class UiRoot;
struct UiTouch;
}  // namespace eng

namespace glim {

// The figures of the frame last drawn (tests script them; the game reads the renderer).
class PerfSource {
 public:
  virtual ~PerfSource() = default;
  virtual double cpu_ms() const;       // rendering the window's view plus the frame's set-up
  virtual int64_t draw_calls() const;  // every pass of every view
  virtual int64_t objects() const;
  virtual int64_t primitives() const;  // triangles
  virtual int64_t vram_bytes() const;
  virtual int64_t ram_bytes() const;  // the game's heap in use
  virtual double now_ms() const;      // a steady clock
};

class PerfHud : public eng::Node {
 public:
  static constexpr int LAYER = 90;
  static constexpr float CORNER = 120.0f;  // px
  static constexpr double TAP_WINDOW_MS = 700.0;
  static constexpr int TAPS = 3;
  static constexpr double SMOOTHING = 0.05;
  static constexpr double START_FRAME_MS = 16.0;
  static constexpr glm::vec2 PANEL_POS{24.0f, 270.0f};

  // A perf sample: fps, frame_ms, cpu_ms, draw_calls, objects, primitives, vram_mb, ram_mb.
  using Sample = std::map<std::string, double>;

  // ui null: no panel. source null: the renderer's figures.
  explicit PerfHud(eng::UiRoot* ui = nullptr, PerfSource* source = nullptr);
  ~PerfHud() override;
  static PerfHud* instance();

  // Builds the panel and shows it when `args` hold "--perf".
  void start(const std::vector<std::string>& args);

  Sample sample();
  double frame_ms() const { return _frame_ms; }
  // The highest heap in use that any sample saw, in bytes.
  int64_t ram_peak_bytes() const { return _ram_peak; }
  bool shown() const { return _shown; }
  void set_shown(bool on);
  // A touch press at a window position in px; true when it toggled the panel.
  bool tap(glm::vec2 pos_px, double now_ms);
  bool tap(glm::vec2 pos_px);  // now by the source's clock
  // One frame of d seconds (the tree calls it through the frame step).
  void step(double d);
  // The three lines the panel shows for a sample.
  static std::string text_for(const Sample& s);
  eng::Label* label() const;

 protected:
  void on_process(double dt) override { step(dt); }

 private:
  void _build_panel();
  void _keep_on_top();

  eng::UiRoot* _ui;
  std::unique_ptr<PerfSource> _own_source;
  PerfSource* _source;
  double _frame_ms = START_FRAME_MS;
  std::vector<double> _taps;
  bool _shown = false;
  int64_t _ram_peak = 0;
  // Frames counted over the running second, and the last whole second's count.
  double _second_start = -1.0;
  int _frames_this_second = 0;
  int _fps = 0;
  eng::Weak<eng::Control> _layer;
  eng::Weak<eng::Label> _label;
};

}  // namespace glim
