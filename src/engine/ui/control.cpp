/*
 * Implements the node that is measured, placed and drawn. Changes only set flags: _invalidate_min
 * drops cached sizes up the parent chain, _mark_subtree_dirty leaves a trail from the top down to
 * the change, and the root is told that layout or drawing is due. _run_layout follows that trail:
 * minimum sizes come up from the children, rectangles go down through _place, which lists moved
 * controls in the root. _record then walks the visible controls, nesting transforms, colours and
 * clips. ui_root() reaches the shared state and is null outside a root, so its users test it.
 */
#include "engine/ui/control.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/draw_list.h"
#include "engine/core/math.h"
#include "engine/ui/ui_root.h"

namespace eng {

Control::Control() = default;
Control::~Control() = default;

Signal<Control*>& Control::any_entered_tree() {
  // One signal serves all controls. Being local, it is built on first use, however early that
  // comes.
  static Signal<Control*> sig;
  return sig;
}

// --- tree -----------------------------------------------------------------------------

Control* Control::parent_control() const {
  return dynamic_cast<Control*>(parent());
}

Control* Control::child_control(size_t i) const {
  return child_of_kind<Control>(i);
}

size_t Control::child_control_count() const {
  size_t k = 0;
  for (size_t n = 0; n < child_count(); ++n)
    if (dynamic_cast<Control*>(child(n))) ++k;
  return k;
}

Control* Control::find_child(std::string_view name, bool recursive) const {
  // Direct children are all tried before any descent, so a near match wins over a deeper one under
  // an earlier sibling.
  for (size_t n = 0; n < child_count(); ++n) {
    auto* c = dynamic_cast<Control*>(child(n));
    if (c && c->name() == name) return c;
  }
  if (!recursive) return nullptr;
  for (size_t n = 0; n < child_count(); ++n) {
    auto* c = dynamic_cast<Control*>(child(n));
    if (!c) continue;
    if (Control* f = c->find_child(name, true)) return f;
  }
  return nullptr;
}

namespace {
// Bumped whenever any control changes parent: cached roots are checked against it.
uint64_t g_parent_generation = 1;
}  // namespace

UiRoot* Control::ui_root() const {
  // A change of parent anywhere makes every cached root stale, since it may have moved a whole
  // subtree; each control then walks up once on its next call. A null result is cached as well.
  if (_root_gen != g_parent_generation) {
    const Control* top = this;
    while (Control* p = top->parent_control()) top = p;
    // The walk stops at the topmost control, and the root is looked for as that control's parent.
    _root_cache = dynamic_cast<UiRoot*>(top->parent());
    _root_gen = g_parent_generation;
  }
  return _root_cache;
}

void Control::move_control(Control* child, size_t index) {
  if (!child || child->parent() != this) return;
  move_child(child, index);
  // Child order decides both the place in a row or column and what is drawn on top, so layout and
  // drawing are both due.
  _children_changed();
  queue_redraw();
}

void Control::on_parent_changed() {
  // Must come before ui_root() below, which would otherwise return the root cached under the old
  // parent.
  ++g_parent_generation;
  // The old parent lost a child, the new one gained one; both measure again.
  if (Control* old = _last_parent.get()) old->_children_changed();
  Control* now = parent_control();
  _last_parent = UiHandle<Control>(now);
  UiRoot* root = ui_root();
  UiRoot* was = _last_root.get();
  // A move within one root skips this, so the root is told only when the control really leaves it.
  if (was && was != root) was->_control_leaving(this);
  _last_root = UiHandle<UiRoot>(root);
  if (now) now->_children_changed();
  if (root) root->_layout_dirty = root->_redraw = true;
  _needs_layout = true;
  _subtree_dirty = true;
  _invalidate_min();
}

void Control::on_enter_tree() {
  any_entered_tree().emit(this);
}

void Control::on_exit_tree() {
  if (UiRoot* r = ui_root()) r->_control_leaving(this);
}

void Control::_children_changed() {
  _invalidate_min();
  _needs_layout = true;
  _mark_subtree_dirty();
}

// --- invalidation -----------------------------------------------------------------------

void Control::_notify_root_layout() {
  if (UiRoot* r = ui_root()) {
    r->_layout_dirty = true;
    r->_redraw = true;
  }
}

void Control::_mark_subtree_dirty() {
  // _run_layout goes down only through marked controls, so a gap in this chain would leave the
  // change unreached.
  for (Control* p = this; p; p = p->parent_control()) p->_subtree_dirty = true;
  _notify_root_layout();
}

void Control::_invalidate_min() {
  // Walks to the top: every ancestor may size itself from its children, and every
  // ancestor must place its children again. The chain is short.
  for (Control* c = this; c; c = c->parent_control()) {
    c->_min_valid = false;
    // -1 means not known yet. Requested widths are raised to the minimum width before the
    // comparison with _hfw_w, so they do not match it by accident.
    c->_hfw_state = -1;
    c->_hfw_w = -1.0f;
    // The control itself is left out because a new minimum does not by itself move its children;
    // callers that need that set the flag themselves.
    if (c != this) c->_needs_layout = true;
  }
  _mark_subtree_dirty();
}

void Control::_refresh() {
  // Resets this control alone, without the walk to the ancestors or the notice to the root that
  // _invalidate_min gives.
  _min_valid = false;
  _hfw_state = -1;
  _hfw_w = -1.0f;
  _needs_layout = true;
  _subtree_dirty = true;
}

void Control::update_minimum_size() {
  _invalidate_min();
  _needs_layout = true;
  queue_redraw();
}

void Control::_queue_layout() {
  _needs_layout = true;
  _mark_subtree_dirty();
}

void Control::queue_redraw() {
  if (UiRoot* r = ui_root()) r->_redraw = true;
}

// --- minimum size -------------------------------------------------------------------------

void Control::set_custom_minimum_size(glm::vec2 s) {
  s = glm::max(s, glm::vec2(0.0f));
  if (s == _custom_min) return;
  _custom_min = s;
  update_minimum_size();
}

bool Control::has_height_for_width() {
  if (_hfw_state < 0) _hfw_state = _content_height_for_width() ? 1 : 0;
  return _hfw_state == 1;
}

glm::vec2 Control::minimum_size() {
  if (!_min_valid) {
    glm::vec2 c = _content_minimum_size();
    glm::vec2 m = glm::max(c, _custom_min);
    // The height is replaced, not raised: once it depends on the width, only the height measured
    // at the minimum width m.x counts, with the custom minimum as its floor.
    if (has_height_for_width()) m.y = std::max(_custom_min.y, _content_minimum_height(m.x));
    _min_cache = m;
    _min_valid = true;
  }
  return _min_cache;
}

float Control::minimum_height_for_width(float w) {
  glm::vec2 m = minimum_size();
  if (!has_height_for_width()) return m.y;
  w = std::max(w, m.x);
  // Only the last width is remembered. Repeating a question during measuring and layout is cheap,
  // while alternating between two widths computes anew each time.
  if (w == _hfw_w) return _hfw_h;
  _hfw_w = w;
  _hfw_h = std::max(_custom_min.y, _content_minimum_height(w));
  return _hfw_h;
}

// --- rectangle ------------------------------------------------------------------------------

void Control::_place(const Rect2& r) {
  if (r == _rect) return;
  // Child rectangles are relative to this control, so a pure move leaves them valid and only a new
  // size calls for layout.
  if (r.size != _rect.size) {
    _needs_layout = true;
    _size_changed_pending = true;
  }
  _rect_changed_pending = true;
  _rect = r;
  if (UiRoot* root = ui_root()) {
    // A handle rather than a pointer, because the list outlives this call and the control may not.
    root->_changed.push_back(UiHandle<Control>(this));
    root->_redraw = true;
  }
}

void Control::set_position(glm::vec2 p) {
  // The reference size is the parent control's, or the root's canvas for a topmost control, or
  // zero without a root.
  glm::vec2 ps = parent_control() ? parent_control()->size()
                                  : (ui_root() ? ui_root()->canvas_size() : glm::vec2(0));
  float w = _offset[SIDE_RIGHT] + _anchor[SIDE_RIGHT] * ps.x -
            (_offset[SIDE_LEFT] + _anchor[SIDE_LEFT] * ps.x);
  float h = _offset[SIDE_BOTTOM] + _anchor[SIDE_BOTTOM] * ps.y -
            (_offset[SIDE_TOP] + _anchor[SIDE_TOP] * ps.y);
  // _anchored_rect may have grown the control beyond the span of its offsets. Taking the larger
  // size keeps the move from shrinking it.
  w = std::max(w, _rect.size.x);
  h = std::max(h, _rect.size.y);
  // Solves the edge formula of _anchored_rect for the offset: with a parent 200 wide, anchor 0.5
  // and p.x 30, the left offset becomes 30 - 100 = -70.
  _offset[SIDE_LEFT] = p.x - _anchor[SIDE_LEFT] * ps.x;
  _offset[SIDE_TOP] = p.y - _anchor[SIDE_TOP] * ps.y;
  _offset[SIDE_RIGHT] = p.x + w - _anchor[SIDE_RIGHT] * ps.x;
  _offset[SIDE_BOTTOM] = p.y + h - _anchor[SIDE_BOTTOM] * ps.y;
  // Rectangles are assigned by the parent, so the parent is the one that has to lay out again.
  if (Control* pc = parent_control())
    pc->_queue_layout();
  else
    _queue_layout();
}

void Control::set_size(glm::vec2 s) {
  glm::vec2 ps = parent_control() ? parent_control()->size()
                                  : (ui_root() ? ui_root()->canvas_size() : glm::vec2(0));
  // Left and top stay where anchors and offsets put them, and only the other two offsets change.
  // Layout still grows the result if it is below the minimum size.
  float l = _offset[SIDE_LEFT] + _anchor[SIDE_LEFT] * ps.x;
  float t = _offset[SIDE_TOP] + _anchor[SIDE_TOP] * ps.y;
  _offset[SIDE_RIGHT] = l + s.x - _anchor[SIDE_RIGHT] * ps.x;
  _offset[SIDE_BOTTOM] = t + s.y - _anchor[SIDE_BOTTOM] * ps.y;
  if (Control* pc = parent_control())
    pc->_queue_layout();
  else
    _queue_layout();
}

Transform2D Control::local_transform() const {
  // The pivot matters only with a rotation or scale, so the usual case is a plain translation.
  if (_rotation == 0.0f && _scale == glm::vec2(1.0f)) return Transform2D::translation(_rect.pos);
  return Transform2D::make(_rect.pos, _rotation, _scale, _pivot);
}

Transform2D Control::global_transform() const {
  Transform2D t = local_transform();
  // Each parent multiplies from the left, so a point passes through this control's transform first
  // and the outermost one last.
  for (Control* p = parent_control(); p; p = p->parent_control()) t = p->local_transform() * t;
  return t;
}

Transform2D Control::transform_to(const Control* ancestor) const {
  Transform2D t = local_transform();
  // The ancestor's own transform is left out, which gives coordinates in its local space. If it is
  // null or not in the chain, the walk runs to the top as in global_transform().
  for (Control* p = parent_control(); p && p != ancestor; p = p->parent_control())
    t = p->local_transform() * t;
  return t;
}

Rect2 Control::global_rect() const {
  return global_transform().apply_bounds(Rect2(glm::vec2(0.0f), _rect.size));
}

bool Control::has_point(glm::vec2 local) const {
  // The right and bottom edges are excluded, so two controls that touch do not both claim a point
  // on their border.
  return local.x >= 0 && local.y >= 0 && local.x < _rect.size.x && local.y < _rect.size.y;
}

// --- anchors --------------------------------------------------------------------------------

void Control::set_anchor(Side side, float value) {
  if (_anchor[side] == value) return;
  _anchor[side] = value;
  if (Control* p = parent_control())
    p->_queue_layout();
  else
    _queue_layout();
}

void Control::set_offset(Side side, float value) {
  if (_offset[side] == value) return;
  _offset[side] = value;
  if (Control* p = parent_control())
    p->_queue_layout();
  else
    _queue_layout();
}

void Control::set_anchors(float l, float t, float r, float b) {
  set_anchor(SIDE_LEFT, l);
  set_anchor(SIDE_TOP, t);
  set_anchor(SIDE_RIGHT, r);
  set_anchor(SIDE_BOTTOM, b);
}

void Control::set_offsets(float l, float t, float r, float b) {
  set_offset(SIDE_LEFT, l);
  set_offset(SIDE_TOP, t);
  set_offset(SIDE_RIGHT, r);
  set_offset(SIDE_BOTTOM, b);
}

namespace {
struct PresetAnchors {
  float l, t, r, b;
};
// Anchors are fractions of the parent's size. An equal pair pins that axis to a point, while 0 and
// 1 stretch it between both edges.
PresetAnchors preset_anchors(LayoutPreset p) {
  switch (p) {
    case LayoutPreset::TopLeft:
      return {0, 0, 0, 0};
    case LayoutPreset::TopRight:
      return {1, 0, 1, 0};
    case LayoutPreset::BottomLeft:
      return {0, 1, 0, 1};
    case LayoutPreset::BottomRight:
      return {1, 1, 1, 1};
    case LayoutPreset::CenterLeft:
      return {0, 0.5f, 0, 0.5f};
    case LayoutPreset::CenterTop:
      return {0.5f, 0, 0.5f, 0};
    case LayoutPreset::CenterRight:
      return {1, 0.5f, 1, 0.5f};
    case LayoutPreset::CenterBottom:
      return {0.5f, 1, 0.5f, 1};
    case LayoutPreset::Center:
      return {0.5f, 0.5f, 0.5f, 0.5f};
    case LayoutPreset::LeftWide:
      return {0, 0, 0, 1};
    case LayoutPreset::TopWide:
      return {0, 0, 1, 0};
    case LayoutPreset::RightWide:
      return {1, 0, 1, 1};
    case LayoutPreset::BottomWide:
      return {0, 1, 1, 1};
    case LayoutPreset::VCenterWide:
      return {0.5f, 0, 0.5f, 1};
    case LayoutPreset::HCenterWide:
      return {0, 0.5f, 1, 0.5f};
    case LayoutPreset::FullRect:
      return {0, 0, 1, 1};
  }
  return {0, 0, 0, 0};
}
}  // namespace

void Control::set_anchors_preset(LayoutPreset preset) {
  PresetAnchors a = preset_anchors(preset);
  set_anchors(a.l, a.t, a.r, a.b);
}

void Control::set_anchors_and_offsets_preset(LayoutPreset preset, float margin) {
  PresetAnchors a = preset_anchors(preset);
  // The minimum counts too, so a control that has not been laid out yet still gets a usable length
  // for its point anchors.
  glm::vec2 s = glm::max(_rect.size, minimum_size());
  // Horizontal: a wide preset fills, a point anchor keeps the size and grows away from
  // the edge it hugs (both ways when centred).
  auto axis = [&](float lo, float hi, float len, float* ol, float* oh, GrowDirection* grow) {
    // TopRight with margin 10 and width 80 gives horizontal offsets -90 and -10 and growth towards
    // the left. A centred axis ignores the margin, and a wide one keeps its earlier grow
    // direction.
    if (lo != hi) {
      *ol = margin;
      *oh = -margin;
    } else if (lo == 0.0f) {
      *ol = margin;
      *oh = margin + len;
      *grow = GrowDirection::End;
    } else if (lo == 1.0f) {
      *ol = -margin - len;
      *oh = -margin;
      *grow = GrowDirection::Begin;
    } else {
      *ol = -len * 0.5f;
      *oh = len * 0.5f;
      *grow = GrowDirection::Both;
    }
  };
  set_anchors(a.l, a.t, a.r, a.b);
  float ol, oh, ot, ob;
  axis(a.l, a.r, s.x, &ol, &oh, &_grow_h);
  axis(a.t, a.b, s.y, &ot, &ob, &_grow_v);
  set_offsets(ol, ot, oh, ob);
}

void Control::set_grow_horizontal(GrowDirection g) {
  _grow_h = g;
  if (Control* p = parent_control()) p->_queue_layout();
}

void Control::set_grow_vertical(GrowDirection g) {
  _grow_v = g;
  if (Control* p = parent_control()) p->_queue_layout();
}

namespace {
// Grows [lo, hi] to at least `need`, in the grow direction.
void grow_span(float& lo, float& hi, float need, GrowDirection g) {
  // Spans are never shrunk. Growing 40..60 to 50 in both directions keeps the middle at 50 and
  // gives 25..75.
  if (hi - lo >= need) return;
  switch (g) {
    case GrowDirection::End:
      hi = lo + need;
      break;
    case GrowDirection::Begin:
      lo = hi - need;
      break;
    case GrowDirection::Both: {
      float mid = (lo + hi) * 0.5f;
      lo = mid - need * 0.5f;
      hi = lo + need;
      break;
    }
  }
}
}  // namespace

Rect2 Control::_anchored_rect(glm::vec2 ps) {
  float l = _anchor[SIDE_LEFT] * ps.x + _offset[SIDE_LEFT];
  float r = _anchor[SIDE_RIGHT] * ps.x + _offset[SIDE_RIGHT];
  float t = _anchor[SIDE_TOP] * ps.y + _offset[SIDE_TOP];
  float b = _anchor[SIDE_BOTTOM] * ps.y + _offset[SIDE_BOTTOM];
  glm::vec2 m = minimum_size();
  // The width is settled first because the height needed can depend on it.
  grow_span(l, r, m.x, _grow_h);
  grow_span(t, b, minimum_height_for_width(r - l), _grow_v);
  return Rect2(l, t, r - l, b - t);
}

void Control::_fit_in_slot(Control* c, const Rect2& slot) {
  glm::vec2 m = c->minimum_size();
  int fh = c->h_size_flags(), fv = c->v_size_flags();
  // A filling child takes the slot or its minimum, whichever is larger, so it may overrun the
  // slot. Any other child keeps its minimum and is placed by the shrink flags; with neither flag
  // it sits at the start, and with both the centre wins.
  float w = (fh & SIZE_FILL) ? std::max(slot.size.x, m.x) : m.x;
  float x = slot.pos.x;
  if (!(fh & SIZE_FILL)) {
    if (fh & SIZE_SHRINK_CENTER)
      x += std::floor((slot.size.x - w) * 0.5f);
    else if (fh & SIZE_SHRINK_END)
      x += slot.size.x - w;
  }
  // Asked with the final width, since a narrower child may need more height.
  float need = c->minimum_height_for_width(w);
  float h = (fv & SIZE_FILL) ? std::max(slot.size.y, need) : need;
  float y = slot.pos.y;
  if (!(fv & SIZE_FILL)) {
    if (fv & SIZE_SHRINK_CENTER)
      y += std::floor((slot.size.y - h) * 0.5f);
    else if (fv & SIZE_SHRINK_END)
      y += slot.size.y - h;
  }
  c->_place(Rect2(x, y, w, h));
}

void Control::_layout_children() {
  for (size_t n = 0; n < child_count(); ++n) {
    auto* c = dynamic_cast<Control*>(child(n));
    if (!c || !c->is_visible()) continue;
    // Each child is placed from its own anchors without regard to its siblings, so children may
    // overlap.
    c->_place(c->_anchored_rect(_rect.size));
  }
}

void Control::_run_layout() {
  if (!_visible) return;  // placed again when shown
  bool placed = _needs_layout;
  if (placed) {
    // Cleared before the children are placed, so a request made during placement survives for a
    // later run instead of being wiped.
    _needs_layout = false;
    _layout_children();
  }
  // The descent follows placement because _place is what marks the resized children as needing
  // layout.
  if (placed || _subtree_dirty) {
    _subtree_dirty = false;
    for (size_t n = 0; n < child_count(); ++n) {
      auto* c = dynamic_cast<Control*>(child(n));
      if (c && c->_visible && c->_layout_pending()) c->_run_layout();
    }
  }
}

// --- flags and looks -------------------------------------------------------------------------

void Control::set_h_size_flags(int flags) {
  if (flags == _flags_h) return;
  _flags_h = flags;
  update_minimum_size();
}

void Control::set_v_size_flags(int flags) {
  if (flags == _flags_v) return;
  _flags_v = flags;
  update_minimum_size();
}

void Control::set_stretch_ratio(float r) {
  // Zero is allowed: a box container then gives such an expanding child just its minimum length.
  r = std::max(r, 0.0f);
  if (r == _stretch) return;
  _stretch = r;
  update_minimum_size();
}

void Control::set_visible(bool v) {
  if (v == _visible) return;
  _visible = v;
  if (!v) {
    // A hidden field keeps no focus (its keyboard goes away).
    UiRoot* r = ui_root();
    Control* f = r ? r->focused() : nullptr;
    if (f && (f == this || is_ancestor_of(f))) r->set_focus(nullptr);
  }
  // Hidden controls take no space: whoever sizes from this one must measure again.
  _invalidate_min();
  // _run_layout skips hidden controls, so the children may still have rectangles from before the
  // control was hidden.
  if (v) {
    _needs_layout = true;
    _mark_subtree_dirty();
  }
  queue_redraw();
  visibility_changed.emit();
}

bool Control::is_visible_in_tree() const {
  // Without a root nothing can be shown, whatever the flags in the chain say.
  if (!ui_root()) return false;
  for (const Control* c = this; c; c = c->parent_control())
    if (!c->_visible) return false;
  return true;
}

void Control::set_modulate(glm::vec4 c) {
  if (c == _modulate) return;
  _modulate = c;
  queue_redraw();
}

void Control::set_self_modulate(glm::vec4 c) {
  if (c == _self_modulate) return;
  _self_modulate = c;
  queue_redraw();
}

void Control::set_scale(glm::vec2 s) {
  if (s == _scale) return;
  // Scale, like rotation and pivot, enters only the transform. Minimum sizes and slots use the
  // unscaled rectangle, so no layout is needed.
  _scale = s;
  queue_redraw();
}

void Control::set_rotation(float radians) {
  if (radians == _rotation) return;
  _rotation = radians;
  queue_redraw();
}

void Control::set_rotation_degrees(float degrees) {
  set_rotation(deg2rad(degrees));
}

void Control::set_pivot(glm::vec2 p) {
  if (p == _pivot) return;
  _pivot = p;
  queue_redraw();
}

void Control::set_clip_children(bool clip) {
  if (clip == _clip) return;
  _clip = clip;
  queue_redraw();
}

// --- focus ----------------------------------------------------------------------------------

bool Control::has_focus() const {
  return ui_root() && ui_root()->focused() == this;
}

void Control::grab_focus() {
  if (ui_root() && _focusable) ui_root()->set_focus(this);
}

void Control::release_focus() {
  // The check keeps a control from clearing a focus that another one holds.
  if (has_focus()) ui_root()->set_focus(nullptr);
}

void Control::_deliver_focus(bool in) {
  // The control reacts before the listeners do, so they see it already updated.
  _focus_changed(in);
  if (in)
    focus_entered.emit();
  else
    focus_exited.emit();
}

// --- metadata, processing ---------------------------------------------------------------------

void Control::set_meta_control(std::string_view key, Control* c) {
  set_meta(key, UiHandle<Control>(c));
}

Control* Control::meta_control(std::string_view key) const {
  // A missing key and a handle whose control is gone both give null.
  const auto* h = meta<UiHandle<Control>>(key);
  return h ? h->get() : nullptr;
}

void Control::set_ui_processing(bool on) {
  if (on == _processing) return;
  _processing = on;
}

}  // namespace eng

