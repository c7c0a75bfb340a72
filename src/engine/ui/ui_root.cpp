/*
 * Runs a tree of controls whose top level is a set of ordered layers: it sizes them to a canvas of
 * fixed height, steps them, routes pointer and key input to them and records their drawing. Input
 * hit-testing and recording both run layout() first, so they work on the same settled rectangles.
 * Touches follow a per-finger record of who took the press, while keys and text go to the one
 * focused control. Callbacks may free controls, so focus, hover and finger targets are held as
 * handles and looked up again after calls out.
 */
#include "engine/ui/ui_root.h"

#include <algorithm>

#include "engine/canvas/draw_list.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"

namespace eng {

namespace {
constexpr int LAYOUT_ROUNDS = 8;
constexpr int MAX_FINGERS = 16;
}  // namespace

UiRoot::UiRoot() : Node("UiRoot"), _platform(std::make_shared<UiPlatform>()) {}

UiRoot::~UiRoot() = default;

// --- size ------------------------------------------------------------------------------------

void UiRoot::set_window_size(glm::ivec2 px) {
  // A minimised window can report zero, so each side is at least 1 and the aspect division below
  // holds.
  px = glm::max(px, glm::ivec2(1));
  glm::vec2 canvas(Canvas::UNITS_HIGH * float(px.x) / float(px.y), Canvas::UNITS_HIGH);
  _window = px;
  // The canvas depends on the aspect alone: going from 1280x720 to 2560x1440 leaves it unchanged
  // and needs no layout. `_window` is stored before this return because safe_area() needs the real
  // pixel size.
  if (canvas == _canvas) return;
  _canvas = canvas;
  for (size_t i = 0; i < child_count(); ++i)
    if (auto* l = dynamic_cast<Control*>(child(i)))
      l->_needs_layout = true, l->_subtree_dirty = true;
  _layout_dirty = true;
  _redraw = true;
  canvas_resized.emit();
}

Sides UiRoot::safe_area() const {
  if (_safe_provider) return _safe_provider();
  Rect2 safe = _platform->safe_area_pixels();
  if (_window.x <= 0 || safe.size.x <= 0.0f) return Sides();
  // Units per pixel. The canvas keeps the window's aspect, so the same factor serves both axes:
  // with a canvas 500 wide on a 1000-pixel window, a 40-pixel inset becomes 20 units. Insets below
  // zero count as none.
  float k = _canvas.x / float(_window.x);
  return Sides(k * std::max(safe.left(), 0.0f), k * std::max(safe.top(), 0.0f),
               k * std::max(float(_window.x) - safe.right(), 0.0f),
               k * std::max(float(_window.y) - safe.bottom(), 0.0f));
}

// --- layers --------------------------------------------------------------------------------------

Control* UiRoot::add_layer(std::string name, int order) {
  auto l = std::make_unique<Control>();
  l->set_name(std::move(name));
  l->set_mouse_filter(MouseFilter::Ignore);
  l->set_anchors_preset(LayoutPreset::FullRect);
  l->set_meta("layer_order", order);
  // After every layer of the same or a lower order.
  size_t at = 0;
  // The scan doesn't stop at the first higher order, and it counts raw child indices, so children
  // that are not controls keep their places. With layers of order 0 and 5, a new layer of order 0
  // gets index 1: over its equal and under the 5. Later children are hit-tested first, so this
  // order also decides who gets a touch.
  for (size_t i = 0; i < child_count(); ++i) {
    auto* c = dynamic_cast<Control*>(child(i));
    if (c && c->meta_or<int>("layer_order", 0) <= order) at = i + 1;
  }
  Control* raw = add_child(std::move(l));
  move_child(raw, at);
  return raw;
}

Control* UiRoot::layer(std::string_view name) const {
  for (size_t i = 0; i < child_count(); ++i) {
    auto* c = dynamic_cast<Control*>(child(i));
    if (c && c->name() == name) return c;
  }
  return nullptr;
}

size_t UiRoot::layer_count() const {
  size_t n = 0;
  for (size_t i = 0; i < child_count(); ++i)
    if (dynamic_cast<Control*>(child(i))) ++n;
  return n;
}

Control* UiRoot::layer_at(size_t i) const {
  return child_of_kind<Control>(i);
}

// --- frame
// ----------------------------------------------------------------------------------------

namespace {
// Steps a control before its children and reads the child count afresh on every turn, since a step
// may change the list.
void step_tree(Control* c, double dt) {
  if (c->is_ui_processing() && !c->is_queued_for_deletion()) c->_deliver_process(dt);
  for (size_t i = 0; i < c->child_count(); ++i)
    if (auto* k = dynamic_cast<Control*>(c->child(i))) step_tree(k, dt);
}
}  // namespace

void UiRoot::process(double dt) {
  // Children are looked up by index each time, so a step may free or add controls.
  for (size_t i = 0; i < child_count(); ++i)
    if (auto* l = dynamic_cast<Control*>(child(i))) step_tree(l, dt);
  // Outside a scene tree the deferred frees are flushed here, after the walk, so no control is
  // deleted while step_tree() is still on it.
  if (!is_inside_tree()) SceneTree::flush_orphan_frees();
}

namespace {
void refresh_tree(Control* c) {
  c->_refresh();
  for (size_t i = 0; i < c->child_count(); ++i)
    if (auto* k = dynamic_cast<Control*>(c->child(i))) refresh_tree(k);
}
}  // namespace

void UiRoot::refresh_all() {
  for (size_t i = 0; i < child_count(); ++i)
    if (auto* l = dynamic_cast<Control*>(child(i))) refresh_tree(l);
  _layout_dirty = true;
  _redraw = true;
}

// Places the visible layers and then reports size and position changes, repeating while the
// listeners make the layout dirty again. The round limit ends the loop when two listeners keep
// undoing each other's work.
void UiRoot::layout() {
  for (int round = 0; round < LAYOUT_ROUNDS && _layout_dirty; ++round) {
    // Cleared before the work, so a request made during this round starts another one instead of
    // being lost.
    _layout_dirty = false;
    for (size_t i = 0; i < child_count(); ++i) {
      auto* l = dynamic_cast<Control*>(child(i));
      if (!l || !l->is_visible()) continue;
      l->_place(l->_anchored_rect(_canvas));
      if (l->_layout_pending()) l->_run_layout();
    }
    // Tell whoever listens only once the whole pass has placed everything.
    auto changed = std::move(_changed);
    // The list was moved out, so changes noted by the handlers below collect in a fresh one and do
    // not disturb this loop.
    _changed.clear();
    for (auto& h : changed) {
      Control* c = h.get();
      if (!c) continue;
      bool sized = c->_size_changed_pending, moved = c->_rect_changed_pending;
      // Both flags are copied and cleared before emitting: a handler that changes this control
      // again marks it anew.
      c->_size_changed_pending = c->_rect_changed_pending = false;
      if (sized) c->resized.emit();
      // The resized handler may have freed the control, so the handle is asked again.
      if (moved && h.get()) c->rect_changed.emit();
    }
  }
  if (_layout_dirty) log_info("[ui] layout did not settle after 8 rounds");
}

// --- input
// ------------------------------------------------------------------------------------------

UiRoot::Finger& UiRoot::_finger(int i) {
  // Indices outside 0 to 15 share the end slots: finger 20 uses slot 15.
  i = std::clamp(i, 0, MAX_FINGERS - 1);
  if (size_t(i) >= _fingers.size()) _fingers.resize(size_t(i) + 1);
  return _fingers[size_t(i)];
}

// Finds the topmost control at `p` by going through children last to first, before the control
// itself. Unless the parent clips, a child is found even where it sticks out of the parent's box.
// A control set to Ignore is never the answer, but its children can be.
Control* UiRoot::_hit(Control* c, const Transform2D& parent_xf, glm::vec2 p) const {
  if (!c->is_visible() || c->is_queued_for_deletion()) return nullptr;
  Transform2D xf = parent_xf * c->local_transform();
  glm::vec2 local = xf.inverse().apply(p);
  bool inside = c->has_point(local);
  if (c->clip_children() && !inside) return nullptr;
  for (size_t n = c->child_count(); n-- > 0;) {
    auto* ch = dynamic_cast<Control*>(c->child(n));
    if (!ch) continue;
    if (Control* h = _hit(ch, xf, p)) return h;
  }
  if (inside && c->mouse_filter() != MouseFilter::Ignore) return c;
  return nullptr;
}

Control* UiRoot::control_at(glm::vec2 p) {
  layout();
  return _control_at(p);
}

// Does no layout of its own; control_at() and touch() have already run it.
Control* UiRoot::_control_at(glm::vec2 p) const {
  for (size_t n = child_count(); n-- > 0;) {
    auto* l = dynamic_cast<Control*>(child(n));
    if (!l) continue;
    if (Control* h = _hit(l, Transform2D(), p)) return h;
  }
  return nullptr;
}

Control* UiRoot::captured(int finger) const {
  if (finger < 0 || size_t(finger) >= _fingers.size()) return nullptr;
  const Finger& f = _fingers[size_t(finger)];
  return f.active ? f.target.get() : nullptr;
}

// Takes the event by value, so the caller's copy stays in interface units for the next control.
// The position gets the full inverse transform, the movement only its linear part: for a control
// moved to (100, 50), position (120, 60) becomes (20, 10) while a movement of (5, 0) stays (5, 0).
bool UiRoot::_deliver(Control* c, UiTouch ev) {
  ev.pos = c->global_transform().inverse().apply(ev.pos);
  ev.relative = c->global_transform().inverse().apply_vector(ev.relative);
  return c->_deliver_touch(ev);
}

// Drops the holder but leaves `active` and `ui` set, so the finger still belongs to the interface.
void UiRoot::_cancel(Finger& f, int finger) {
  if (Control* c = f.target.get()) c->_deliver_cancel(finger);
  f.target.reset();
}

void UiRoot::_update_hover(glm::vec2 p) {
  Control* now = _control_at(p);
  Control* was = _hover.get();
  if (now == was) return;
  _hover = UiHandle<Control>(now);
  if (was) was->_deliver_hover(false);
  // The leave callback above may free `now` or move the hover, so the enter call goes out only if
  // it is still the hovered one.
  if (now && _hover.get() == now) now->_deliver_hover(true);
}

bool UiRoot::touch(const UiTouch& ev) {
  layout();  // hit-test against what will be drawn
  if (ev.type == UiTouch::Type::Hover) {
    _update_hover(ev.pos);
    return _hover.get() != nullptr;
  }
  Finger& f = _finger(ev.finger);

  if (ev.is_press()) {
    if (f.active) _cancel(f, ev.finger);  // a lost release: start over
    f = Finger();
    f.active = true;
    f.start = ev.pos;
    // The deepest control under the finger, then up through its ancestors while they let
    // the press pass; a control that stops it (or accepts it) holds the finger.
    Control* hit = _control_at(ev.pos);
    // An ancestor may claim the press first (outermost wins).
    Control* claimer = nullptr;
    // Starts at the parent, so the hit control itself is not asked. The loop runs on after a
    // match, which is how the outermost claimer replaces inner ones.
    for (Control* a = hit ? hit->parent_control() : nullptr; a; a = a->parent_control()) {
      UiTouch local = ev;
      local.pos = a->global_transform().inverse().apply(ev.pos);
      if (a->_claims_press(local)) claimer = a;
    }
    if (claimer) hit = claimer;
    for (Control* c = hit; c; c = c->parent_control()) {
      if (c->mouse_filter() == MouseFilter::Ignore) continue;
      UiHandle<Control> h(c);
      bool accepted = _deliver(c, ev);
      if (accepted || c->mouse_filter() == MouseFilter::Stop) {
        f.ui = true;
        f.target = h;  // null already when the handler freed it at once
        break;
      }
      if (!h.get()) break;
    }
    if (!f.ui) unhandled_touch.emit(ev);
    return f.ui;
  }

  if (!f.active) {
    // A drag or release without a press we saw (the press came before the interface
    // existed): the scene's.
    unhandled_touch.emit(ev);
    return false;
  }
  // A press the interface turned down leaves the whole touch to the scene until release, even if
  // the finger later slides over a control.
  if (!f.ui) {
    if (ev.is_release()) f = Finger();
    unhandled_touch.emit(ev);
    return false;
  }

  Control* t = f.target.get();
  if (t && (!t->is_visible_in_tree() || t->is_queued_for_deletion())) {
    _cancel(f, ev.finger);  // hidden or leaving: it gets no more of this touch
    t = nullptr;
  }
  if (t && ev.is_drag()) {
    // An ancestor (a scroll area) may take the drag over once the finger has moved.
    for (Control* a = t->parent_control(); a; a = a->parent_control()) {
      UiTouch local = ev;
      Transform2D inv = a->global_transform().inverse();
      local.pos = inv.apply(ev.pos);
      local.relative = inv.apply_vector(ev.relative);
      // Here the nearest willing ancestor wins, unlike the claim on a press. The start point is
      // given in the ancestor's own units, so it can measure how far the finger has travelled.
      if (a->_wants_drag_from_child(local, inv.apply(f.start))) {
        UiHandle<Control> ah(a);
        // The old holder is cancelled before the new one gets this same drag below. The handle is
        // taken first because the cancel callback may free the ancestor.
        _cancel(f, ev.finger);
        f.target = ah;
        t = ah.get();
        break;
      }
    }
  }
  if (t) _deliver(t, ev);
  if (ev.is_release()) f = Finger();
  return true;  // a freed holder swallows the rest of its touch
}

// --- text and keys
// ------------------------------------------------------------------------------------

bool UiRoot::text_input(std::string_view utf8) {
  // A focused control that is hidden keeps the focus but gets no input, and the call returns
  // false. Composition and keys below follow the same rule.
  Control* c = _focus.get();
  return c && c->is_visible_in_tree() && c->_deliver_text(utf8);
}

bool UiRoot::text_composition(std::string_view utf8, int cursor) {
  Control* c = _focus.get();
  return c && c->is_visible_in_tree() && c->_deliver_composition(utf8, cursor);
}

bool UiRoot::key(const UiKeyEvent& ev) {
  Control* c = _focus.get();
  return c && c->is_visible_in_tree() && c->_deliver_key(ev);
}

void UiRoot::set_focus(Control* c) {
  // Asking for a control of another root, or one that can't take focus, clears the focus instead
  // of leaving it where it was.
  if (c && (c->ui_root() != this || !c->is_focusable())) c = nullptr;
  Control* was = _focus.get();
  if (was == c) return;
  _focus = UiHandle<Control>(c);
  if (was) was->_deliver_focus(false);
  // The new focus is stored before the old holder hears of it, and that callback may change it
  // again; `c` is told only if it still holds it.
  if (c && _focus.get() == c) c->_deliver_focus(true);
  _redraw = true;
}

void UiRoot::set_platform(std::shared_ptr<UiPlatform> p) {
  // Null brings back the defaults, so `_platform` is never empty and safe_area() can use it
  // unchecked.
  _platform = p ? std::move(p) : std::make_shared<UiPlatform>();
}

void UiRoot::_control_leaving(Control* c) {
  // The control, or a descendant of it, may hold the focus or the hover.
  auto inside = [c](Control* x) { return x && (x == c || c->is_ancestor_of(x)); };
  if (Control* f = _focus.get(); inside(f)) {
    // Reset first, so the callback already finds no focus. Hover and finger targets below are
    // dropped without a callback.
    _focus.reset();
    f->_deliver_focus(false);
  }
  if (inside(_hover.get())) _hover.reset();
  for (Finger& f : _fingers) {
    // The finger stays taken by the interface: the rest of the touch is swallowed.
    if (inside(f.target.get())) f.target.reset();
  }
  _redraw = true;
}

}  // namespace eng

