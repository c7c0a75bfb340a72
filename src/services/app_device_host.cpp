/*
 * Passes Device's questions and settings on to the engine's platform calls, the open App and the
 * window view, keeping no result.
 */
#include "services/app_device_host.h"

#include "engine/platform/app.h"
#include "engine/platform/os.h"
#include "engine/render/view.h"

namespace glim {

bool AppDeviceHost::mobile() const {
  return eng::is_mobile();
}

bool AppDeviceHost::headless() const {
  return eng::is_headless_display();
}

int64_t AppDeviceHost::physical_memory() const {
  const int64_t mb = eng::physical_memory_mb();  // the system reports MiB
  // 4096 MiB becomes 4294967296 bytes, more than 32 bits hold, hence the 64-bit product. Zero or a
  // negative reading becomes 0, which Device takes as unknown.
  return mb > 0 ? mb * 1024 * 1024 : 0;
}

std::string AppDeviceHost::adapter_name() const {
  return _app.gl_renderer();
}

std::vector<std::string> AppDeviceHost::user_args() const {
  return eng::cmdline_args();
}

float AppDeviceHost::render_scale() const {
  // This is the live value that set_view overwrites, so it is the project's own scale only until
  // the first set_view.
  return _view.settings.scale;
}

void AppDeviceHost::set_view(const GfxSettings& gfx) {
  _view.settings.msaa = gfx.msaa;
  _view.settings.scale = gfx.render_scale;
  _view.settings.shadow_atlas_size = gfx.shadow_atlas;
  _view.settings.shadow_taps = gfx.shadow_taps;
}

void AppDeviceHost::set_frame_cap(int fps) {
  _app.set_max_fps(fps);
}

ScreenRect AppDeviceHost::usable_area() const {
  const eng::IRect r = _app.usable_display_area();
  return ScreenRect{r.x, r.y, r.w, r.h};
}

void AppDeviceHost::place_window(const ScreenRect& rect) {
  _app.set_window_size(rect.w, rect.h);
  _app.set_window_position(rect.x, rect.y);
}

}  // namespace glim
