// Does: the shared dialog frame (a dimmed, blurred overlay with a centred dark card, a caps
//   title, a rule and an optional round close button, popping in with a slight overshoot)
//   and the row of legal links (terms of use, privacy policy, support).
// Does not: keep any state; call back when a dialog closes (freeing the overlay closes it);
//   fill the card (callers append their widgets below the header row).
// Needs: the main thread; the widget kit. Links open through the interface root's platform
//   hook (the system browser on a real window). The pop-in runs on the overlay's tweens, so
//   it plays once the parent is inside a scene tree.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "engine/ui/box_container.h"
#include "engine/ui/control.h"

namespace glim {

class Panels {
 public:
  Panels() = delete;

  // The overlay a dialog adds to its parent, and the column inside its card. Freeing the
  // overlay closes the dialog.
  struct Modal {
    eng::Control* overlay = nullptr;
    eng::VBoxContainer* content = nullptr;
  };

  static constexpr float MODAL_WIDTH = 640.0f;
  static constexpr float DIM_BLUR = 5.0f;
  static constexpr float FADE_IN = 0.18f;
  static constexpr float POP_IN = 0.3f;
  static constexpr float POP_FROM = 0.96f;

  // Opens a dialog in `parent` (a full-screen layer). `title` is already translated. When
  // `closable`, a press on the dim beside the card or on the close button closes it.
  static Modal modal(eng::Control* parent, const std::string& title, float width = MODAL_WIDTH,
                     bool closable = true);

  // The pages the links open, by link name ("terms", "privacy", "support").
  struct Link {
    std::string_view name, key, url;
  };
  static const std::array<Link, 3> LINKS;
  // The address of a link name; "" for an unknown one.
  static std::string_view link_url(std::string_view name);
  // Appends one link per name in `which`, in order; unknown names are skipped.
  static void legal_links(eng::Control* row, std::span<const std::string_view> which,
                          float size = 15.0f);
  static void legal_links(eng::Control* row, std::initializer_list<std::string_view> which,
                          float size = 15.0f) {
    legal_links(row, std::span<const std::string_view>(which.begin(), which.size()), size);
  }
};

}  // namespace glim