namespace eng {

// Draws the visible and hidden layers' records into one list, in child order; the Canvas version
// below keeps a list per layer.
void UiRoot::record(DrawList& dl) {
  layout();
  for (size_t i = 0; i < child_count(); ++i) {
    if (auto* l = dynamic_cast<Control*>(child(i))) l->_record(dl, glm::vec4(1.0f));
  }
  _redraw = false;
}

}  // namespace eng

namespace eng {

void UiRoot::record(Canvas& canvas) {
  layout();
  // The links point at layers of one canvas, so a different canvas starts with none.
  if (_linked_canvas != &canvas) {
    _links.clear();
    _linked_canvas = &canvas;
  }
  // Forgets layers that were freed or moved to another root before their links are matched below.
  std::erase_if(
      _links, [this](const LayerLink& l) { return !l.layer.get() || l.layer->ui_root() != this; });
  for (size_t i = 0; i < child_count(); ++i) {
    auto* l = dynamic_cast<Control*>(child(i));
    if (!l) continue;
    LayerLink* link = nullptr;
    for (auto& k : _links)
      if (k.layer.get() == l) link = &k;
    if (!link) {
      // The order is read only when the link is made; a later change of "layer_order" doesn't
      // reach the canvas layer.
      _links.push_back({UiHandle<Control>(l), canvas.add_layer(l->meta_or<int>("layer_order", 0))});
      link = &_links.back();
    }
    CanvasLayer& cl = *link->canvas_layer;
    // Emptied even for a hidden layer, so no old drawing stays in its list.
    cl.list.clear();
    cl.list.set_pixel_scale(canvas.pixel_scale());
    cl.visible = l->is_visible();
    if (cl.visible) l->_record(cl.list, glm::vec4(1.0f));
  }
  _redraw = false;
}

}  // namespace eng
