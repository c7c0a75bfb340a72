// Does: the developers' screenshot and benchmark harness, driven only by command-line switches.
//   Given "--shot=NAME" it stages a fixed game state, opens the scene the name calls for, lets
//   that scene pose itself, optionally measures rendering (BENCH, BREAK, ABLATE3D, ABLATE
//   lines), captures the window into a PNG, prints one SHOT line and quits with status 0 only
//   when the PNG was written. Without a shot name only "--time=", "--lang=" and "--weather="
//   act, in normal play too.
// Does not: draw anything itself, build scenes (the transition's registry does) or write the
//   save file (the staging switches saving off). Shot names with "/", "\" or ".." and "--size="
//   values that are not two whole numbers from 16 to 8192 are refused, and the game quits.
// Needs: the game model, the texts and the window behind a ShotHost, all outliving it; a scene
//   tree (it runs its one chain of waits as a task); the main thread. One Shot is instance().
#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.h"
#include "engine/render/image.h"
#include "engine/scene/node.h"
#include "engine/scene/task.h"
#include "services/shot_report.h"

namespace eng {
class UiRoot;
}

namespace glim {

class GameState;
class Loc;
class PerfHud;

// What a scene offers the harness. A scene that is not one of these is captured unposed.
class ShotScene {
 public:
  virtual ~ShotScene() = default;
  // Stages and poses the view for the name; the harness waits until the task ends.
  virtual eng::Task shot_prepare(std::string name) = 0;
  // The garden as a moving backdrop; set before the scene enters the tree. False: not offered.
  virtual bool set_menu_bg(bool on) {
    (void)on;
    return false;
  }
};

// The window and the process behind the harness (tests script them).
class ShotHost {
 public:
  virtual ~ShotHost() = default;
  virtual std::vector<std::string> user_args() const { return {}; }
  virtual bool headless() const { return false; }
  virtual std::string data_dir() const { return ""; }
  virtual glm::ivec2 window_size() const { return {0, 0}; }
  virtual void set_window_size(glm::ivec2 size) { (void)size; }
  virtual void set_resizable(bool on) { (void)on; }
  // The size the window's content is drawn at, scaled to the window; 0 x 0 follows the window.
  virtual void set_content_size(glm::ivec2 size, float ui_scale) {
    (void)size;
    (void)ui_scale;
  }
  virtual bool vsync() const { return true; }
  virtual void set_vsync(bool on) { (void)on; }
  virtual int frame_cap() const { return 0; }
  virtual void set_frame_cap(int fps) { (void)fps; }
  // Resumes after the next frame has been drawn whole, interface included.
  virtual eng::Task frame_drawn() { co_await eng::next_frame(); }
  // The window's picture of the frame just drawn (call right after frame_drawn()).
  virtual eng::Image window_image() { return {}; }
  // Microseconds of a steady clock.
  virtual int64_t ticks_usec() const;
  // Ends the game with the process status.
  virtual void quit(int status) { (void)status; }
  // The status the game ends with when it ends another way (the window closed, a signal).
  virtual void set_exit_status(int status) { (void)status; }
};

class Shot : public eng::Node {
 public:
  static constexpr glm::ivec2 OUT_SIZE{1560, 720};
  static constexpr glm::ivec2 RENDER_SIZE{2340, 1080};  // the content size without "--size="
  static constexpr float UI_SCALE = 1.5f;
  static constexpr int MIN_SIDE = 16;
  static constexpr int MAX_SIDE = 8192;
  static constexpr int WARM_FRAMES = 30;
  static constexpr int BENCH_FRAMES = 240;
  static constexpr int GRASS_INSTANCES = 300;  // an instanced mesh above this counts as grass

  // The error codes of the SHOT line: 0 only when the PNG was written.
  enum Err : int { OK = 0, CANT_WRITE = 1, NO_PICTURE = 2, NO_SCENE = 3 };

