// The dialog frame and the legal links.
#include "interface/panels.h"

#include "engine/core/log.h"
#include "engine/scene/tween.h"
#include "engine/ui/center_container.h"
#include "engine/ui/link_button.h"
#include "engine/ui/panel_container.h"
#include "interface/panel_parts.h"
#include "interface/ui.h"
#include "services/loc.h"

#ifndef GLIM_LINK_TERMS
// Each address is only a default: a build that defines the macro beforehand keeps its own. A
// replacement has to be a string literal, because LINKS keeps a view of the characters and not a
// copy.
#define GLIM_LINK_TERMS "https://glimmerholt.app/terms"
#endif
#ifndef GLIM_LINK_PRIVACY
#define GLIM_LINK_PRIVACY "https://glimmerholt.app/privacy"
#endif
#ifndef GLIM_LINK_SUPPORT
#define GLIM_LINK_SUPPORT "https://glimmerholt.app/support"
#endif

namespace glim {

Panels::Hooks Panels::hooks;

// Each row is the name callers ask for, the text key of the caption and the address. The size is
// part of the type in the header too, so a fourth link means changing both places.
const std::array<Panels::Link, 3> Panels::LINKS = {{
    {"terms", "legal_terms", GLIM_LINK_TERMS},
    {"privacy", "legal_privacy", GLIM_LINK_PRIVACY},
    {"support", "legal_support", GLIM_LINK_SUPPORT},
}};

// Builds from the back forward: overlay, dim, safe area, centring box. The caller places its own
// content in `center`, and freeing `overlay` takes the whole set with it.
Backdrop open_backdrop(eng::Control* parent, const std::string& name, bool closable, float blur) {
  Backdrop b;
  b.overlay = parent->add<eng::Control>();
  b.overlay->set_name(name);
  b.overlay->set_anchors_preset(eng::LayoutPreset::FullRect);
  b.overlay->set_mouse_filter(eng::MouseFilter::Stop);
  // The dim: frosted glass over the whole screen; a press on it closes what may be closed.
  eng::Weak<eng::Control> self(b.overlay);
  // The dim sits inside the overlay it closes, so the handler holds a weak handle and queues the
  // freeing instead of destroying its own parent while it runs. When not closable, the press is
  // still swallowed by the dim but has no effect.
  b.dim = b.overlay->add<PressPanel>([self, closable]() {
    if (eng::Control* o = self.get(); o && closable) o->queue_free();
  });
  b.dim->set_name("Dim");
  UI::glass(b.dim, 0.0f, {0.02f, 0.03f, 0.02f, 0.45f}, 0.0f);
  UI::set_blur(b.dim, blur);
  b.dim->set_anchors_preset(eng::LayoutPreset::FullRect);
  eng::Control* safe = UI::safe_root(b.overlay);
  b.center = safe->add<eng::CenterContainer>();
  // The box spans the safe area, so it has to ignore the pointer; otherwise presses beside the
  // card would stop here and not reach the dim.
  b.center->set_mouse_filter(eng::MouseFilter::Ignore);
  b.center->set_anchors_preset(eng::LayoutPreset::FullRect);
  return b;
}

// With no parent both handles come back null, so callers check `content` before filling it. The
// width is a minimum and the height is left at zero, which lets the card grow with what is
// appended.
Panels::Modal Panels::modal(eng::Control* parent, const std::string& title, float width,
                            bool closable) {
  REFUSE_IF(!parent, Modal{}, "no parent for the dialog");
  auto [overlay, dim, center] = open_backdrop(parent, "Modal", closable, DIM_BLUR);
  (void)dim;
  auto* card = center->add<eng::PanelContainer>(UI::card_style(30.0f, 26.0f));
  card->set_name("Card");
  card->set_custom_minimum_size({width, 0.0f});
  // Stops presses on the card itself from reaching the dim, which would close the dialog under the
  // player's finger.
  card->set_mouse_filter(eng::MouseFilter::Stop);

  auto* content = card->add<eng::VBoxContainer>(16.0f);
  content->set_mouse_filter(eng::MouseFilter::Ignore);
  eng::HBoxContainer* header = card_header(content, title);
  if (closable) {
    auto* close = header->add_child(UI::button("", "glass", 20.0f, {56.0f, 56.0f}, "close"));
    close->set_name("Close");
    close->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
    eng::Weak<eng::Control> o(overlay);
    close->pressed.connect(close, [o]() {
      if (eng::Control* c = o.get()) c->queue_free();
    });
  }

  // Pop-in: fade in while growing from 96 % with a slight overshoot, about the card's centre.
  pop_in(card, POP_FROM, FADE_IN, POP_IN);
  return {overlay, content};
}

// The row is returned so that the caller can append to it: the rule takes up the spare width, so
// the close button that modal() adds afterwards lands at the far right.
eng::HBoxContainer* card_header(eng::Control* column, const std::string& title) {
  auto* header = column->add<eng::HBoxContainer>(16.0f);
  header->set_mouse_filter(eng::MouseFilter::Ignore);
  header->add_child(UI::caps(title));
  eng::StyleBox line;
  line.bg_color = UI::at_alpha(UI::LEAF, 0.25f);
  line.border = eng::Sides();
  auto* rule = header->add<eng::PanelContainer>(line);
  rule->set_name("Rule");
  rule->set_custom_minimum_size({0.0f, 1.0f});
  rule->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  rule->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  rule->set_mouse_filter(eng::MouseFilter::Ignore);
  return header;
}

void pop_in(eng::Control* card, float from, double fade, double grow) {
  card->set_alpha(0.0f);
  card->set_scale({from, from});
  eng::Weak<eng::Control> c(card);
  // The size is not known until the layout has run and may change later, so the centre is worked
  // out again at each resize; a pivot set once here could leave the card growing from a corner.
  card->resized.connect(card, [c]() {
    if (eng::Control* k = c.get()) k->set_pivot(k->size() * 0.5f);
  });
  auto tw = card->create_tween();
  // Runs both tweens together. With modal()'s values the card is opaque after 0.18 s and goes on
  // growing until 0.3 s; in sequence, the growth would wait for the fade.
  tw->set_parallel(true);
  tw->tween_float(
      [c](const float& a) {
        if (eng::Control* k = c.get()) k->set_alpha(a);
      },
      0.0f, 1.0f, fade);
  tw->tween_vec2(
        [c](const glm::vec2& s) {
          if (eng::Control* k = c.get()) k->set_scale(s);
        },
        {from, from}, {1.0f, 1.0f}, grow)
      .set_trans(eng::Trans::Back)
      .set_ease(eng::Ease::Out);
}

std::string_view Panels::link_url(std::string_view name) {
  for (const Link& l : LINKS)
    if (l.name == name) return l.url;
  return {};
}

// The order comes from `which`, not from LINKS, and a name given twice makes two links. An unknown
// name is logged and the rest are still added.
void Panels::legal_links(eng::Control* row, std::span<const std::string_view> which, float size) {
  REFUSE_IF(!row, , "no row for the links");
  for (std::string_view name : which) {
    const Link* link = nullptr;
    for (const Link& l : LINKS)
      if (l.name == name) link = &l;
    if (!link) {
      eng::log_error("[interface] no legal link named " + std::string(name));
      continue;
    }
    auto* b = row->add<eng::LinkButton>(panel_text(link->key), std::string(link->url));
    b->set_name(std::string(name));
    b->set_focusable(false);
    b->set_underline(true);
    b->set_font(UI::font_semibold());
    b->set_font_size(size);
    // Sets the ink of every state, so the pressed colour has to come after it or it would be
    // overwritten.
    b->set_ink_all(UI::SOFT);
    b->set_ink(eng::Button::State::Pressed, UI::WHITE);
    b->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  }
}

}  // namespace glim
