// The kit's read-outs (pills, bars, stats, gauges) and attention marks (alert dot, tongue).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/canvas/draw_list.h"
#include "engine/core/log.h"
#include "engine/ui/custom_draw.h"
#include "interface/ui.h"

namespace glim {

namespace {

// The parent owns the row; the returned pointer is only borrowed for filling it.
eng::HBoxContainer* passing_row(eng::Control* parent, float sep) {
  auto* r = parent->add<eng::HBoxContainer>(sep);
  r->set_mouse_filter(eng::MouseFilter::Ignore);
  return r;
}

// Track and fill both use this box, so their rounded ends match. The border is cleared explicitly.
eng::StyleBox bar_box(glm::vec4 color) {
  eng::StyleBox s;
  s.bg_color = color;
  s.border = eng::Sides();
  s.set_radius(4.0f);
  return s;
}

}  // namespace

// The label is stored under the meta key "label", which is how set_pill() finds it. Its position
// in the row varies with the icon, so an index would not do.
std::unique_ptr<eng::PanelContainer> UI::pill(std::string_view icon, const std::string& text,
                                              float size) {
  eng::StyleBox s;
  s.bg_color = {0.04f, 0.06f, 0.05f, 0.42f};
  s.set_border(2.0f, {1, 1, 1, 0.24f});
  s.set_radius(38.0f);
  s.content_margin = eng::Sides(20, 10, 20, 10);
  auto p = std::make_unique<eng::PanelContainer>(s);
  p->set_custom_minimum_size({0.0f, 76.0f});
  p->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* r = passing_row(p.get(), 8.0f);
  r->set_alignment(eng::BoxContainer::Align::Center);
  // An empty name gives a text-only pill. Otherwise the icon is a little larger than the text:
  // size 30 gives an icon of 36.
  if (!icon.empty()) {
    auto* ic = r->add_child(UI::icon(icon, size * 1.2f, WHITE));
    ic->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  }
  auto* l = r->add_child(label(text, size, WHITE, Align::Center, false));
  l->set_font(font_semibold());
  p->set_meta_control("label", l);
  return p;
}

// Works on any control that carries a "label" entry, not just on a pill; null and controls without
// one are refused.
void UI::set_pill(eng::Control* widget, const std::string& text) {
  REFUSE_IF(!widget, , "no pill");
  auto* l = widget->meta_control_as<eng::Label>("label");
  REFUSE_IF(!l, , "the widget has no label");
  l->set_text(text);
}

std::unique_ptr<eng::ProgressBar> UI::bar(glm::vec4 color) {
  auto b = std::make_unique<eng::ProgressBar>();
  // The range makes bar values percentages; set_stat() and set_gauge() rely on that.
  b->set_range(0.0f, 100.0f);
  b->set_track_style(bar_box({1, 1, 1, 0.14f}));
  b->set_fill_style(bar_box(color));
  b->set_custom_minimum_size({0.0f, 8.0f});
  b->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  b->set_mouse_filter(eng::MouseFilter::Ignore);
  return b;
}

// The layout is a contract: the row comes first and the name is first in it, because
// set_stat_name() finds the name by position. Bar and value are found through meta entries
// instead, so set_stat() does not depend on the order.
std::unique_ptr<eng::VBoxContainer> UI::stat(const std::string& name, glm::vec4 color) {
  auto col = std::make_unique<eng::VBoxContainer>(6.0f);
  col->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* r = passing_row(col.get(), 0.0f);
  auto* n = r->add_child(label(name, 20.0f, SOFT, Align::Left));
  n->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  auto* v = r->add_child(label("", 20.0f, WHITE, Align::Right));
  v->set_font(font_semibold());
  auto* b = col->add_child(bar(color));
  col->set_meta_control("bar", b);
  col->set_meta_control("value", v);
  return col;
}

// Walks to the first child of the first child, where stat() puts the name. A gauge has the same
// layout and would be accepted too.
void UI::set_stat_name(eng::Control* stat, const std::string& name) {
  REFUSE_IF(!stat || !stat->child_control(0), , "not a stat");
  auto* n = dynamic_cast<eng::Label*>(stat->child_control(0)->child_control(0));
  REFUSE_IF(!n, , "not a stat");
  n->set_text(name);
}

// Takes a percentage. The bar gets the exact value and the text the nearest whole number, halves
// rounding away from zero: 72.5 fills 72.5 and reads "73%".
void UI::set_stat(eng::Control* stat, float v) {
  REFUSE_IF(!stat, , "not a stat");
  auto* b = stat->meta_control_as<eng::ProgressBar>("bar");
  auto* l = stat->meta_control_as<eng::Label>("value");
  REFUSE_IF(!b || !l, , "not a stat");
  b->set_value(v);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld%%", std::lround(v));
  l->set_text(buf);
}

std::unique_ptr<eng::VBoxContainer> UI::gauge(const std::string& name, glm::vec4 color,
                                              float width) {
  auto col = std::make_unique<eng::VBoxContainer>(5.0f);
  col->set_mouse_filter(eng::MouseFilter::Ignore);
  col->set_custom_minimum_size({width, 0.0f});
  auto* r = passing_row(col.get(), 8.0f);
  auto* n = r->add_child(label(name, 15.0f, SOFT, Align::Left));
  n->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  // The name gives way when the column is narrow, so the value beside it stays readable.
  n->set_overrun(eng::Label::Overrun::Ellipsis);
  auto* v = r->add_child(label("", 15.0f, lightened(color, 0.15f), Align::Right));
  v->set_font(font_semibold());
  auto* b = col->add_child(bar(color));
  // Replaces the height of 8 set by bar(), for a thinner line than in a stat.
  b->set_custom_minimum_size({0.0f, 6.0f});
  col->set_meta_control("bar", b);
  col->set_meta_control("value", v);
  // Kept so that set_gauge() can bring back the normal tint after a warning has recoloured the
  // value.
  col->set_meta("color", color);
  return col;
}

// Fill and text are independent: a fill of 130 draws a full bar while the text shows whatever the
// caller passed.
void UI::set_gauge(eng::Control* gauge, float fill, const std::string& text, bool warn) {
  REFUSE_IF(!gauge, , "not a gauge");
  auto* b = gauge->meta_control_as<eng::ProgressBar>("bar");
  auto* l = gauge->meta_control_as<eng::Label>("value");
  REFUSE_IF(!b || !l, , "not a gauge");
  b->set_value(std::clamp(fill, 0.0f, 100.0f));
  l->set_text(text);
  // Set on every call, so a call without the warning undoes an earlier one. The tint matches the
  // one gauge() starts with.
  l->set_color(warn ? WARN : lightened(gauge->meta_or<glm::vec4>("color", WHITE), 0.15f));
}

// --- attention marks -------------------------------------------------------------------------

void UI::draw_mark(eng::DrawList& dl, glm::vec2 c, float r, glm::vec4 color) {
  // Painted back to front: a dark disc, a coloured one 2 smaller that leaves a rim, then the
  // exclamation mark. Its parts scale with r: for r = 13 the stroke runs from 6.24 above the
  // centre to 1.56 below, and the dot sits 5.46 below.
  dl.draw_disc(c, r, {0.05f, 0.06f, 0.04f, 1.0f});
  dl.draw_disc(c, r - 2.0f, color);
  const glm::vec4 ink{0.12f, 0.06f, 0.02f, 1.0f};
  dl.draw_polyline(
      std::array<glm::vec2, 2>{c + glm::vec2(0, -0.48f * r), c + glm::vec2(0, 0.12f * r)}, ink,
      2.6f, false, eng::LineJoin::Round, true, eng::LineCap::Round);
  dl.draw_disc(c + glm::vec2(0, 0.42f * r), 1.6f, ink);
}

// Any earlier mark is removed first, whether on or off, so repeated calls leave at most one mark
// and a new colour takes effect.
void UI::alert(eng::Control* widget, bool on, glm::vec4 color) {
  REFUSE_IF(!widget, , "no widget for the alert");
  for (size_t i = 0; i < widget->child_count(); ++i) {
    if (widget->child(i)->name() == "Alert") {
      // Removal hands over ownership, so the old mark is destroyed at the end of this block. The
      // loop must stop here, since the child list has just changed.
      std::unique_ptr<eng::Node> old = widget->remove_child(widget->child(i));
      break;
    }
  }
  if (!on) return;
  auto* dot = widget->add<eng::CustomDraw>();
  dot->set_name("Alert");
  dot->set_mouse_filter(eng::MouseFilter::Ignore);
  // Pinned to the top-right corner: it follows the widget's size by its anchors.
  dot->set_anchors(1, 0, 1, 0);
  // A box of 26 by 26, just holding a disc of radius 13, that sticks out 9 past the top and right
  // edges.
  dot->set_offsets(-17, -9, 9, 17);
  // The callback holds the mark weakly and draws nothing once it is gone.
  eng::Weak<eng::Control> self(dot);
  dot->set_draw([self, color](eng::DrawList& dl, glm::vec2) {
    eng::Control* d = self.get();
    if (!d) return;
    // A container may have placed the dot elsewhere; draw it at the corner regardless.
    glm::vec2 origin(-17.0f, -9.0f);
    // The corner is worked out in the parent's coordinates, then moved into the mark's own by
    // subtracting its position. With a parent 200 wide the origin is (183, -9); a mark placed
    // exactly there draws its centre at (13, 13).
    if (eng::Control* p = d->parent_control()) origin.x += p->size().x;
    draw_mark(dl, origin - d->position() + glm::vec2(13, 13), 13.0f, color);
  });
}

// Starts hidden with empty texts; set_tongue() fills it in and shows it.
std::unique_ptr<eng::PanelContainer> UI::tongue() {
  eng::StyleBox s;
  s.bg_color = HUD_BG;
  s.border = eng::Sides();
  s.radius = eng::CornerRadii(14, 14, 0, 0);
  s.content_margin = eng::Sides(14, 9, 16, 7);
  auto t = std::make_unique<eng::PanelContainer>(s);
  t->set_name("Tongue");
  t->set_mouse_filter(eng::MouseFilter::Ignore);
  t->hide();
  auto* r = passing_row(t.get(), 10.0f);
  auto* dot = r->add<eng::CustomDraw>();
  dot->set_custom_minimum_size({22, 22});
  dot->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  // The dot looks up its colour on the tab at each draw, so set_tongue() only has to change the
  // tab's "color" entry. WARN stands in until one is set.
  eng::Weak<eng::Control> tab(t.get());
  dot->set_draw([tab](eng::DrawList& dl, glm::vec2) {
    const eng::Control* tc = tab.get();
    draw_mark(dl, {11, 11}, 11.0f, tc ? tc->meta_or<glm::vec4>("color", WARN) : WARN);
  });
  auto* title = r->add_child(label("", 17.0f, WHITE, Align::Left));
  title->set_font(font_semibold());
  auto* text = r->add_child(label("", 15.0f, SOFT, Align::Left));
  text->set_wrap(true);
  text->set_max_lines(2);
  text->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  t->set_meta_control("dot", dot);
  t->set_meta_control("title", title);
  t->set_meta_control("text", text);
  return t;
}

void UI::set_tongue(eng::Control* tongue, const std::string& title, const std::string& text,
                    glm::vec4 color, float text_w) {
  REFUSE_IF(!tongue, , "no tongue");
  auto* t = tongue->meta_control_as<eng::Label>("title");
  auto* x = tongue->meta_control_as<eng::Label>("text");
  REFUSE_IF(!t || !x, , "not a tongue");
  // The title alone decides visibility: an empty one hides the tab even when there is text.
  tongue->set_visible(!title.empty());
  t->set_text(title);
  x->set_text(text);
  // A short text stays on one line and the tab hugs it; a long one wraps within text_w.
  x->set_custom_minimum_size({std::min(x->text_width() + 4.0f, text_w), 0.0f});
  tongue->set_meta("color", color);
  // The colour is read only while drawing, so the dot needs a redraw to show the new one.
  if (eng::Control* dot = tongue->meta_control("dot")) dot->queue_redraw();
  // Asks for no size at all, so the tab falls back to the minimum its content needs instead of
  // keeping the width of a longer earlier text.
  tongue->set_size({0.0f, 0.0f});
}

}  // namespace glim
