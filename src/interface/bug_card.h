// Does: the species card in its two forms: big (photo, name, rarity tag, description) for the
//   caught popup, small (photo, name, rarity or stage tag, optional footnote tag) for the
//   inventory grid; and the rarity colours every screen shares.
// Does not: keep state or update a card, except one swap of the stage photo when the studio's
//   stage photos arrive after the card was built (a freed card ignores it).
// Needs: the main thread; Art::instance() for photos (none: the grey frame stays) and
//   Loc::global() for texts (none: the keys show).
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/panel_container.h"
#include "state/rule_kinds.h"

namespace glim {

class BugCard {
 public:
  BugCard() = delete;

  struct RarityColour {
    std::string_view rarity;
    glm::vec4 color;
  };
  static constexpr std::array<RarityColour, 3> RARITY_COL = {{
      {"common", {0.72f, 0.9f, 0.66f, 1.0f}},
      {"rare", {0.62f, 0.8f, 1.0f, 1.0f}},
      {"legendary", {1.0f, 0.8f, 0.4f, 1.0f}},
  }};
  // The colour of a rarity; the common colour for an unknown one.
  static glm::vec4 rarity_color(std::string_view rarity);

  static constexpr glm::vec4 STAGE_TAG{0.96f, 0.9f, 0.7f, 1.0f};
  static constexpr glm::vec4 FOOTNOTE_TAG{0.85f, 0.85f, 0.85f, 1.0f};

  // A finished card (a glass panel) for the species `type`. `footnote` adds a grey tag to the
  // small form only.
  static std::unique_ptr<eng::PanelContainer> create(const std::string& type, bool big = true,
                                                     const std::string& footnote = "",
                                                     Stage stage = Stage::adult);
};

}  // namespace glim
