// Does: the main menu, the start scene: the daypart backdrop behind, and over it the title and
//   tagline, the corner buttons (settings, about, language), the dock with the story tile, the
//   play / continue button and the quests tile, the feedback pill and the version footer; the
//   menu's own cards (settings, languages, about); at most one start-up popup (story letter,
//   event letter or daily reward); play through the welcome letter on the first press, then the
//   garden; staging of the fixed menu shots; the "MENU_READY" line under --bench.
// Does not: own the dialogs of Panels (they close themselves) or change the game but through
//   its operations and the settings keys; rebuild after a claim made in the story letter or
//   the quests dialog (only the badges follow).
// Needs: the main thread; an interface root for its two drawing layers; GameState and Loc
//   instances. Audio, Device, Notify, Transition and Review are used when they run. The quests
//   dialog, daily reward, count badge and field journal come through `hooks` (nothing happens
//   while a hook is empty).
//
// Index:
//   constants ................. SCENE ... CARD_W
//   hooks ..................... Hooks, hooks
//   opening ................... Menu, on_enter_tree, popup_choice, ready_line
//   screen .................... _build, _play_button, _tile, _round, _feedback_pill,
//                               _refresh_badges
//   cards ..................... _card, _close_row, _choice_row, _open_settings,
//                               _open_languages, _open_about, settings_current
//   actions ................... press_play, _replay_tutorial
//   staging ................... shot_prepare
#pragma once

#include <chrono>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/task.h"
#include "engine/text/font.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "services/shot.h"

namespace eng {
class UiRoot;
}

namespace glim {

class GameState;
class MenuBackdrop;

class Menu : public eng::Node, public ShotScene {
 public:
  static constexpr const char* SCENE = "scenes/menu";
  static constexpr const char* TITLE_FONT = "assets/fonts/LilitaOne.ttf";
  static constexpr const char* BUTTON_FONT = "assets/fonts/Nunito.ttf";
  static constexpr float BUTTON_WEIGHT = 800.0f;
  static constexpr glm::vec4 CREAM{0.98f, 0.97f, 0.88f, 1.0f};
  static constexpr glm::vec4 TITLE_OUTLINE{0.09f, 0.2f, 0.06f, 1.0f};
  static constexpr glm::vec3 SHADE{0.025f, 0.045f, 0.025f};
  static constexpr glm::vec4 DOCK{0.03f, 0.06f, 0.03f, 0.8f};
  static constexpr glm::vec4 ROUND{0.03f, 0.06f, 0.03f, 0.78f};
  static constexpr glm::vec4 DISC{0.97f, 0.94f, 0.84f, 1.0f};
  static constexpr float CARD_W = 620.0f;
  static constexpr int CHAPTERS = 8;

  // What the menu opens of the quests and journal dialogs, and how it marks a button.
  struct Hooks {
    // The quests dialog over `parent`; `on_change` refreshes the badges.
    std::function<void(eng::Control* parent, std::function<void()> on_change)> quests;
    // The daily reward over `parent`; `on_claim` rebuilds the screen.
    std::function<void(eng::Control* parent, std::function<void()> on_claim)> daily_reward;
    // Puts, replaces or removes (n = 0) the count badge on a button.
    std::function<void(eng::Control* button, int64_t n)> badge;
    // The field journal over `parent`, open on a species.
    std::function<void(eng::Control* parent, const std::string& type)> notebook;
  };
  static Hooks hooks;

  // When the process started, for the "MENU_READY" line (main sets it first thing).
  static std::chrono::steady_clock::time_point process_start;
  // The application's version string ("" when the build carries none).
  static std::string version();

  // `user_args`: the command line after "--" (or all of it without a "--").
  explicit Menu(eng::UiRoot* root, std::vector<std::string> user_args = {});
  ~Menu() override;

  // Which start-up popup opens: "story", "event", "daily", or "" while saving is off.
  static std::string popup_choice(GameState& gs);
  // The current choice of each settings row (sound, music, graphics, frame_rate,
  // notifications): keys as the rows name them.
  static std::vector<std::pair<std::string, std::string>> settings_current();
  // The language button's code: the language before any "_", in capitals.
  static std::string lang_code(std::string_view lang);

  // The title's face, with the interface font behind it for the letters it lacks.
  std::shared_ptr<eng::Font> title_font();

  // Play / continue: the welcome letter on the first press, else the garden.
  void press_play();
  // Stages a fixed shot for the screenshot harness; ends once it is staged.
  eng::Task shot_prepare(std::string name) override;

  // --- the parts the harness and the tests reach -----------------------------------------
  eng::Control* ui = nullptr;     // the interface layer
  eng::Control* modal = nullptr;  // the card layer
  eng::Control* _modal_root = nullptr;
  MenuBackdrop* backdrop() const;
  eng::Button* story_tile() const { return _story_tile.get(); }
  eng::Button* quests_tile() const { return _quests_tile.get(); }
  eng::Button* play_button() const { return _play.get(); }
  const std::string& popup() const { return _popup; }
  double build_ms() const { return _build_ms; }
  const std::string& ready_line() const { return _ready_line; }
  int builds() const { return _builds; }

  void _build();
  void _refresh_badges();
  void _open_settings();
  void _open_languages();
  void _open_about();
  void _replay_tutorial();

 protected:
  void on_enter_tree() override;
  void on_exit_tree() override;

 private:
  std::unique_ptr<eng::Button> _play_button(const std::string& title, const std::string& sub);
  std::unique_ptr<eng::Button> _tile(std::string_view icon, const std::string& title, int64_t n,
                                     int64_t total);
  std::unique_ptr<eng::Button> _round(std::string_view icon, const std::string& code = "");
  std::unique_ptr<eng::Button> _feedback_pill();
  eng::VBoxContainer* _card(const std::string& title, float width = CARD_W);
  void _close_row(eng::Control* v);
  void _choice_row(eng::Control* v, const std::string& text,
                   const std::vector<std::pair<std::string, std::string>>& options,
                   const std::string& current, std::function<void(const std::string&)> pick);
  void _hide_card();
  void _open_popup();
  std::shared_ptr<eng::Font> _button_font();

  eng::UiRoot* _root;
  std::vector<std::string> _args;
  eng::Control* _back_layer = nullptr;
  eng::Weak<eng::Control> _ui_layer, _back_layer_weak;
  eng::Weak<eng::Button> _story_tile, _quests_tile, _play;
  std::shared_ptr<eng::Font> _bfont, _tfont;
  std::string _bfont_lang = "-";
  std::string _popup;
  double _build_ms = 0.0;
  std::string _ready_line;
  int _builds = 0;
};

}  // namespace glim
