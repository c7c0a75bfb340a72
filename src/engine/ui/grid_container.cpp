/*
 * Arranges visible children row by row in a grid. A single planning pass works out column widths
 * and row heights, and the minimum size, the height for a given width and the final placement all
 * go through it, so measuring and placing follow the same rules. A negative width or height asks
 * that pass for bare minimums. No plan is kept between calls; setters only invalidate the measured
 * size.
 */
#include "engine/ui/grid_container.h"

#include <algorithm>

#include "engine/ui/box_container.h"

namespace eng {

GridContainer::GridContainer(int columns, float h, float v)
    : _columns(std::max(columns, 1)), _hsep(h), _vsep(v) {
  set_mouse_filter(MouseFilter::Pass);
}

void GridContainer::set_columns(int n) {
  // At least one column, because _plan divides by this count.
  n = std::max(n, 1);
  if (n == _columns) return;
  _columns = n;
  update_minimum_size();
}

void GridContainer::set_separation(float h, float v) {
  if (h == _hsep && v == _vsep) return;
  _hsep = h;
  _vsep = v;
  update_minimum_size();
}

namespace {
// Shares `extra` equally among the flagged entries.
void share(std::vector<float>& len, const std::vector<bool>& grows, float extra) {
  int n = int(std::count(grows.begin(), grows.end(), true));
  // Lengths never shrink here: without spare space they stay at their minimums. With 30 spare and
  // two flagged entries, each gains 15.
  if (n == 0 || extra <= 0.0f) return;
  for (size_t i = 0; i < len.size(); ++i)
    if (grows[i]) len[i] += extra / float(n);
}
}  // namespace

GridContainer::Plan GridContainer::_plan(float width, float height, std::vector<Control*>& kids) {
  visible_children(this, kids);
  size_t cols = size_t(_columns);
  // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows, and no children give 0.
  size_t rows = (kids.size() + cols - 1) / cols;
  Plan p;
  // With fewer children than columns, the unused columns get no entry and so cost no separation.
  p.col_w.assign(std::min(cols, kids.size()), 0.0f);
  p.row_h.assign(rows, 0.0f);
  std::vector<bool> col_grows(p.col_w.size(), false), row_grows(rows, false);
  for (size_t i = 0; i < kids.size(); ++i) {
    size_t c = i % cols;
    p.col_w[c] = std::max(p.col_w[c], kids[i]->minimum_size().x);
    if (kids[i]->h_size_flags() & SIZE_EXPAND) col_grows[c] = true;
    if (kids[i]->v_size_flags() & SIZE_EXPAND) row_grows[i / cols] = true;
  }
  // The empty test also keeps the unsigned size() - 1 from wrapping round.
  if (width >= 0.0f && !p.col_w.empty()) {
    float used = _hsep * float(p.col_w.size() - 1);
    for (float w : p.col_w) used += w;
    share(p.col_w, col_grows, width - used);
  }
  // Rows come after the columns have grown, since a child's height may depend on its final width.
  // A child without SIZE_FILL is measured at its minimum width.
  for (size_t i = 0; i < kids.size(); ++i) {
    Control* k = kids[i];
    float cw = p.col_w[i % cols];
    float w = (k->h_size_flags() & SIZE_FILL) ? cw : k->minimum_size().x;
    p.row_h[i / cols] = std::max(p.row_h[i / cols], k->minimum_height_for_width(w));
  }
  if (height >= 0.0f && rows > 0) {
    float used = _vsep * float(rows - 1);
    for (float h : p.row_h) used += h;
    share(p.row_h, row_grows, height - used);
  }
  return p;
}

glm::vec2 GridContainer::_content_minimum_size() {
  std::vector<Control*> kids;
  Plan p = _plan(-1.0f, -1.0f, kids);
  glm::vec2 m(0.0f);
  for (float w : p.col_w) m.x += w;
  for (float h : p.row_h) m.y += h;
  if (p.col_w.size() > 1) m.x += _hsep * float(p.col_w.size() - 1);
  if (p.row_h.size() > 1) m.y += _vsep * float(p.row_h.size() - 1);
  return m;
}

bool GridContainer::_content_height_for_width() {
  std::vector<Control*> kids;
  visible_children(this, kids);
  for (Control* c : kids)
    if (c->has_height_for_width()) return true;
  return false;
}

float GridContainer::_content_minimum_height(float width) {
  std::vector<Control*> kids;
  Plan p = _plan(width, -1.0f, kids);
  float h = 0.0f;
  for (float r : p.row_h) h += r;
  if (p.row_h.size() > 1) h += _vsep * float(p.row_h.size() - 1);
  return h;
}

void GridContainer::_layout_children() {
  std::vector<Control*> kids;
  Plan p = _plan(size().x, size().y, kids);
  size_t cols = size_t(_columns);
  float y = 0.0f;
  for (size_t r = 0; r < p.row_h.size(); ++r) {
    float x = 0.0f;
    for (size_t c = 0; c < p.col_w.size(); ++c) {
      size_t i = r * cols + c;
      // The last row may be only partly filled.
      if (i >= kids.size()) break;
      _fit_in_slot(kids[i], Rect2(x, y, p.col_w[c], p.row_h[r]));
      x += p.col_w[c] + _hsep;
    }
    y += p.row_h[r] + _vsep;
  }
}

}  // namespace eng
