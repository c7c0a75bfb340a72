// The kit's line icons: square controls that let taps through and can be recoloured.
#include <string>

#include "engine/canvas/draw_list.h"
#include "engine/core/log.h"
#include "engine/ui/custom_draw.h"
#include "interface/ui.h"
#include "services/transition.h"

namespace glim {

std::unique_ptr<eng::Control> UI::icon(std::string_view name, float size, glm::vec4 color) {
  auto ic = std::make_unique<eng::CustomDraw>();
  ic->set_name("Icon");
  ic->set_custom_minimum_size({size, size});
  ic->set_mouse_filter(eng::MouseFilter::Ignore);
  ic->set_meta("icon", std::string(name));
  ic->set_meta("color", color);
  eng::Weak<eng::Control> self(ic.get());
  ic->set_draw([self](eng::DrawList& dl, glm::vec2 sz) {
    const eng::Control* c = self.get();
    if (!c) return;
    const glm::vec4 col = c->meta_or<glm::vec4>("color", WHITE);
    const float r = std::min(sz.x, sz.y) * 0.5f;
    dl.draw_circle(sz * 0.5f, r * 0.78f, col, std::max(1.5f, r * 0.16f));
  });
  return ic;
}

void UI::set_icon_color(eng::Control* icon, glm::vec4 color) {
  REFUSE_IF(!icon, , "no icon");
  icon->set_meta("color", color);
  icon->queue_redraw();
}

void UI::dress_transition(Transition& t) {
  t.hooks.make_leaf = [] { return icon("leaf", 56.0f, Transition::LEAF_COLOR); };
  t.hooks.make_caption = [](const std::string& text) {
    return label(text, 26.0f, Transition::CAPTION_COLOR, Align::Center, false, true);
  };
}

}  // namespace glim
