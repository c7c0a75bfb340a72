// Control: the base of every interface element. A control has a rectangle inside its
// parent (set by the layout), a minimum size, anchors and offsets for free placement,
// size flags for containers, looks (modulate, scale, rotation about a pivot, clipping),
// a mouse filter for touch routing and named metadata.
//
// Layout runs top-down from the interface root, only when something changed. A control
// reports how small it may be (`minimum_size`) and, when its height depends on its width
// (wrapped text), its height for a given width; its parent places it.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "engine/canvas/geometry.h"
#include "engine/core/signal.h"
#include "engine/scene/node.h"
#include "engine/ui/ui_event.h"

namespace eng {

class DrawList;
class UiRoot;

template <class T>
using UiHandle = Weak<T>;

enum class MouseFilter { Stop, Pass, Ignore };
enum class GrowDirection { Begin, End, Both };
enum Side : int { SIDE_LEFT = 0, SIDE_TOP = 1, SIDE_RIGHT = 2, SIDE_BOTTOM = 3 };

// How a control uses the space a container gives it along one axis. Without FILL it keeps
// its minimum size and sits at the start, the centre or the end of that space.
enum SizeFlags : int {
  SIZE_SHRINK_BEGIN = 0,
  SIZE_FILL = 1,
  SIZE_EXPAND = 2,
  SIZE_EXPAND_FILL = 3,
  SIZE_SHRINK_CENTER = 4,
  SIZE_SHRINK_END = 8,
};

enum class LayoutPreset {
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight,
  CenterLeft,
  CenterTop,
  CenterRight,
  CenterBottom,
  Center,
  LeftWide,
  TopWide,
  RightWide,
  BottomWide,
  VCenterWide,
  HCenterWide,
  FullRect,
};

class Control : public Node {
 public:
  Control();
  ~Control() override;

  // --- tree -------------------------------------------------------------------------
  Control* parent_control() const;
  // Adds a new child control built from the arguments and returns it.
  template <class T, class... Args>
  T* add(Args&&... args) {
    return add_child(std::make_unique<T>(std::forward<Args>(args)...));
  }
  // The nth child that is a control (other nodes are skipped), or null.
  Control* child_control(size_t i) const;
  size_t child_control_count() const;
  // Depth-first search of the descendant controls (only direct children when !recursive).
  Control* find_child(std::string_view name, bool recursive = true) const;
  // Moves a child control to another place among its siblings (drawing and layout order).
  void move_control(Control* child, size_t index);
  template <class T>
  T* find_child_of(std::string_view name, bool recursive = true) const {
    return dynamic_cast<T*>(find_child(name, recursive));
  }
  // The interface root this control is under (through its ancestors), or null.
  UiRoot* ui_root() const;

  // --- rectangle (the layout's result, relative to the parent) ------------------------
  glm::vec2 position() const { return _rect.pos; }
  glm::vec2 size() const { return _rect.size; }
  Rect2 rect() const { return _rect; }
  // Free placement: moves or resizes by changing the offsets (anchors stay).
  void set_position(glm::vec2 p);
  void set_size(glm::vec2 s);
  void set_rect(const Rect2& r) {
    set_position(r.pos);
    set_size(r.size);
  }

  // Parent space <- local space (position, then rotation and scale about the pivot).
  Transform2D local_transform() const;
  // Canvas <- local space.
  Transform2D global_transform() const;
  // Bounding box of the control on the canvas.
  Rect2 global_rect() const;
  // `ancestor`'s local space <- this control's local space (the canvas when ancestor is
  // null or not an ancestor): e.g. where a label's top edge lies on its turned paper.
  Transform2D transform_to(const Control* ancestor) const;

  // --- minimum size -------------------------------------------------------------------
  void set_custom_minimum_size(glm::vec2 s);
  glm::vec2 custom_minimum_size() const { return _custom_min; }
  // max(custom minimum, minimum from content); for a control whose height follows its
  // width the height is the one at the minimum width.
  glm::vec2 minimum_size();
  // Height needed at width w (never below the custom minimum height).
  float minimum_height_for_width(float w);
  // True when the height depends on the width (wrapped text, or a container of such).
  bool has_height_for_width();
  // Call when what the content needs has changed (text, font, margins ...).
  void update_minimum_size();

  // --- anchors, offsets, grow direction ------------------------------------------------
  void set_anchor(Side side, float value);
  float anchor(Side side) const { return _anchor[side]; }
  void set_offset(Side side, float value);
  float offset(Side side) const { return _offset[side]; }
  void set_anchors(float l, float t, float r, float b);
  void set_offsets(float l, float t, float r, float b);
  void set_anchors_preset(LayoutPreset preset);
  // Anchors and offsets so the control sits at the preset with its current size (or fills
  // it, for the wide presets), `margin` in from the edges.
  void set_anchors_and_offsets_preset(LayoutPreset preset, float margin = 0.0f);
  void set_grow_horizontal(GrowDirection g);
  void set_grow_vertical(GrowDirection g);
  GrowDirection grow_horizontal() const { return _grow_h; }
  GrowDirection grow_vertical() const { return _grow_v; }

