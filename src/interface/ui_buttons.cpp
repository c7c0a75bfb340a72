// The kit's buttons: the flat kinds, the raised styles with their lips, plain and icon
// buttons, round actions, chips, chip buttons and tiles.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/ui/center_container.h"
#include "interface/ui.h"

namespace glim {

namespace {

using State = eng::Button::State;
// The four-entry tables of looks and faces below are matched to this array by index, so their
// order must stay normal, hover, pressed, disabled.
constexpr State STATES[] = {State::Normal, State::Hover, State::Pressed, State::Disabled};

// Hover and disabled count as up, so only a pressed button is drawn sunk.
bool is_down(State s) {
  return s == State::Pressed;
}

struct FlatKind {
  glm::vec4 face, ink, border;
};

// Any unlisted kind, "glass" included, falls through to the last line. The raised kinds never get
// here from _style_button(), which handles them first.
FlatKind flat_kind(std::string_view kind) {
  if (kind == "selected") return {{1, 1, 1, 0.24f}, UI::WHITE, {1, 1, 1, 0.75f}};
  if (kind == "danger") return {{0.45f, 0.08f, 0.06f, 0.55f}, UI::DANGER, {1, 0.6f, 0.55f, 0.35f}};
  return {{0.04f, 0.06f, 0.05f, 0.42f}, UI::WHITE, {1, 1, 1, 0.24f}};
}

// The sum is not clamped, so callers keep it within 0 to 1; the faces passed in here start at low
// alpha.
glm::vec4 plus_alpha(glm::vec4 c, float d) {
  return UI::at_alpha(c, c.a + d);
}
glm::vec4 times_alpha(glm::vec4 c, float f) {
  return UI::at_alpha(c, c.a * f);
}

// A centring box over the whole of a button that lets taps through.
eng::CenterContainer* over_whole(eng::Control* b) {
  auto* box = b->add<eng::CenterContainer>();
  box->set_mouse_filter(eng::MouseFilter::Ignore);
  box->set_anchors_preset(eng::LayoutPreset::FullRect);
  return box;
}

eng::HBoxContainer* row(eng::Control* parent, float sep) {
  auto* r = parent->add<eng::HBoxContainer>(sep);
  r->set_mouse_filter(eng::MouseFilter::Ignore);
  return r;
}

// Puts the content lower while the button is down and back up while it is up, so it rides
// on the face as the face sinks onto its lip.
void sink_content(eng::Button* b, eng::Control* content, float depth) {
  // A pressed face still shows one pixel of lip, so it travels depth - 1. At a depth of 1 or less
  // there is no travel and no listener is needed.
  if (!content || depth <= 1.0f) return;
  const float s = depth - 1.0f;
  // Weak handles let the callback find out that the button or its content is gone and do nothing,
  // instead of using a dead pointer.
  eng::Weak<eng::Control> c(content);
  eng::Weak<eng::Button> btn(b);
  auto place = [c, btn, s]() {
    eng::Control* ct = c.get();
    eng::Button* bt = btn.get();
    if (!ct || !bt) return;
    const bool down = is_down(bt->state());
    // Top and bottom move together, so the content keeps its height. With a depth of 6, s is 5:
    // the offsets are 0 and -5 while up, 5 and 0 while down.
    const float top = down ? s : 0.0f;
    const float bottom = down ? 0.0f : -s;
    // Changes between states that are both up, such as normal to hover, leave the offsets
    // untouched.
    if (ct->offset(eng::SIDE_TOP) != top) ct->set_offset(eng::SIDE_TOP, top);
    if (ct->offset(eng::SIDE_BOTTOM) != bottom) ct->set_offset(eng::SIDE_BOTTOM, bottom);
  };
  // Run once now, because the signal fires only on later changes and the content must clear the
  // lip from the start.
  place();
  b->state_changed.connect(content, place);
}

// The shadow fields default to zero, so a look listing only face and lip gets no shadow.
struct RaisedState {
  glm::vec4 face, lip;
  float shadow_a = 0, shadow_size = 0, shadow_off = 0;
};

// Builds one box per state from the matching entry of looks and replaces the button's earlier
// styles, so it can be called again to restyle. The ink is the same in every state but disabled.
void style_raised(eng::Button* b, float radius, glm::vec2 pad, float depth,
                  const RaisedState (&looks)[4], glm::vec4 ink, glm::vec4 ink_disabled) {
  const float sink = std::max(depth - 1.0f, 0.0f);
  for (int i = 0; i < 4; ++i) {
    const State st = STATES[i];
    const bool down = is_down(st);
    eng::StyleBox box;
    box.bg_color = looks[i].face;
    box.set_radius(radius);
    UI::lip(box, down, looks[i].lip, depth);
    if (looks[i].shadow_size > 0)
      box.set_shadow({0, 0, 0, looks[i].shadow_a}, looks[i].shadow_size, {0, looks[i].shadow_off});
    // The travel is added below while up and above while down, so the text moves with the face but
    // the total stays equal and the button does not change size. With pad.y 10 and depth 6, top
    // and bottom are 10 and 15 while up, 15 and 10 while down.
    box.content_margin = down ? eng::Sides(pad.x, pad.y + sink, pad.x, pad.y)
                              : eng::Sides(pad.x, pad.y, pad.x, pad.y + sink);
    b->set_style(st, box);
    b->set_ink(st, st == State::Disabled ? ink_disabled : ink);
  }
  b->set_focusable(false);
}

}  // namespace

// The lip is the box's bottom border, and all other border and expand values are reset first. At
// depth 6 the border is 6 while up; while down it is 1 and the top edge moves in by 5, so the
// bottom edge stays put. A depth of 0 leaves no lip at all.
void UI::lip(eng::StyleBox& box, bool down, glm::vec4 color, float depth) {
  box.border_color = color;
  box.border_blend = false;
  box.border = eng::Sides();
  box.expand = eng::Sides();
  if (depth > 0.0f) {
    box.border.bottom = down ? 1.0f : depth;
    // Pressed, the face sits on the lip: its top edge comes down by all but one pixel.
    if (down) box.expand.top = -(depth - 1.0f);
  }
}

// When pressed, the shadow also shrinks from size 6 to 2, which makes the face look closer to the
// ground. Each call with content adds another state listener, so content should be passed once per
// button.
void UI::raised(eng::Button* b, float radius, glm::vec2 pad, eng::Control* content, float depth) {
  REFUSE_IF(!b, , "no button to raise");
  const RaisedState looks[4] = {
      {LEAF, LEAF_LIP, 0.32f, 6, 3},
      {lightened(LEAF, 0.06f), LEAF_LIP, 0.32f, 6, 3},
      {darkened(LEAF, 0.06f), LEAF_LIP, 0.2f, 2, 1},
      {at_alpha(darkened(LEAF, 0.4f), 0.6f), at_alpha(darkened(LEAF_LIP, 0.3f), 0.6f), 0.32f, 6, 3},
  };
  style_raised(b, radius, pad, depth, looks, LEAF_INK, at_alpha(LEAF_INK, 0.5f));
  sink_content(b, content, depth);
}

void UI::raised_secondary(eng::Button* b, float radius, glm::vec2 pad, eng::Control* content,
                          float depth) {
  REFUSE_IF(!b, , "no button to raise");
  // Only the face's alpha changes between the live states, from 0.1 through 0.16 to 0.22, with no
  // shadow in any of them.
  const RaisedState looks[4] = {
      {FACE, LIP_DARK},
      {at_alpha(FACE, 0.16f), LIP_DARK},
      {at_alpha(FACE, 0.22f), LIP_DARK},
      {at_alpha(FACE, 0.04f), at_alpha(LIP_DARK, 0.18f)},
  };
  style_raised(b, radius, pad, depth, looks, WHITE, at_alpha(WHITE, 0.35f));
  sink_content(b, content, depth);
}

glm::vec4 UI::_style_button(eng::Button* b, std::string_view kind, float radius, float pad_x) {
  REFUSE_IF(!b, WHITE, "no button to style");
  if (kind == "primary" || kind == "accent") {
    // No content is passed, since the callers add theirs after styling. Those with an icon row or
    // icon call sink_content() themselves.
    raised(b, radius, {pad_x, 10.0f});
    return LEAF_INK;
  }
  const FlatKind k = flat_kind(kind);
  for (State st : STATES) {
    eng::StyleBox box;
    box.bg_color = k.face;
    box.set_border(2.0f, k.border);
    if (st == State::Pressed) box.bg_color = darkened(k.face, 0.18f);
    if (st == State::Disabled) {
      // The disabled colours overwrite what was set just above, so this block has to come after
      // set_border().
      box.bg_color = times_alpha(k.face, 0.4f);
      box.border_color = {1, 1, 1, 0.1f};
    }
    box.set_radius(radius);
    box.content_margin = eng::Sides(pad_x, 14.0f, pad_x, 14.0f);
    b->set_style(st, box);
    // The returned colour is the ink of a live button. Icons and labels coloured with it do not
    // take on this fainter disabled ink by themselves.
    b->set_ink(st, st == State::Disabled ? times_alpha(k.ink, 0.4f) : k.ink);
  }
  b->set_focusable(false);
  return k.ink;
}

std::unique_ptr<eng::Button> UI::button(const std::string& text, std::string_view kind, float size,
                                        glm::vec2 min_size, std::string_view icon) {
  auto b = std::make_unique<eng::Button>();
  b->set_custom_minimum_size(min_size);
  b->set_font(font_semibold());
  b->set_font_size(size);
  // Half the height gives fully round ends: the default 88 gives 44. A button without a minimum
  // height has nothing to halve and gets 44 as well.
  const float radius = min_size.y > 0.0f ? std::floor(min_size.y * 0.5f) : 44.0f;
  const glm::vec4 ink = _style_button(b.get(), kind, radius);
  // Plain text is drawn by the button itself. With an icon, the text becomes a separate label in a
  // row laid over the button, and the button's own text stays unset.
  if (icon.empty()) {
    b->set_text(text);
    return b;
  }
  auto* box = over_whole(b.get());
  auto* r = row(box, 10.0f);
  r->add_child(UI::icon(icon, size * 1.05f, ink));
  // An icon alone makes the button at least as wide as it is high.
  float width = std::max(min_size.x, min_size.y);
  if (!text.empty()) {
    auto* l = r->add_child(label(text, size, ink, Align::Left, false));
    l->set_font(font_semibold());
    // The width is worked out here from the label, icon, gap and side space. A label 100 wide at
    // size 26 needs 100 + 27.3 + 10 + 56 = 193.3, unless min_size.x is larger. The semibold font
    // must be set before measuring, or the width would belong to another weight.
    width = std::max(min_size.x, l->minimum_size().x + size * 1.05f + 10.0f + 56.0f);
  }
  b->set_custom_minimum_size({width, min_size.y});
  // The face of a raised button sinks when pressed; its icon row goes with it.
  if (kind == "primary" || kind == "accent") sink_content(b.get(), box, LIP);
  return b;
}

std::unique_ptr<eng::VBoxContainer> UI::action(std::string_view icon, const std::string& text,
                                               std::string_view kind) {
  auto col = std::make_unique<eng::VBoxContainer>(8.0f);
  col->set_mouse_filter(eng::MouseFilter::Ignore);
  col->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  auto* b = col->add<eng::Button>();
  b->set_custom_minimum_size({104.0f, 104.0f});
  b->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
  // A radius of 52 is half of 104, which makes the button a circle.
  const glm::vec4 ink = _style_button(b, kind, 52.0f, 0.0f);
  auto* box = over_whole(b);
  box->add_child(UI::icon(icon, 44.0f, ink));
  if (kind == "primary" || kind == "accent") sink_content(b, box, LIP);
  auto* cap = col->add_child(label(text, 20.0f, SOFT));
  cap->set_font(font_semibold());
  // The column is what callers receive, so the button is stored under this name for them to
  // connect to or restyle.
  col->set_meta_control("button", b);
  return col;
}

std::unique_ptr<eng::Button> UI::chip(std::string_view icon, const std::string& text) {
  auto b = std::make_unique<eng::Button>();
  // The lip's 3 units are added to the height, leaving a face 58 high above it.
  b->set_custom_minimum_size({0.0f, 58.0f + SOFT_LIP});
  b->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  auto* r = row(b.get(), 10.0f);
  r->set_alignment(eng::BoxContainer::Align::Center);
  r->set_anchors_preset(eng::LayoutPreset::FullRect);
  r->set_offset(eng::SIDE_LEFT, 10.0f);
  r->set_offset(eng::SIDE_RIGHT, -10.0f);
  auto* ic = r->add_child(UI::icon(icon, 22.0f, LEAF));
  ic->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  if (!text.empty()) {
    auto* l = r->add_child(label(text, 20.0f, WHITE));
    l->set_font(font_semibold());
  }
  // Passing the row as content makes it sink with the face, by 2 units at the default depth of 3.
  raised_secondary(b.get(), 18.0f, {0.0f, 0.0f}, r);
  return b;
}

std::unique_ptr<eng::Button> UI::chip_button(std::string_view icon, const std::string& text,
                                             std::string_view tint, float height) {
  glm::vec4 base{1, 1, 1, 0.08f};
  glm::vec4 icon_col = WHITE;
  if (tint == "gold") {
    base = at_alpha(GOLD, 0.17f);
    icon_col = GOLD;
  } else if (tint == "leaf") {
    base = at_alpha(LEAF, 0.2f);
    icon_col = LEAF;
  }
  // An icon without text is white whatever the tint; the tint then shows only in the face.
  if (text.empty()) icon_col = WHITE;
  auto b = std::make_unique<eng::Button>();
  // Every state is derived from the base alpha. For "leaf", 0.2 becomes 0.25 on hover, 0.32
  // pressed and 0.07 disabled.
  const glm::vec4 faces[4] = {base, plus_alpha(base, 0.05f), plus_alpha(base, 0.12f),
                              times_alpha(base, 0.35f)};
  for (int i = 0; i < 4; ++i) {
    eng::StyleBox box;
    box.bg_color = faces[i];
    box.border = eng::Sides();
    box.set_radius(12.0f);
    b->set_style(STATES[i], box);
    b->set_ink(STATES[i], WHITE);
  }
  b->set_focusable(false);
  auto* r = row(over_whole(b.get()), 8.0f);
  float width = height;
  if (!icon.empty()) {
    auto* ic = r->add_child(UI::icon(icon, 22.0f, icon_col));
    ic->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
    // The "icon" and "label" entries exist only when the part does, so code reading them must
    // expect either to be missing.
    b->set_meta_control("icon", ic);
  }
  if (!text.empty()) {
    auto* l = r->add_child(label(text, 19.0f, WHITE, Align::Center, false));
    l->set_font(font_semibold());
    b->set_meta_control("label", l);
    // The 30 is the icon's 22 plus the row's gap of 8, and 32 is side space. With an icon and a
    // label 60 wide that gives 122; a very short text still gets at least the height.
    width = std::max(height, l->minimum_size().x + (icon.empty() ? 0.0f : 30.0f) + 32.0f);
  }
  // Without text a chip button is a square of its height.
  b->set_custom_minimum_size({width, height});
  return b;
}

std::unique_ptr<eng::Button> UI::tile(std::string_view icon, const std::string& title,
                                      const std::string& sub, std::string_view kind, float width) {
  auto b = std::make_unique<eng::Button>();
  b->set_custom_minimum_size({width, 74.0f});
  b->set_focusable(false);
  auto* r = row(b.get(), 8.0f);
  r->set_anchors_preset(eng::LayoutPreset::FullRect);
  r->set_offset(eng::SIDE_LEFT, 12.0f);
  r->set_offset(eng::SIDE_RIGHT, -8.0f);
  auto* ic = r->add_child(UI::icon(icon, 28.0f, WHITE));
  ic->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  auto* col = r->add<eng::VBoxContainer>();
  col->set_mouse_filter(eng::MouseFilter::Ignore);
  col->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  col->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  auto* t = col->add_child(label(title, 19.0f, WHITE, Align::Left, false));
  t->set_font(font_semibold());
  // The tile's width is fixed by the caller, so a long title is cut with an ellipsis instead of
  // widening it.
  t->set_overrun(eng::Label::Overrun::Ellipsis);
  auto* s = col->add_child(label(sub, 14.0f, SOFT, Align::Left, false));
  s->set_overrun(eng::Label::Overrun::Ellipsis);
  // The label is created even when empty, so set_tile_sub() can fill it later. While hidden it
  // leaves the title centred alone.
  s->set_visible(!sub.empty());
  b->set_meta_control("icon", ic);
  b->set_meta_control("title", t);
  b->set_meta_control("sub", s);
  // Must follow the metadata above, because set_tile_kind() finds the icon and labels through it
  // to colour them.
  set_tile_kind(b.get(), kind);
  return b;
}

// Rewrites the style and ink of all four states, so a tile can switch between "primary", "on" and
// the plain look at any time.
void UI::set_tile_kind(eng::Button* tile, std::string_view kind) {
  REFUSE_IF(!tile, , "no tile");
  glm::vec4 ink = WHITE;
  if (kind == "primary") {
    // With null content, sink_content() returns at once, so repeated switches to this kind add no
    // listeners.
    raised(tile, 14.0f, {0.0f, 0.0f}, nullptr, 4.0f);
    ink = LEAF_INK;
  } else {
    const bool on = kind == "on";
    const glm::vec4 face = on ? LEAF : glm::vec4(1, 1, 1, 0.07f);
    const glm::vec4 faces[4] = {
        face,
        on ? lightened(LEAF, 0.06f) : plus_alpha(face, 0.04f),
        on ? darkened(LEAF, 0.08f) : plus_alpha(face, 0.1f),
        on ? at_alpha(LEAF, 0.4f) : times_alpha(face, 0.4f),
    };
    ink = on ? LEAF_INK : WHITE;
    for (int i = 0; i < 4; ++i) {
      eng::StyleBox box;
      box.bg_color = faces[i];
      box.set_radius(14.0f);
      if (on) {
        box.border = eng::Sides(0, 0, 0, 3.0f);
        box.border_color = LEAF_LIP;
      } else {
        box.set_border(1.0f, {1, 1, 1, 0.08f});
      }
      tile->set_style(STATES[i], box);
      tile->set_ink(STATES[i], ink);
    }
  }
  // The icon and labels are separate widgets that do not follow the button's ink, so they are
  // recoloured here. Each lookup is checked, and a missing part is skipped.
  if (eng::Control* ic = tile->meta_control("icon")) set_icon_color(ic, ink);
  if (auto* t = tile->meta_control_as<eng::Label>("title")) t->set_color(ink);
  if (auto* s = tile->meta_control_as<eng::Label>("sub"))
    s->set_color(ink == WHITE ? SOFT : at_alpha(ink, 0.72f));
}

void UI::set_tile_sub(eng::Button* tile, const std::string& text) {
  REFUSE_IF(!tile, , "no tile");
  auto* s = tile->meta_control_as<eng::Label>("sub");
  REFUSE_IF(!s, , "not a tile");
  s->set_text(text);
  // Empty text hides the line again, matching how tile() starts without a subtitle.
  s->set_visible(!text.empty());
}

}  // namespace glim
