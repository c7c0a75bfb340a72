// What the interface needs from the platform, as hooks the application fills in. The
// defaults are those of a desktop window without any of the services: no browser, an
// in-process clipboard, no on-screen keyboard, no safe area.
#pragma once

#include <string>

#include "engine/canvas/geometry.h"

namespace eng {

class UiPlatform {
 public:
  virtual ~UiPlatform() = default;

  // Opens a web address in the system's browser. False when it could not.
  virtual bool open_url(const std::string& url) {
    (void)url;
    return false;
  }

  virtual std::string clipboard_text() { return _clipboard; }
  virtual void set_clipboard_text(const std::string& text) { _clipboard = text; }

  // A text field took the focus: start text input (the on-screen keyboard on phones) and
  // place the input method's candidate window near `caret` (window pixels).
  virtual void start_text_input(const Rect2& caret) { (void)caret; }
  // The caret moved while text input is on.
  virtual void set_text_input_rect(const Rect2& caret) { (void)caret; }
  virtual void stop_text_input() {}
  // Height of the on-screen keyboard in window pixels; 0 on desktop.
  virtual float keyboard_height() { return 0.0f; }

  // Window size and the display's safe area in window pixels. An empty safe area (the
  // default) means the whole window is safe.
  virtual Rect2 safe_area_pixels() { return Rect2(); }

 private:
  std::string _clipboard;
};

}  // namespace eng
