// Does: the real window and process behind the screenshot harness: the open App's window size,
//   resizing, vertical sync and frame cap, the window view's finished frames and their pixels,
//   the data folder, the command line, and the exit status the game ends with.
// Does not: scale a fixed content size to the window; the window itself is grown to the content
//   size instead, and a capture of another size goes through the harness's resize rule.
// Needs: an open App and the window view, both outliving it; the main thread.
#pragma once

#include "services/shot.h"

namespace eng {
class App;
class WindowView;
}  // namespace eng

namespace glim {

class AppShotHost : public ShotHost {
 public:
  AppShotHost(eng::App& app, eng::WindowView& view) : _app(app), _view(view) {}

  std::vector<std::string> user_args() const override;
  bool headless() const override;
  std::string data_dir() const override;
  glm::ivec2 window_size() const override;
  void set_window_size(glm::ivec2 size) override;
  void set_resizable(bool on) override;
  bool vsync() const override;
  void set_vsync(bool on) override;
  int frame_cap() const override;
  void set_frame_cap(int fps) override;
  eng::Task frame_drawn() override;
  eng::Image window_image() override;
  void quit(int status) override;
  void set_exit_status(int status) override { _status = status; }

  // What main returns: 0 unless the harness ended the game with another status.
  int exit_status() const { return _status; }

 private:
  eng::App& _app;
  eng::WindowView& _view;
  int _status = 0;
};

}  // namespace glim