  // --- size flags -----------------------------------------------------------------------
  void set_h_size_flags(int flags);
  void set_v_size_flags(int flags);
  int h_size_flags() const { return _flags_h; }
  int v_size_flags() const { return _flags_v; }
  void set_stretch_ratio(float r);
  float stretch_ratio() const { return _stretch; }

  // --- visibility and looks ---------------------------------------------------------------
  void set_visible(bool v);
  void show() { set_visible(true); }
  void hide() { set_visible(false); }
  bool is_visible() const { return _visible; }
  // Visible itself and every ancestor visible, and inside an interface root.
  bool is_visible_in_tree() const;

  // Multiplies the colours of this control and its children.
  void set_modulate(glm::vec4 c);
  glm::vec4 modulate() const { return _modulate; }
  // The modulate's alpha alone (fades).
  void set_alpha(float a) { set_modulate(glm::vec4(glm::vec3(_modulate), a)); }
  float alpha() const { return _modulate.a; }
  // Multiplies the colours of this control only.
  void set_self_modulate(glm::vec4 c);
  glm::vec4 self_modulate() const { return _self_modulate; }
  void set_scale(glm::vec2 s);
  glm::vec2 scale() const { return _scale; }
  // Radians, positive turns clockwise on screen.
  void set_rotation(float radians);
  void set_rotation_degrees(float degrees);
  float rotation() const { return _rotation; }
  // Point (local units) that scale and rotation turn about.
  void set_pivot(glm::vec2 p);
  glm::vec2 pivot() const { return _pivot; }
  void set_clip_children(bool clip);
  bool clip_children() const { return _clip; }

  // --- input ------------------------------------------------------------------------------
  void set_mouse_filter(MouseFilter f) { _mouse_filter = f; }
  MouseFilter mouse_filter() const { return _mouse_filter; }
  void set_focusable(bool f) { _focusable = f; }
  bool is_focusable() const { return _focusable; }
  bool has_focus() const;
  void grab_focus();
  void release_focus();
  // Whether a point in local units lies on the control (its rectangle by default).
  virtual bool has_point(glm::vec2 local) const;

  // --- metadata (the node's named values; controls are kept as weak handles) -----------
  void set_meta_control(std::string_view key, Control* c);
  // The control stored under key, or null once it is gone.
  Control* meta_control(std::string_view key) const;
  template <class T>
  T* meta_control_as(std::string_view key) const {
    return dynamic_cast<T*>(meta_control(key));
  }

  // --- per-frame work ---------------------------------------------------------------------
  // Controls that animate (caret blink, particles) ask for frame steps.
  void set_ui_processing(bool on);
  bool is_ui_processing() const { return _processing; }

  // --- drawing ---------------------------------------------------------------------------
  // Asks the root to record the canvas again.
  void queue_redraw();

  // --- signals ------------------------------------------------------------------------------
  Signal<> resized;       // size changed by a layout pass (emitted after the pass)
  Signal<> rect_changed;  // position or size changed (emitted after the pass)
  Signal<> visibility_changed;
  Signal<> focus_entered;
  Signal<> focus_exited;
  // Fired for every control that enters the scene tree (under an interface root that is in
  // it), parents before children: the place to give every button a click sound, say.
  static Signal<Control*>& any_entered_tree();

  // --- used by containers and the root -------------------------------------------------------
  // Sets the rectangle the layout chose (relative to the parent).
  void _place(const Rect2& r);
  // Lays out the children when needed, then recurses.
  void _run_layout();
  // The rectangle that anchors and offsets give inside a parent of the given size,
  // grown to the minimum size along the grow direction.
  Rect2 _anchored_rect(glm::vec2 parent_size);
  // Places `c` inside `slot` by its size flags (fill, or its minimum size aligned).
  static void _fit_in_slot(Control* c, const Rect2& slot);
  // Records this control and its children (transform, modulate and clip applied).
  // With `cull` (this control's local units), children wholly outside it are skipped.
  void _record(DrawList& dl, glm::vec4 parent_modulate, const Rect2* cull = nullptr);
  bool _layout_pending() const { return _needs_layout || _subtree_dirty; }
  // Forgets measured sizes (and cached text, in controls that keep some).
  virtual void _refresh();
  // Touch handling entry points for the router.
  bool _deliver_touch(const UiTouch& ev) { return _touch(ev); }
  void _deliver_cancel(int finger) { _touch_cancelled(finger); }
  void _deliver_hover(bool inside) { _hover_changed(inside); }
  void _deliver_focus(bool in);
  void _deliver_process(double dt) { _ui_process(dt); }
  bool _deliver_text(std::string_view t) { return _text_input(t); }
  bool _deliver_composition(std::string_view t, int cursor) { return _text_composition(t, cursor); }
  bool _deliver_key(const UiKeyEvent& ev) { return _key(ev); }
  // Whether this control takes a press that landed on one of its descendants before the
  // descendant sees it (a gliding scroll area stops instead of pressing a row).
  virtual bool _claims_press(const UiTouch& ev) {
    (void)ev;
    return false;
  }
  // Whether this control may take a touch from a descendant that has moved (scrolling).
  virtual bool _wants_drag_from_child(const UiTouch& ev, glm::vec2 start_local) {
    (void)ev;
    (void)start_local;
    return false;
  }

