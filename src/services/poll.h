// Does: the one-time poll: once in the life of the installation, after five minutes of play,
//   asks what the player would like to see more of, only on the desk while nothing else goes
//   on there (view mode, no dialog of its own, nothing in its modal root). Keeps the poll
//   record, sends the answer and the optional free text as usage events, thanks the player
//   with the scene's toast. It and the review ask exclude each other within one run.
// Does not: ask under the screenshot harness, in the tutorial, or after a review dialog or
//   during a review moment's wait in this run; check while the tree is paused; build the
//   dialog's widgets (the interface fills `hooks.dialog` and `hooks.why`).
// Needs: the main thread; the game model; the current scene from `hooks.scene`. A scene that
//   can show the poll implements PollHost (only the desk does); one that can thank implements
//   ToastHost.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/json.h"
#include "engine/scene/node.h"

namespace eng {
class Control;
}

namespace glim {

class GameState;
class Review;

// What the poll reads of the scene it may open in.
class PollHost {
 public:
  virtual ~PollHost() = default;
  // The full-screen control the scene opens its dialogs in; no children while none is open.
  virtual eng::Control* modal_root() = 0;
  // "view" or "edit".
  virtual std::string mode() const = 0;
  // The scene's own dialog layer (shop, cultures); visible while one of those is open.
  virtual eng::Control* modal() = 0;
};

// A scene's centred toast line.
class ToastHost {
 public:
  virtual ~ToastHost() = default;
  virtual void _toast(const std::string& text, double hold) = 0;
};

class Poll : public eng::Node {
 public:
  static constexpr double PLAY_S = 300.0;
  static constexpr double CHECK_EVERY = 2.0;
  static constexpr double THANKS_HOLD = 2.2;
  static constexpr size_t TEXT_MAX = 300;  // code points of free text kept and sent
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> PICKS = {
      {{"species", "book"}, {"catch", "net"}, {"decor", "terrarium"}, {"easier", "sparkle"}}};

  struct Hooks {
    // The scene on screen (null when none).
    std::function<eng::Node*()> scene;
    // Opens the question in `parent`: chips call answer(id) then why(id); skip calls
    // answer("skip") and closes; other calls answer("other") then why("other").
    std::function<void(eng::Control* parent)> dialog;
    // A usage event (default: the game model's usage sink).
    std::function<void(const std::string& event, const eng::Json& props)> track;
    // Text of a key in the current language (default: the key).
    std::function<std::string(std::string_view key)> text;
  };

  // `review`: the ask this poll excludes within a run (may be null); `shot`: the harness's
  // shot name, "" in play.
  Poll(GameState& gs, Review* review = nullptr, std::string shot = "");
  ~Poll() override;
  static Poll* instance_or_null();

  Hooks hooks;
  bool shown_this_session = false;

  // Whether the poll is due now (the run, the record, the tutorial and the play time).
  [[nodiscard]] bool _due() const;
  // Whether a scene lets the poll open: a desk in view mode with no dialog open.
  static bool _desk_calm(PollHost& host);
  // One due check: opens the poll on a calm desk. True when it opened.
  bool check();
  // Opens the poll in `parent`, stores its record and saves.
  void ask(eng::Control* parent);
  // The player's answer: "species", "catch", "decor", "easier", "skip" or "other".
  void answer(const std::string& pick);
  // Ends the free-text step with the field's text (empty: nothing sent) and thanks the
  // player on the scene's toast.
  void finish(const std::string& pick, std::string_view text);
  // The "feedback" properties of a free text: trimmed, cut to TEXT_MAX code points, with its
  // pick and trimmed length; null when it is blank.
  static eng::Json feedback_props(std::string_view text, const std::string& pick);
  int64_t play_min() const { return _play_min; }

 protected:
  void on_process(double dt) override;

 private:
  void _track(const std::string& event, const eng::Json& props);

  GameState& _gs;
  Review* _review;
  std::string _shot;
  double _countdown = 0.0;
  int64_t _play_min = 0;
};

}  // namespace glim