// --- recording ---------------------------------------------------------------------------------

namespace eng {

void Control::_push_children_clip(DrawList& dl) {
  dl.push_clip_rect(Rect2(glm::vec2(0.0f), _rect.size));
}

void Control::_record(DrawList& dl, glm::vec4 parent_modulate, const Rect2* cull) {
  if (!_visible) return;
  glm::vec4 mod = parent_modulate * _modulate;
  // Alpha multiplies down the tree, 0.5 within 0.5 leaving 0.25, so a zero here covers the whole
  // subtree.
  if (mod.a <= 0.0f) return;  // nothing of it or its children would show
  dl.push_transform(local_transform());
  bool own_mod = _modulate != glm::vec4(1.0f);
  // Only this control's factor is pushed, since the ancestors' factors are already on the stack;
  // `mod` serves the alpha test here and in the children.
  if (own_mod) dl.push_modulate(_modulate);
  bool self_mod = _self_modulate != glm::vec4(1.0f);
  if (self_mod) dl.push_modulate(_self_modulate);
  _draw(dl);
  // Taken off before the children, so the self colour tints only _draw and, pushed again later,
  // _draw_over.
  if (self_mod) dl.pop_modulate();
  // The clip encloses the children alone; the control's own drawing before and after them is not
  // cut by it.
  if (_clip) _push_children_clip(dl);
  for (size_t n = 0; n < child_count(); ++n) {
    auto* c = dynamic_cast<Control*>(child(n));
    if (!c || !c->_visible) continue;
    // `cull` is in this control's space, so the child's bounds are brought there through its
    // transform first. A null `cull` skips the test and draws every visible child.
    if (cull &&
        !c->local_transform().apply_bounds(Rect2(glm::vec2(0.0f), c->size())).intersects(*cull))
      continue;
    Rect2 part;
    // `part` is the child's cull area and lives only for this call. When no visible part is
    // reported, the child gets null and records without culling.
    c->_record(dl, mod, _visible_part_of_child(c, part) ? &part : nullptr);
  }
  if (_clip) dl.pop_clip();
  if (self_mod) dl.push_modulate(_self_modulate);
  _draw_over(dl);
  if (self_mod) dl.pop_modulate();
  // The pops mirror the pushes in reverse order. Both early returns come before the first push, so
  // the stacks stay balanced.
  if (own_mod) dl.pop_modulate();
  dl.pop_transform();
}

}  // namespace eng
