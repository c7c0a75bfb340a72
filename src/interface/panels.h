// Does: the shared dialog frame (a dimmed, blurred overlay with a centred dark card, a caps
//   title, a rule and an optional round close button, popping in with a slight overshoot),
//   the row of legal links (terms of use, privacy policy, support), and the paper letters:
//   the sheet machinery (tilted paper over a lightly blurred screen, handwriting, ruled lines,
//   stamps, inks), the event letter with its outcome, the welcome letter, the feedback note,
//   the story chapter letter and the story row of the quests dialog; the daily pacing
//   dialogs (quests with the wanted board, daily reward, reminder ask), the count badge and
//   the field journal.
// Does not: keep any state but the handwriting fonts; call back when a dialog closes (freeing
//   the overlay closes it); fill the modal's card (callers append below the header row).
// Needs: the main thread; the widget kit; GameState::instance() for the letters (without one
//   they open nothing). Usage events, sounds and the field journal go through `hooks`, which
//   default to the game model's usage sink, the sound service and nothing. Links open through
//   the interface root's platform hook. Entrances run on the overlay's tweens, so they play
//   once the parent is inside a scene tree.
//
// Index:
//   dialog frame .............. modal, Modal
//   legal links ............... LINKS, link_url, legal_links
//   paper ..................... Sheet, letter_sheet, _paper, _hand, _hand_font, _rule_under,
//                               _stamp, the inks
//   event letter .............. letter, _letter_outcome
//   makers' letters ........... team_letter, feedback_note, feedback_text
//   story ..................... story, _tick_box, _story_row
//   daily pacing .............. quests, _quest_row, _wanted_board, daily_reward, badge,
//                               ask_notify
//   field journal ............. NB_PAGE, NB_INK, notebook, _nb_tilt
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/canvas/canvas_material.h"
#include "engine/core/json.h"
#include "engine/text/font.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "state/events.h"
#include "state/game_state.h"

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

  // --- what the letters reach outside the interface ---------------------------------------
  struct Hooks {
    // A usage event (default: the game model's usage sink, which the start-up points at
    // the analytics service).
    std::function<void(const std::string& event, const eng::Json& props)> track;
    // A sound by name (default: the sound service, when it runs).
    std::function<void(const std::string& name)> play;
    // Opens the field journal over a parent (default: the journal itself).
    std::function<void(eng::Control* parent)> notebook = [](eng::Control* p) {
      Panels::notebook(p);
    };
    // The reminder service asks the phone for its permission (default: nothing).
    std::function<void()> request_reminders;
    // Renders the missing stickers, found species first, without blocking (default: nothing).
    std::function<void()> ensure_stickers;
    // The folder that holds photos/ ("" = the per-user data folder).
    std::string data_dir;
  };
  static Hooks hooks;

  // --- paper letters ----------------------------------------------------------------------
  static constexpr glm::vec4 INK_BLUE{0.12f, 0.2f, 0.42f, 1.0f};
  static constexpr glm::vec4 INK_BROWN{0.27f, 0.16f, 0.08f, 1.0f};
  static constexpr glm::vec4 RED_INK{0.66f, 0.16f, 0.12f, 1.0f};
  static constexpr glm::vec4 INK_GREEN{0.2f, 0.45f, 0.18f, 1.0f};
  static constexpr glm::vec4 PAPER{0.95f, 0.92f, 0.84f, 1.0f};
  static constexpr const char* HAND_FONT = "assets/fonts/Caveat.ttf";
  static constexpr const char* PAPER_SHADER = "shaders/paper";
  static constexpr float LETTER_BLUR = 1.5f;
  static constexpr float LETTER_FADE = 0.22f;
  static constexpr float PAPER_RISE = 0.42f;
  static constexpr float PAPER_RISE_FROM = 48.0f;  // px below its place

  // The parts of a letter overlay. Freeing `overlay` closes the letter.
  struct Sheet {
    eng::Control* overlay = nullptr;
    eng::PanelContainer* dim = nullptr;
    eng::Control* holder = nullptr;  // takes the pointer and the paper's size
    eng::PanelContainer* paper = nullptr;
    eng::VBoxContainer* v = nullptr;    // the letter's texts
    eng::HBoxContainer* row = nullptr;  // the letter's buttons, below the paper
  };
  struct Paper {
    eng::PanelContainer* paper = nullptr;
    eng::VBoxContainer* v = nullptr;
    std::shared_ptr<eng::CanvasMaterial> material;
  };

  // A sheet over `parent`, turned by `tilt` degrees (positive: clockwise). When `closable`,
  // a press on the dim beside the paper closes it.
  static Sheet letter_sheet(eng::Control* parent, float width = 820.0f, bool closable = true,
                            float tilt = -1.1f);
  // Adds a paper (panel, content column, its own paper material) to `parent`.
  static Paper _paper(eng::Control* parent);
  // The handwriting font at a weight (made once per weight, kept for the run); characters it
  // lacks come from the interface font and its CJK fallbacks.
  static std::shared_ptr<eng::Font> _hand_font(float weight);
  static std::unique_ptr<eng::Label> _hand(const std::string& text, float size, glm::vec4 color,
                                           float weight = 500.0f);
  // Rules the paper under the lines of `label` and keeps the ruling on them as they move.
  static void _rule_under(eng::PanelContainer* paper, eng::Label* label);
  // A postage stamp with the named icon.
  static std::unique_ptr<eng::PanelContainer> _stamp(std::string_view icon);

  // The letter of the pending timed event, one button per choice; nothing when none is
  // pending. `on_done` runs once the outcome letter is dismissed.
  static void letter(eng::Control* parent, std::function<void()> on_done = {});
  static void _letter_outcome(eng::Control* parent, const EventRecord& event,
                              const GameState::EventOutcome& outcome,
                              std::function<void()> on_done);

  // The welcome letter; `on_play` runs after its play button has saved and closed it.
  static void team_letter(eng::Control* parent, std::function<void()> on_play);
  // A blank note to the makers; `source` says where it was opened from.
  static void feedback_note(eng::Control* parent, const std::string& source);
  static constexpr size_t FEEDBACK_SENT = 1500;  // code points of a note that are sent
  // The "feedback" properties of a note's text: the trimmed text cut to FEEDBACK_SENT code
  // points, the source, and the trimmed length in code points. Null for a blank note.
  static eng::Json feedback_props(std::string_view text, const std::string& source);

  // The story letter of the current chapter (or the closing letter after the last one).
  // `on_change` runs after a chapter was finished from it, before the next letter opens.
  static void story(eng::Control* parent, std::function<void()> on_change = {});
  static constexpr float STORY_WIDTH = 880.0f;
  // A hand-drawn tick box, ticked when `done`.
  static std::unique_ptr<eng::Control> _tick_box(bool done);
  // The story entry of the quests dialog; `close` closes that dialog.
  static std::unique_ptr<eng::Button> _story_row(eng::Control* parent, std::function<void()> close,
                                                 std::function<void()> on_change = {});

  // ---- daily pacing: quests, wanted board, daily reward, badge, reminder ask (quests.cpp) ----
  // They show the game model's state and change it only through its rules; nothing is kept.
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
  static std::unique_ptr<eng::Control> _quest_row(const eng::Json& q,
                                                  std::function<void()> refresh);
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