 protected:
  // Minimum size from the content alone (text, style margins, children of containers).
  virtual glm::vec2 _content_minimum_size() { return glm::vec2(0.0f); }
  virtual bool _content_height_for_width() { return false; }
  virtual float _content_minimum_height(float width) {
    (void)width;
    return _content_minimum_size().y;
  }
  // Places the children; the default uses each child's anchors and offsets.
  virtual void _layout_children();
  // Records the control's own look in local units.
  virtual void _draw(DrawList& dl) { (void)dl; }
  // Records over the children (scroll indicators, carets).
  virtual void _draw_over(DrawList& dl) { (void)dl; }
  // Clips the children when clip_children is on (a rectangle; framed controls round it).
  virtual void _push_children_clip(DrawList& dl);
  // The part of a child worth recording, in the child's units (a scroll area tells its
  // content which of the content's children can show). False = record all of it.
  virtual bool _visible_part_of_child(const Control* child, Rect2& out) const {
    (void)child;
    (void)out;
    return false;
  }
  // A touch for this control (local units in ev.pos). Return true to accept it.
  virtual bool _touch(const UiTouch& ev) {
    (void)ev;
    return false;
  }
  // A press this control held was taken away (a scroll took the drag, or it was hidden).
  virtual void _touch_cancelled(int finger) { (void)finger; }
  virtual void _hover_changed(bool inside) { (void)inside; }
  virtual void _focus_changed(bool in) { (void)in; }
  virtual void _ui_process(double dt) { (void)dt; }
  // Text and keys for the focused control. Return true when used.
  virtual bool _text_input(std::string_view utf8) {
    (void)utf8;
    return false;
  }
  virtual bool _text_composition(std::string_view utf8, int cursor) {
    (void)utf8;
    (void)cursor;
    return false;
  }
  virtual bool _key(const UiKeyEvent& ev) {
    (void)ev;
    return false;
  }
  // Content changed size: children need placing again.
  void _queue_layout();

  void on_enter_tree() override;
  void on_exit_tree() override;
  void on_parent_changed() override;
  // A child control came or went.
  void _children_changed();

 private:
  void _invalidate_min();
  void _mark_subtree_dirty();
  void _notify_root_layout();

  Rect2 _rect;
  glm::vec2 _custom_min{0.0f};
  float _anchor[4] = {0, 0, 0, 0};
  float _offset[4] = {0, 0, 0, 0};
  GrowDirection _grow_h = GrowDirection::End;
  GrowDirection _grow_v = GrowDirection::End;
  int _flags_h = SIZE_FILL;
  int _flags_v = SIZE_FILL;
  float _stretch = 1.0f;
  bool _visible = true;
  glm::vec4 _modulate{1.0f};
  glm::vec4 _self_modulate{1.0f};
  glm::vec2 _scale{1.0f};
  float _rotation = 0.0f;
  glm::vec2 _pivot{0.0f};
  bool _clip = false;
  MouseFilter _mouse_filter = MouseFilter::Stop;
  bool _focusable = false;
  bool _processing = false;
  mutable UiRoot* _root_cache = nullptr;
  mutable uint64_t _root_gen = 0;
  UiHandle<Control> _last_parent;
  UiHandle<UiRoot> _last_root;

  // Layout caches.
  bool _min_valid = false;
  glm::vec2 _min_cache{0.0f};
  int _hfw_state = -1;  // -1 unknown, 0 no, 1 yes
  float _hfw_w = -1.0f, _hfw_h = 0.0f;
  bool _needs_layout = true;
  bool _subtree_dirty = true;
  bool _size_changed_pending = false;
  bool _rect_changed_pending = false;

  friend class UiRoot;
};

}  // namespace eng
