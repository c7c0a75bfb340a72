// The kit's line icons: square controls that let taps through and can be recoloured.
#include <string>

#include "art/icon.h"
#include "engine/core/log.h"
#include "interface/ui.h"
#include "services/transition.h"

namespace glim {

std::unique_ptr<eng::Control> UI::icon(std::string_view name, float size, glm::vec4 color) {
  auto ic = Icon::make(name, size, color);
  ic->set_name("Icon");
  ic->set_mouse_filter(eng::MouseFilter::Ignore);
  return ic;
}

// The cast doubles as the check: a null pointer and a control of another type both come out null,
// and are refused before any colour is set.
void UI::set_icon_color(eng::Control* icon, glm::vec4 color) {
  auto* ic = dynamic_cast<Icon*>(icon);
  REFUSE_IF(!ic, , "not an icon");
  ic->set_color(color);
}

void UI::dress_transition(Transition& t) {
  // Both hooks capture nothing, so they stay valid however long the transition keeps them.
  t.hooks.make_leaf = [] { return icon("leaf", 56.0f, Transition::LEAF_COLOR); };
  t.hooks.make_caption = [](const std::string& text) {
    return label(text, 26.0f, Transition::CAPTION_COLOR, Align::Center, false, true);
  };
}

}  // namespace glim
