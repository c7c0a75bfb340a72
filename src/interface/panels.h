// Does: the shared dialog frame (a dimmed, blurred overlay with a centred dark card, a caps
//   title, a rule and an optional round close button, popping in with a slight overshoot)
//   and the row of legal links (terms of use, privacy policy, support); the daily pacing
//   dialogs (quests with the wanted board, daily reward, reminder ask), the count badge and
//   the field journal.
// Does not: keep any state; call back when a dialog closes (freeing the overlay closes it);
//   fill the card (callers append their widgets below the header row).
// Needs: the main thread; the widget kit. Links open through the interface root's platform
//   hook (the system browser on a real window). The pop-in runs on the overlay's tweens, so
//   it plays once the parent is inside a scene tree.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/ui/box_container.h"
#include "engine/ui/control.h"
#include "engine/core/json.h"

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

  // ---- daily pacing: quests, wanted board, daily reward, badge, reminder ask (quests.cpp) ----
  // They show the game model's state and change it only through its rules; nothing is kept.

  // What these dialogs and the journal reach in services that the start-up wires in. Each
  // left empty does nothing: no permission prompt, no story letter, no sticker run.
  struct Hooks {
    std::function<void()> request_reminders;  // the reminder service asks the phone
    std::function<void(eng::Control* parent, std::function<void()> on_change)> open_story;
    std::function<void()> ensure_stickers;  // renders missing stickers, found species first
    std::string data_dir;                   // holds photos/; "" = the per-user data folder
  };
  static Hooks hooks;

  static constexpr float QUESTS_WIDTH = 1240.0f;
  static constexpr float QUESTS_LEFT_MIN = 640.0f;
  static constexpr float DAILY_WIDTH = 560.0f;
  static constexpr float ASK_WIDTH = 620.0f;
  static constexpr glm::vec4 DOT_RING{0.8f, 0.55f, 0.12f, 1.0f};

  // The quests dialog: story row, today's quests and the streak beside the wanted board.
  // `on_change` runs after every claim, before the dialog opens again.
  static Modal quests(eng::Control* parent, std::function<void()> on_change = {});
  // The login reward while one is ready today, else nothing (an empty handle).
  static Modal daily_reward(eng::Control* parent, std::function<void()> on_claim = {});
  // Puts a gold count disc named "Badge" on `b`'s top-right corner, replacing any; n <= 0
  // only removes it.
  static void badge(eng::Control* b, int64_t n);
  // Asks once whether the game may send reminders; marked as asked and saved before it shows.
  static Modal ask_notify(eng::Control* parent);
  // The pieces of the quests dialog.
  static std::string_view quest_icon(std::string_view id);
  static std::unique_ptr<eng::Control> _quest_row(const eng::Json& q, std::function<void()> refresh);
  static std::unique_ptr<eng::Control> _wanted_board();
  // Whole days until the board renews, rounded up (1 to 7).
  static int64_t renew_days(double seconds_left);

  // ---- the field journal (journal.cpp, journal_page.cpp) ----
  static constexpr glm::vec2 NB_PAGE{620.0f, 590.0f};
  static constexpr glm::vec4 NB_INK{0.27f, 0.16f, 0.08f, 1.0f};
  static glm::vec4 nb_rarity_ink(std::string_view rarity);
  // Opens the journal over `parent` with `select` chosen ("" = the first found species, else
  // the first species). It closes itself.
  static void notebook(eng::Control* parent, const std::string& select = "");
  // A species' sticker tilt in whole degrees, -6 to +6, the same on every run.
  static int _nb_tilt(std::string_view type);
};

}  // namespace glim
