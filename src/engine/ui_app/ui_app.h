// Joins an interface root to the application window: the platform hooks (browser,
// clipboard, text input, on-screen keyboard, safe area) and the window's input and size.
#pragma once

#include "engine/platform/app.h"
#include "engine/ui/ui_platform.h"
#include "engine/ui/ui_root.h"

namespace eng {

class AppUiPlatform : public UiPlatform {
 public:
  explicit AppUiPlatform(App& app) : _app(app) {}
  bool open_url(const std::string& url) override;
  std::string clipboard_text() override;
  void set_clipboard_text(const std::string& text) override;
  void start_text_input(const Rect2& caret) override;
  void stop_text_input() override;
  float keyboard_height() override;
  Rect2 safe_area_pixels() override;

 private:
  App& _app;
};

// Sets the root's platform hooks and window size, and feeds it the app's touches, keys,
// typed text and compositions, and window size changes. Touches the interface did not
// take reach the root's unhandled_touch signal (for the scene). The connections end with
// the root.
void connect_app(App& app, UiRoot& root);

// The interface's forms of the platform's events.
UiTouch to_ui_touch(const TouchEvent& e);
UiKeyEvent to_ui_key(const KeyEvent& e);

}  // namespace eng
