// UiRoot: the interface of one view. It owns the drawing layers, runs the layout when
// something changed, routes touches, text and keys, keeps the focus, and records every
// visible control into a canvas draw list.
//
// Interface units: the canvas is 720 units high and as wide as the window's aspect gives.
// Touch positions, layout and drawing all use these units.
//
// A frame: put the root in the scene tree (the tree steps it: caret blink, scroll glides,
// particles; set its process mode to Always to keep that running in a pause), feed it the
// window's input (connect_app in engine/ui_app/ui_app.h does), then canvas.begin_frame() and
// record(canvas) before the canvas renderer draws. Outside a scene tree, call process(dt)
// yourself; it then also carries out queue_free() at the end of the frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/canvas/canvas.h"
#include "engine/canvas/style_box.h"
#include "engine/core/signal.h"
#include "engine/ui/control.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_platform.h"

namespace eng {

class UiRoot : public Node {
 public:
  UiRoot();
  ~UiRoot() override;

  // --- size -------------------------------------------------------------------------------
  // The window's size in pixels; the canvas becomes Canvas::UNITS_HIGH high and as wide as the
  // window's aspect makes it.
  void set_window_size(glm::ivec2 pixels);
  glm::ivec2 window_size() const { return _window; }
  glm::vec2 canvas_size() const { return _canvas; }
  // Pixels per interface unit.
  float pixel_scale() const { return _window.y > 0 ? float(_window.y) / Canvas::UNITS_HIGH : 1.0f; }
  glm::vec2 window_to_canvas(glm::vec2 px) const { return px / pixel_scale(); }
  Signal<> canvas_resized;

  // --- safe area --------------------------------------------------------------------------
  // Insets (left, top, right, bottom) in interface units. By default the platform's safe
  // area converted to units (zero on desktop); a provider set here replaces it.
  Sides safe_area() const;
  void set_safe_area_provider(std::function<Sides()> provider) {
    _safe_provider = std::move(provider);
  }
  // Call when the platform's safe area may have changed (rotation): emits canvas_resized.
  void refresh_safe_area() { canvas_resized.emit(); }

  // --- layers -------------------------------------------------------------------------------
  // A full-canvas layer; higher orders draw above and receive touches first. Layers of
  // the same order keep the order they were made in.
  Control* add_layer(std::string name, int order = 0);
  Control* layer(std::string_view name) const;
  size_t layer_count() const;
  Control* layer_at(size_t i) const;  // bottom to top

  // --- frame ------------------------------------------------------------------------------
  // Steps the controls that asked for frame steps (a scene tree calls this through the
  // node's frame step; outside a tree, call it and it also frees queued controls).
  void process(double dt);
  // Runs the layout when something changed, then emits resized / rect_changed; repeats
  // (a few times at most) while handlers change the layout again.
  void layout();
  bool layout_pending() const { return _layout_dirty; }
  // Every control measures and lays out again (after fonts or the text locale changed).
  void refresh_all();
  // Lays out, then records every visible layer, bottom to top, into one list.
  void record(DrawList& dl);
  // Lays out, then records each layer into a canvas layer of its own (same order; hidden
  // layers are hidden there too). The canvas layers live as long as this root.
  void record(Canvas& canvas);
  // Set when anything visible changed since the last record.
  bool needs_redraw() const { return _redraw; }

  // --- input --------------------------------------------------------------------------------
  // Returns true when the interface took the touch; the scene handles only the others
  // (they are also emitted on unhandled_touch). Positions in interface units.
  bool touch(const UiTouch& ev);
  // Position in window pixels (what the platform reports).
  bool touch_pixels(UiTouch ev) {
    ev.pos = window_to_canvas(ev.pos);
    ev.relative = ev.relative / pixel_scale();
    return touch(ev);
  }
  Signal<const UiTouch&> unhandled_touch;
  // Typed text (after the input method), the current composition, and editing keys; all
  // go to the focused control. Return true when it used them.
  bool text_input(std::string_view utf8);
  bool text_composition(std::string_view utf8, int cursor);
  bool key(const UiKeyEvent& ev);
  // The control holding a finger's press, or null.
  Control* captured(int finger) const;
  // The control the hovering mouse is over, or null.
  Control* hovered() const { return _hover.get(); }
  // The topmost control at a canvas point that takes touches (mouse filter not Ignore).
  Control* control_at(glm::vec2 canvas_pos);

  // --- focus --------------------------------------------------------------------------------
  Control* focused() const { return _focus.get(); }
  void set_focus(Control* c);

  // --- platform -----------------------------------------------------------------------------
  void set_platform(std::shared_ptr<UiPlatform> p);
  UiPlatform& platform() const { return *_platform; }
  // Height of the on-screen keyboard in interface units (0 on desktop).
  float keyboard_height() const { return _platform->keyboard_height() / pixel_scale(); }

  // --- used by controls -----------------------------------------------------------------------
  void _control_leaving(Control* c);
  bool _layout_dirty = true;
  bool _redraw = true;
  std::vector<UiHandle<Control>> _changed;

 protected:
  // In a scene tree, the root steps its controls each frame.
  void on_process(double dt) override { process(dt); }

 private:
  struct Finger {
    bool active = false;       // a press is in progress
    bool ui = false;           // the interface took the press
    UiHandle<Control> target;  // who holds it (null after it was freed: swallow the rest)
    glm::vec2 start{0.0f};     // press position, canvas units
  };
  Finger& _finger(int i);
  Control* _hit(Control* c, const Transform2D& parent_xf, glm::vec2 p) const;
  Control* _control_at(glm::vec2 p) const;
  bool _deliver(Control* c, UiTouch ev);
  void _cancel(Finger& f, int finger);
  void _update_hover(glm::vec2 p);

  glm::ivec2 _window{1280, 720};
  glm::vec2 _canvas{1280.0f, 720.0f};
  std::function<Sides()> _safe_provider;
  std::shared_ptr<UiPlatform> _platform;
  std::vector<Finger> _fingers;
  UiHandle<Control> _hover;
  UiHandle<Control> _focus;
  struct LayerLink {
    UiHandle<Control> layer;
    std::shared_ptr<CanvasLayer> canvas_layer;
  };
  std::vector<LayerLink> _links;
  const Canvas* _linked_canvas = nullptr;
};

}  // namespace eng
