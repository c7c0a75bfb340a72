/*
 * Draws the button's text with an optional line under it, and on a press opens the stored address
 * before telling listeners. The constructor clears the box and its margins, so only the text in
 * its state's ink remains.
 */
#include "engine/ui/link_button.h"

#include <cmath>

#include "engine/canvas/draw_list.h"
#include "engine/text/text_draw.h"
#include "engine/ui/ui_root.h"

namespace eng {

LinkButton::LinkButton(std::string text, std::string url)
    : Button(std::move(text)), _url(std::move(url)) {
  StyleBox flat;
  flat.draw_center = false;
  flat.bg_color = glm::vec4(0.0f);
  flat.content_margin = Sides(0.0f);
  set_style_all(flat);
  set_draw_style(false);
  set_ink_all(glm::vec4(1, 1, 1, 0.72f));
  set_ink(State::Pressed, glm::vec4(1.0f));
}

void LinkButton::_draw(DrawList& dl) {
  Button::_draw(dl);
  if (!_underline || text().empty() || !font()) return;
  Rect2 c = _content_rect();
  FontMetrics m = ui_text().metrics(font(), font_size());
  float w = _shaped().width;
  float x = _text_x(w);
  float base = c.pos.y + std::floor((c.size.y - m.height) * 0.5f) + m.ascent;
  float thick = std::max(1.0f, m.underline_thickness);
  // The line's offset below the baseline is at least its own thickness: with thickness 1 and a
  // position of 0 it is drawn 1.5 units down.
  float y = base + std::max(m.underline_position, thick) + thick * 0.5f;
  dl.draw_line({x, y}, {x + w, y}, ink(state()), thick);
}

void LinkButton::_fire() {
  _opened = false;
  // The result is stored before the signal goes out, so a handler of `pressed` can already read
  // last_open_ok().
  if (!_url.empty() && ui_root()) _opened = ui_root()->platform().open_url(_url);
  pressed.emit();
}

}  // namespace eng
