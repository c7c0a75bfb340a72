// Does: the real machine and window behind Device: the open App's window, frame cap and GL
//       renderer name, the window view's anti-aliasing, render scale and shadow atlas, and the
//       system's memory, phone flag, display check and command line.
// Does not: decide anything; Device holds every rule.
// Needs: an open App and the window view, both outliving it; the main thread.
#pragma once

#include "services/device.h"

namespace eng {
class App;
class WindowView;
}  // namespace eng

namespace glim {

class AppDeviceHost : public DeviceHost {
 public:
  AppDeviceHost(eng::App& app, eng::WindowView& view) : _app(app), _view(view) {}

  bool mobile() const override;
  bool headless() const override;
  int64_t physical_memory() const override;
  std::string adapter_name() const override;
  std::vector<std::string> user_args() const override;
  float render_scale() const override;
  void set_view(const GfxSettings& gfx) override;
  void set_frame_cap(int fps) override;
  void set_physics_rate(int steps) override { _physics_rate = steps; }
  ScreenRect usable_area() const override;
  void place_window(const ScreenRect& rect) override;

  // Fixed steps per second for movement code that wants them; nothing in the engine steps
  // physics of its own.
  int physics_rate() const { return _physics_rate; }

 private:
  eng::App& _app;
  eng::WindowView& _view;
  int _physics_rate = 60;
};

}  // namespace glim
