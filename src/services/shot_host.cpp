/*
 * Passes the harness's requests on to the open App, the window view and the platform functions.
 * The capture pairs two calls: frame_drawn() waits for the view's end-of-frame signal, and
 * window_image() reads the pixels straight after it.
 */
#include "services/shot_host.h"

#include "engine/platform/app.h"
#include "engine/platform/os.h"
#include "engine/render/view.h"

namespace glim {

std::vector<std::string> AppShotHost::user_args() const {
  return eng::cmdline_args();
}

bool AppShotHost::headless() const {
  return eng::is_headless_display();
}

std::string AppShotHost::data_dir() const {
  return eng::user_data_dir();
}

glm::ivec2 AppShotHost::window_size() const {
  return _app.window_size();
}

void AppShotHost::set_window_size(glm::ivec2 size) {
  _app.set_window_size(size.x, size.y);
}

void AppShotHost::set_resizable(bool on) {
  _app.set_resizable(on);
}

bool AppShotHost::vsync() const {
  return _app.vsync();
}

void AppShotHost::set_vsync(bool on) {
  (void)_app.set_vsync(on);
}

int AppShotHost::frame_cap() const {
  return _app.max_fps();
}

void AppShotHost::set_frame_cap(int fps) {
  _app.set_max_fps(fps);
}

eng::Task AppShotHost::frame_drawn() {
  // Resumes inside the frame's end, before the picture is shown: the back buffer holds it.
  co_await eng::signal(_view.frame_finished);
}

eng::Image AppShotHost::window_image() {
  return _view.read_pixels();
}

// Stores the status before asking the App to stop, replacing any set by set_exit_status(), so
// exit_status() has it when main returns.
void AppShotHost::quit(int status) {
  _status = status;
  _app.quit();
}

}  // namespace glim