  // The switches, each taken from its last occurrence.
  struct Switches {
    std::string shot, out;
    std::optional<std::string> time, lang, weather;
    std::optional<std::string> size_text;  // the raw "--size=" value
    glm::ivec2 size{0, 0};                 // 0 x 0 when absent or refused
    bool size_bad = false;
    bool no_hud = false, bench = false, breakdown = false;
  };
  static Switches parse(const std::vector<std::string>& args);
  // W x H with whole numbers from MIN_SIDE to MAX_SIDE; nothing otherwise.
  static std::optional<glm::ivec2> parse_size(std::string_view text);
  // A name that cannot leave the data folder or name another file: no "/", "\" or "..".
  static bool safe_name(std::string_view name);
  // The staged creatures for a shot name: the default, life-stage or snake list.
  static eng::Json bug_specs(std::string_view name);
  // The scene path a shot name opens ("" keeps the start scene).
  static std::string scene_for(std::string_view name);
  // The size a capture is written at (see the resize rule in shot.cpp).
  static glm::ivec2 output_size(glm::ivec2 captured, glm::ivec2 size);
  // The size to open the window at, so that its drawing surface already has the size the
  // harness ends with (some drivers keep the first surface when the window grows); 0 x 0
  // outside screenshot mode.
  static glm::ivec2 opening_size(const std::vector<std::string>& args, bool headless);
  // The harness's own staging of the game model for the name (after the switches).
  static void stage(GameState& gs, std::string_view name, glm::ivec2 size);

  // What lies above this layer, filled in by the start-up; each may stay empty.
  struct Hooks {
    std::function<void(float left, float top, float right, float bottom)> fake_insets;
    // Kinds of elements the ablation hides, by the layer that knows them.
    std::function<bool(const eng::Node&)> is_creature, is_icon, is_picture;
    // One output line (SHOT, BENCH, ...); stdout by default.
    std::function<void(const std::string&)> print;
    // Layers of the window's interface that belong to the services, kept under "--nohud".
    std::vector<std::string> service_layers{"Transition", "perf_hud", "Review"};
  };

  // state, loc and hud null: the global ones (without an overlay the BENCH figures are zero);
  // ui is the window's interface (its scene layers hide under "--nohud"), may be null.
  Shot(ShotHost& host, GameState* state = nullptr, Loc* loc = nullptr, PerfHud* hud = nullptr,
       eng::UiRoot* ui = nullptr);
  ~Shot() override;
  static Shot* instance();

  Hooks hooks;

  // Reads the switches and, in screenshot mode, stages everything (the start steps). False
  // when a refused switch ended the run.
  bool begin();

  const std::string& shot() const { return _sw.shot; }
  const Switches& switches() const { return _sw; }
  bool screenshot_mode() const { return !_sw.shot.empty(); }
  // The last SHOT line's error code (-1 before it).
  int last_error() const { return _last_err; }
  // Where the picture goes: `out`, else "shot_" + name + ".png" in the data folder.
  std::string out_path(std::string_view name) const;

  // The breakdown and the ablation, on their own (the benchmark runs them under "--breakdown").
  void print_breakdown(eng::Node* root);
  eng::Task run_ablation(eng::Node* root);

 protected:
  void on_enter_tree() override;

 private:
  eng::Task _run();
  eng::Task _bench();
  eng::Task _frames(int n);
  void _window();
  void _hide_hud(eng::Node* scene);
  bool _scene_missing(const std::string& name, std::string* why) const;
  void _finish(const std::string& name, const std::string& path, glm::ivec2 size, int err);
  void _print(const std::string& line);
  ShotKinds kinds() const;

  ShotHost& _host;
  GameState* _state;
  Loc* _loc;
  PerfHud* _hud;
  eng::UiRoot* _ui;
  Switches _sw;
  bool _queued = false;
  bool _started = false;
  int _last_err = -1;
};

}  // namespace glim
