// Does: the pieces the dialog frame and the letters share: a full-screen dim that runs a
//   handler on each press it receives, and the paper's holder, which takes the pointer and
//   reserves the size of the paper it holds.
// Does not: decide what a press means (the dialog or letter that made the piece does).
// Needs: the main thread; used only inside the interface folder.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/json.h"
#include "engine/ui/box_container.h"
#include "engine/ui/center_container.h"
#include "engine/ui/control.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/ui_event.h"

namespace glim {

// The text of a key in the current language (the key itself without a text service).
std::string panel_text(std::string_view key);
// Usage events and sounds through Panels::hooks, or their defaults.
void panel_track(const std::string& event, const eng::Json& props = eng::Json::object());
void panel_play(const std::string& sound);

class PressPanel;

// The full-screen part of a dialog or letter added to `parent`: the overlay that takes the
// pointer, its dim (frosted glass at `blur`; a press on it frees the overlay when
// `closable`), and a centring box inside the safe area for what the overlay shows.
struct Backdrop {
  eng::Control* overlay = nullptr;
  PressPanel* dim = nullptr;
  eng::CenterContainer* center = nullptr;
};
Backdrop open_backdrop(eng::Control* parent, const std::string& name, bool closable, float blur);

// A dialog card's header row: the title in spaced capitals and a thin leaf-green rule filling
// the rest of the row.
eng::HBoxContainer* card_header(eng::Control* column, const std::string& title);
// A card's entrance about its centre: fades in over `fade` seconds while growing from
// `from` to full size over `grow` seconds with a slight overshoot.
void pop_in(eng::Control* card, float from, double fade, double grow);

// Takes every touch over it; a press (finger down or left button) runs `on_press`.
class PressPanel : public eng::PanelContainer {
 public:
  explicit PressPanel(std::function<void()> on_press = {}) : _on_press(std::move(on_press)) {
    set_mouse_filter(eng::MouseFilter::Stop);
  }
  void set_on_press(std::function<void()> fn) { _on_press = std::move(fn); }

 protected:
  bool _touch(const eng::UiTouch& ev) override {
    if (ev.is_press() && _on_press) _on_press();
    return true;
  }

 private:
  std::function<void()> _on_press;
};

// Holds one child, placed freely, and is always at least as big as that child's minimum
// size, so a layout reserves the paper's space however the paper is turned or moved.
class PaperHolder : public eng::Control {
 public:
  PaperHolder() { set_mouse_filter(eng::MouseFilter::Stop); }
  void set_on_press(std::function<void()> fn) { _on_press = std::move(fn); }

 protected:
  glm::vec2 _content_minimum_size() override {
    eng::Control* c = child_control(0);
    return c ? c->minimum_size() : glm::vec2(0.0f);
  }
  bool _touch(const eng::UiTouch& ev) override {
    if (ev.is_press() && _on_press) _on_press();
    return true;
  }

 private:
  std::function<void()> _on_press;
};

}  // namespace glim
