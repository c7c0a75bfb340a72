/*
 * Measures and places visible children along one axis with a fixed separation between neighbours.
 * Minimum sizes are combined from the children; layout has _distribute split the main length, then
 * turns the lengths into slots that _fit_in_slot converts to rectangles. A row also runs
 * _distribute when asked for its height at a given width, so it measures children with the slot
 * widths that layout hands out at that width. The child list is collected afresh on each call and
 * nothing is cached here.
 */
#include "engine/ui/box_container.h"

#include <algorithm>
#include <cmath>

namespace eng {

void visible_children(const Control* c, std::vector<Control*>& out) {
  // The list is replaced, not appended to. Hidden children and nodes that are not controls are
  // left out, so they cost neither length nor separation.
  out.clear();
  for (size_t n = 0; n < c->child_count(); ++n) {
    auto* ch = dynamic_cast<Control*>(c->child(n));
    if (ch && ch->is_visible()) out.push_back(ch);
  }
}

BoxContainer::BoxContainer(bool vertical, float separation)
    : _vertical(vertical), _sep(separation) {
  set_mouse_filter(MouseFilter::Pass);
}

void BoxContainer::set_separation(float s) {
  if (s == _sep) return;
  _sep = s;
  update_minimum_size();
}

void BoxContainer::set_alignment(Align a) {
  if (a == _align) return;
  _align = a;
  // Alignment only moves the group, so a new layout is enough; the separation also changes the
  // minimum size.
  _queue_layout();
}

namespace {
// Width a child of a column gets inside a column of width w.
float column_child_width(Control* c, float w) {
  // Follows the width rule of _fit_in_slot, so heights are measured at the width the child will
  // get: w 100 with a minimum of 120 gives 120.
  glm::vec2 m = c->minimum_size();
  return (c->h_size_flags() & SIZE_FILL) ? std::max(w, m.x) : m.x;
}
}  // namespace

glm::vec2 BoxContainer::_content_minimum_size() {
  std::vector<Control*> kids;
  visible_children(this, kids);
  glm::vec2 m(0.0f);
  for (Control* c : kids) {
    glm::vec2 cm = c->minimum_size();
    if (_vertical) {
      m.x = std::max(m.x, cm.x);
      m.y += cm.y;
    } else {
      m.x += cm.x;
      m.y = std::max(m.y, cm.y);
    }
  }
  // There is one gap fewer than children: three of length 20 with separation 5 need 70.
  if (kids.size() > 1) (_vertical ? m.y : m.x) += _sep * float(kids.size() - 1);
  return m;
}

bool BoxContainer::_content_height_for_width() {
  std::vector<Control*> kids;
  visible_children(this, kids);
  for (Control* c : kids)
    if (c->has_height_for_width()) return true;
  return false;
}

void BoxContainer::_distribute(float main, std::vector<Control*>& kids, std::vector<float>& len,
                               float cross) {
  size_t n = kids.size();
  len.assign(n, 0.0f);
  std::vector<float> mins(n);
  float sum_min = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    Control* c = kids[i];
    mins[i] =
        _vertical ? c->minimum_height_for_width(column_child_width(c, cross)) : c->minimum_size().x;
    sum_min += mins[i];
  }
  float avail = main - (n > 1 ? _sep * float(n - 1) : 0.0f);
  std::vector<bool> grows(n, false);
  float stretch_total = 0.0f;
  // Fixed children are paid first. What remains is divided among the expanding ones and has to
  // cover their minimums too.
  float space = avail;
  for (size_t i = 0; i < n; ++i) {
    int flags = _vertical ? kids[i]->v_size_flags() : kids[i]->h_size_flags();
    if (flags & SIZE_EXPAND) {
      grows[i] = true;
      stretch_total += kids[i]->stretch_ratio();
    } else {
      space -= mins[i];
    }
  }
  // Expanding children share the space by ratio; one whose share falls below its minimum
  // keeps its minimum and leaves the sharing, and the rest share again.
  bool again = true;
  // With space 100, equal ratios and minimums 70 and 10, both shares start at 50. The first child
  // keeps 70 and drops out, so the second gets the remaining 30. A removal changes the other
  // shares, hence the restart; each pass removes one child or ends the loop.
  while (again && stretch_total > 0.0f) {
    again = false;
    for (size_t i = 0; i < n; ++i) {
      if (!grows[i]) continue;
      float share = space * kids[i]->stretch_ratio() / stretch_total;
      if (share < mins[i]) {
        grows[i] = false;
        space -= mins[i];
        stretch_total -= kids[i]->stretch_ratio();
        again = true;
        break;
      }
    }
  }
  for (size_t i = 0; i < n; ++i) {
    // The test on stretch_total also prevents a division by zero when the expanding children have
    // ratio 0; they then get their minimums.
    len[i] = (grows[i] && stretch_total > 0.0f) ? space * kids[i]->stretch_ratio() / stretch_total
                                                : mins[i];
  }
}

float BoxContainer::_content_minimum_height(float width) {
  std::vector<Control*> kids;
  visible_children(this, kids);
  if (_vertical) {
    float h = 0.0f;
    for (Control* c : kids) h += c->minimum_height_for_width(column_child_width(c, width));
    if (kids.size() > 1) h += _sep * float(kids.size() - 1);
    return h;
  }
  std::vector<float> len;
  _distribute(width, kids, len, 0.0f);
  float h = 0.0f;
  for (size_t i = 0; i < kids.size(); ++i)
    h = std::max(h, kids[i]->minimum_height_for_width(len[i]));
  return h;
}

void BoxContainer::_layout_children() {
  std::vector<Control*> kids;
  visible_children(this, kids);
  // Returning here also keeps the unsigned kids.size() - 1 below from wrapping.
  if (kids.empty()) return;
  glm::vec2 s = size();
  float main = _vertical ? s.y : s.x;
  std::vector<float> len;
  _distribute(main, kids, len, s.x);

  bool any_expand = false;
  float total = 0.0f;
  for (size_t i = 0; i < kids.size(); ++i) {
    int flags = _vertical ? kids[i]->v_size_flags() : kids[i]->h_size_flags();
    any_expand = any_expand || (flags & SIZE_EXPAND);
    total += len[i];
  }
  total += _sep * float(kids.size() - 1);
  float at = 0.0f;
  // An expanding child disables alignment. Otherwise a group of 151 centred in 200 starts at 24; a
  // group longer than the container gets a negative start and overhangs.
  if (!any_expand) {
    if (_align == Align::Center)
      at = std::floor((main - total) * 0.5f);
    else if (_align == Align::End)
      at = main - total;
  }
  for (size_t i = 0; i < kids.size(); ++i) {
    Rect2 slot = _vertical ? Rect2(0.0f, at, s.x, len[i]) : Rect2(at, 0.0f, len[i], s.y);
    _fit_in_slot(kids[i], slot);
    at += len[i] + _sep;
  }
}

}  // namespace eng
