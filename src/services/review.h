// Does: the store-review ask: takes the game's good moments, and when the player qualifies
//   (fewer than three asks, none answered yes or no, 30 days since the last, ten catches,
//   no tutorial, no poll in this run) waits 4 s and asks whether they enjoy the game in a
//   dialog on its own layer (90, over every scene, surviving scene changes). "Yes" starts the
//   platform's review flow or opens the store page, "no" opens the feedback note, "later"
//   closes. Also opens the store's review page for the menu's rate-us chip.
// Does not: ask during the screenshot harness (only the staged "menu_review" test ask), queue
//   a moment that comes while another waits, or build the dialog's widgets (the interface
//   fills `hooks.dialog` and `hooks.feedback`; without them the dialog root stays empty).
// Needs: the main thread; an interface root for its layer; the game model. Its wait and its
//   dialog keep running while the tree is paused. One Review is instance_or_null() while it
//   lives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/json.h"
#include "engine/scene/node.h"
#include "engine/scene/weak.h"
#include "state/seams.h"

namespace eng {
class Control;
class UiRoot;
}  // namespace eng

namespace glim {

class GameState;

class Review : public eng::Node, public ReviewSink {
 public:
  static constexpr int MAX_ASKS = 3;
  static constexpr int MIN_DAYS = 30;
  static constexpr int MIN_CATCHES = 10;
  static constexpr double DELAY = 4.0;  // seconds from a moment to the ask
  static constexpr double SHOT_DELAY = 0.5;
  static constexpr double TEST_DELAY = 3.0;
  static constexpr int LAYER = 90;
  static constexpr const char* APP_ID = "4172905583";
  static constexpr const char* ANDROID_PACKAGE = "com.orvenna.wisplet";
  static constexpr const char* REQUEST_FILE = "notify/review";

  enum class Platform { Desktop, Android, Ios };

  // Where it runs and what it reaches; the defaults serve the game.
  struct Setup {
    Platform platform = Platform::Desktop;
    std::string data_dir;      // the per-user data folder (iOS request file)
    std::string shot;          // the harness's shot name, "" in play
    bool review_test = false;  // a debug build started with --review-test
    std::string play_base = "https://play.google.com";  // store web pages (settings)
    std::string app_store_base = "https://apps.apple.com";
    const eng::Clock* clock = nullptr;  // null: the system clock
  };

  struct Hooks {
    // Fills the dialog root with the question; `answer` takes "later", "no" or "yes".
    std::function<void(eng::Control* root, std::function<void(const std::string&)> answer)> dialog;
    // Opens the feedback note over the dialog root, with the source "review".
    std::function<void(eng::Control* root)> feedback;
    // Opens an address with the system's handler; false when it could not.
    std::function<bool(const std::string& url)> open_url;
    // A usage event (default: the game model's usage sink).
    std::function<void(const std::string& event, const eng::Json& props)> track;
    // Whether the one-time poll opened in this run.
    std::function<bool()> poll_shown;
    // The platform's in-app review flow (Android's plug-in); empty when there is none. It
    // reports its result through on_review_done.
    std::function<void()> native_flow;
  };

  Review(eng::UiRoot* ui, GameState& gs, Setup setup);
  Review(eng::UiRoot* ui, GameState& gs) : Review(ui, gs, Setup()) {}
  ~Review() override;
  static Review* instance_or_null();

  Hooks hooks;

  // --- what the game and the menu call ------------------------------------------------------
  void moment(const std::string& id) override;
  [[nodiscard]] bool can_ask() const;
  void ask(const std::string& id);
  void native();
  void open_store();
  void on_review_done(const std::string& result);
  // The store's review page for this platform.
  std::string store_url() const;

  // --- run state -----------------------------------------------------------------------------
  bool asked_this_session = false;
  bool _pending = false;
  double pending_left() const { return _wait; }
  // The full-screen control the dialog opens in; null while no dialog is on screen.
  eng::Control* dialog_root() const { return _root.get(); }
  eng::Control* layer() const { return _layer.get(); }
  // The review record, repaired to {"asks": [...], "done": ""} when it is not a dictionary.
  eng::Json& _state();

 protected:
  void on_process(double dt) override;

 private:
  void _answer(const std::string& id, const std::string& answer);
  void _track(const std::string& event, const eng::Json& props);
  double _now() const;

  eng::UiRoot* _ui;
  GameState& _gs;
  Setup _setup;
  eng::Clock _system_clock;
  double _wait = 0.0;         // left of a moment's delay
  std::string _waiting;       // the moment waiting
  double _start_wait = -1.0;  // left before the harness's or debug test ask
  bool _answered = false;     // the open dialog was answered
  eng::Weak<eng::Control> _layer, _root;
};

// The game model's way to the review ask: forwards moments once the ask is attached.
class ReviewRelay : public ReviewSink {
 public:
  void attach(Review* review) { _review = review; }
  void moment(const std::string& id) override {
    if (_review) _review->moment(id);
  }

 private:
  Review* _review = nullptr;
};

}  // namespace glim
