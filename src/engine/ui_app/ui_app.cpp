/*
 * Joins the window and the interface in both directions: requests from the interface go to the app
 * or the system, and the app's signals are translated and handed to the root. Positions stay in
 * window pixels here, because UiRoot::touch_pixels divides them by its own scale.
 */
#include "engine/ui_app/ui_app.h"

#include "engine/core/log.h"
#include "engine/platform/os.h"

namespace eng {

bool AppUiPlatform::open_url(const std::string& url) {
  return eng::open_url(url);
}
std::string AppUiPlatform::clipboard_text() {
  return eng::clipboard_text();
}
void AppUiPlatform::set_clipboard_text(const std::string& text) {
  if (!eng::set_clipboard_text(text))
    log_error("[ui_app] the system clipboard did not take the text");
}
void AppUiPlatform::start_text_input(const Rect2&) {
  _app.start_text_input();
}
void AppUiPlatform::stop_text_input() {
  _app.stop_text_input();
}
float AppUiPlatform::keyboard_height() {
  return float(_app.screen_keyboard_height());
}

Rect2 AppUiPlatform::safe_area_pixels() {
  IRect r = _app.safe_area();
  return Rect2(float(r.x), float(r.y), float(r.w), float(r.h));
}

UiTouch to_ui_touch(const TouchEvent& e) {
  UiTouch t;
  // A phase that is neither Down nor Up becomes a drag.
  t.type = e.phase == TouchPhase::Down ? UiTouch::Type::Press
           : e.phase == TouchPhase::Up ? UiTouch::Type::Release
                                       : UiTouch::Type::Drag;
  t.finger = e.finger;
  t.pos = e.pos;
  t.relative = e.rel;
  return t;
}

UiKeyEvent to_ui_key(const KeyEvent& e) {
  UiKeyEvent k;
  k.shift = e.shift;
  k.ctrl = e.ctrl;
  // Keys without a case here all become UiKey::None, so a new editing key needs its own case.
  switch (e.key) {
    case Key::Backspace:
      k.key = UiKey::Backspace;
      break;
    case Key::Delete:
      k.key = UiKey::Delete;
      break;
    case Key::Left:
      k.key = UiKey::Left;
      break;
    case Key::Right:
      k.key = UiKey::Right;
      break;
    case Key::Up:
      k.key = UiKey::Up;
      break;
    case Key::Down:
      k.key = UiKey::Down;
      break;
    case Key::Home:
      k.key = UiKey::Home;
      break;
    case Key::End:
      k.key = UiKey::End;
      break;
    case Key::Enter:
      k.key = UiKey::Enter;
      break;
    case Key::Escape:
      k.key = UiKey::Escape;
      break;
    case Key::Tab:
      k.key = UiKey::Tab;
      break;
    case Key::A:
      k.key = UiKey::A;
      break;
    case Key::C:
      k.key = UiKey::C;
      break;
    case Key::V:
      k.key = UiKey::V;
      break;
    case Key::X:
      k.key = UiKey::X;
      break;
    default:
      k.key = UiKey::None;
      break;
  }
  return k;
}

// The platform hooks keep a reference to the app and the resize handler keeps a pointer, so the
// app must outlive their use.
void connect_app(App& app, UiRoot& root) {
  root.set_platform(std::make_shared<AppUiPlatform>(app));
  root.set_window_size(app.window_size());
  UiRoot* r = &root;
  App* a = &app;
  app.touch.connect(r, [r](const TouchEvent& e) { r->touch_pixels(to_ui_touch(e)); });
  app.hover.connect(r, [r](glm::vec2 p) { r->touch_pixels(UiTouch::hover(p)); });
  app.key.connect(r, [r](const KeyEvent& e) {
    // Releases are dropped here; the root is told of presses only.
    if (e.down) r->key(to_ui_key(e));
  });
  app.text_input.connect(r, [r](const std::string& t) { r->text_input(t); });
  app.text_editing.connect(
      r, [r](const TextEditingEvent& e) { r->text_composition(e.text, e.start); });
  app.resized.connect(r, [r, a](int, int) {
    // The size goes in first: the safe area is converted with a scale taken from the window
    // height, so handlers of the refresh below read it in the new units.
    r->set_window_size(a->window_size());
    r->refresh_safe_area();
  });
}

}  // namespace eng
