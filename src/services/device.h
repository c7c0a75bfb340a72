// Does: fits the game to the machine: the graphics tier (low or high) and what it sets on the
//       main view, the frame cap and physics rate, the desktop window's size and place, the
//       pause while the app is away and the catch-up on return.
// Does not: touch the window, the GL view or the system itself; DeviceHost does that.
// Needs: the main thread; a DeviceHost and a game model that outlive it. The running service
//        is reachable through Device::instance_or_null() (set by the constructor, cleared by
//        the destructor).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/node.h"

namespace glim {

class GameState;

class Audio;

// A rectangle in screen pixels.
struct ScreenRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ScreenRect&) const = default;
};

// What a tier sets on the main view.
struct GfxSettings {
  int msaa = 0;
  float render_scale = 1.0f;
  int shadow_atlas = 2048;
  int shadow_taps = 4;  // the sun's shadow filter: 1, 4 or 8 hardware-compared taps
  bool operator==(const GfxSettings&) const = default;
};

// The machine and the window as Device sees them. The defaults describe a desktop with
// nothing to report and ignore every setting; the app wires the real window in.
class DeviceHost {
 public:
  virtual ~DeviceHost() = default;
  virtual bool mobile() const { return false; }
  virtual bool headless() const { return false; }
  virtual int64_t physical_memory() const { return 0; }  // bytes; 0 when unknown
  virtual std::string adapter_name() const { return ""; }
  virtual std::vector<std::string> user_args() const { return {}; }
  virtual float render_scale() const { return 1.0f; }  // the main view's, as the project set it
  virtual void set_view(const GfxSettings& gfx) { (void)gfx; }
  virtual void set_frame_cap(int fps) { (void)fps; }
  virtual void set_physics_rate(int steps) { (void)steps; }
  // The usable area of the window's screen (without task bars); w or h 0 when unknown.
  virtual ScreenRect usable_area() const { return {}; }
  virtual void place_window(const ScreenRect& rect) { (void)rect; }
};

class Device : public eng::Node {
 public:
  static constexpr std::array<std::string_view, 14> WEAK_GPUS = {
      "PowerVR Rogue GE", "PowerVR GE",      "Mali-4",          "Mali-T",         "Mali-G31",
      "Mali-G51",         "Mali-G52",        "Adreno (TM) 3",   "Adreno (TM) 4",  "Adreno (TM) 50",
      "Adreno (TM) 51",   "Adreno (TM) 610", "Adreno (TM) 612", "Adreno (TM) 613"};
  static constexpr int64_t WEAK_RAM = 4'600'000'000;  // bytes
  static constexpr GfxSettings LOW_GFX = {0, 0.6f, 1024, 1};
  static constexpr int HIGH_MSAA = 2;
  static constexpr int HIGH_SHADOW_ATLAS = 2048;
  static constexpr int HIGH_SHADOW_TAPS = 4;
  static constexpr int PAUSED_FPS = 5;
  static constexpr int WINDOW_W = 1560;  // the game's shape
  static constexpr int WINDOW_H = 720;
  static constexpr int MIN_WINDOW = 320;  // a smaller window is not made; the window stays as it is

  // state null: the global game model; audio null: the global sound service (at use).
  explicit Device(DeviceHost& host, GameState* state = nullptr, Audio* audio = nullptr);
  ~Device() override;

  static Device* instance_or_null();

  bool low() const { return _low; }
  bool weak_device() const;
  bool shadows() const { return !_low; }
  void apply_gfx();
  // tier "low" or "high": stored under `gfx`, saved, applied. Anything else is refused.
  [[nodiscard]] bool set_gfx(const std::string& tier);
  void apply_fps();
  // fps 30 or 60: stored under `fps`, saved, applied. Anything else is refused.
  [[nodiscard]] bool set_fps(int fps);

  // The platform's lifecycle notifications.
  void on_app_paused();
  void on_focus_lost();
  void on_app_resumed();
  void on_focus_gained();
  bool paused() const { return _pause_time > 0.0; }
  double pause_time() const { return _pause_time; }

  // The time away that the last resume simulated, in seconds.
  double last_catch_up() const { return _last_away; }
  float full_render_scale() const { return _full_scale; }
  GfxSettings gfx() const;
  int frame_cap() const { return _frame_cap; }
  int physics_rate() const { return _physics_rate; }
  // The desktop window for a usable screen area; w = 0 when the window is to stay as it is.
  static ScreenRect window_rect(const ScreenRect& usable);

 private:
  GameState& _gs() const;
  bool _pick_low() const;
  void _pause();
  void _resume();
  void _set_cap(int fps);
  void _desktop_window();
  void _mute_master(bool mute);

  DeviceHost& _host;
  GameState* _state;
  Audio* _audio;
  bool _low = false;
  float _full_scale = 1.0f;
  double _pause_time = 0.0;
  int _frame_cap = 0;
  int _physics_rate = 0;
  double _last_away = 0.0;
};

}  // namespace glim
