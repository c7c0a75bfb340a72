/*
 * Every two seconds of unpaused time it tests whether the poll is due and whether the current
 * scene is calm, then opens it. The saved poll record is what makes this happen once: it is
 * written on opening, and the answer later fills in its pick. The interface's dialog calls answer
 * and then, for free text, finish.
 */
#include "services/poll.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "engine/ui/control.h"
#include "services/review.h"
#include "state/game_state.h"

namespace glim {

namespace {
Poll*& current() {
  static Poll* p = nullptr;
  return p;
}
}  // namespace

Poll::Poll(GameState& gs, Review* review, std::string shot)
    : eng::Node("Poll"), _gs(gs), _review(review), _shot(std::move(shot)) {
  if (!current()) current() = this;
  // The due check stands still while the game is paused.
  set_process_mode(eng::ProcessMode::Pausable);
  // A default the owner may replace; an empty hook makes _track drop events.
  hooks.track = [this](const std::string& e, const eng::Json& p) { _gs.track(e, p); };
}

Poll::~Poll() {
  if (current() == this) current() = nullptr;
}

Poll* Poll::instance_or_null() {
  return current();
}

void Poll::_track(const std::string& event, const eng::Json& props) {
  if (hooks.track) hooks.track(event, props);
}

bool Poll::_due() const {
  if (shown_this_session || !_shot.empty()) return false;
  if (_review && (_review->asked_this_session || _review->_pending)) return false;
  // The record's mere existence blocks the poll, whatever its pick.
  if (_gs.data.poll.is_object() || _gs.tutorial_active()) return false;
  return _gs.play_s() >= PLAY_S;
}

bool Poll::_desk_calm(PollHost& host) {
  eng::Control* root = host.modal_root();
  eng::Control* own = host.modal();
  // The scene may have no dialog layer of its own, but without a modal root there is nowhere to
  // open, so that counts as not calm.
  return root && host.mode() == "view" && !(own && own->is_visible()) &&
         root->child_control_count() == 0;
}

bool Poll::check() {
  if (!_due()) return false;
  eng::Node* scene = hooks.scene ? hooks.scene() : nullptr;
  auto* host = dynamic_cast<PollHost*>(scene);
  if (!host || !_desk_calm(*host)) return false;  // a later check tries again
  ask(host->modal_root());
  return true;
}

void Poll::on_process(double dt) {
  // Starts at 0, so the first processed frame checks at once.
  _countdown -= dt;
  if (_countdown > 0.0) return;
  _countdown = CHECK_EVERY;
  (void)check();
}

void Poll::ask(eng::Control* parent) {
  REFUSE_IF(!parent, , "no parent for the poll");
  shown_this_session = true;
  // Rounded to whole minutes and kept for the answer event: 329 s gives 5, 330 s gives 6.
  _play_min = int64_t(std::round(_gs.play_s() / 60.0));
  // Stored and saved before the dialog opens, so quitting without answering still uses up the
  // poll. The empty pick marks it as unanswered.
  _gs.data.poll = eng::Json{
      {"at", _gs.seams().clock ? _gs.seams().clock->unix_time() : eng::system_clock().unix_time()},
      {"pick", ""}};
  (void)_gs.save();
  _track("poll_shown", eng::Json{{"play_min", _play_min}});
  if (hooks.dialog) hooks.dialog(parent);
}

void Poll::answer(const std::string& pick) {
  // Covers an answer that arrives without a record; an existing one keeps its opening time.
  if (!_gs.data.poll.is_object()) _gs.data.poll = eng::Json::object();
  _gs.data.poll["pick"] = pick;
  (void)_gs.save();
  _track("poll_answer", eng::Json{{"pick", pick}, {"play_min", _play_min}});
}

// The length is taken before the cut: 450 characters give a text of 300 and chars 450.
eng::Json Poll::feedback_props(std::string_view text, const std::string& pick) {
  const std::string trimmed = eng::utf8_trim(text);
  if (trimmed.empty()) return nullptr;
  // Cut by code point, so a cut never splits a character.
  return eng::Json{{"text", eng::utf8_truncate(trimmed, TEXT_MAX)},
                   {"source", "poll"},
                   {"pick", pick},
                   {"chars", int64_t(eng::utf8_length(trimmed))}};
}

void Poll::finish(const std::string& pick, std::string_view text) {
  const eng::Json props = feedback_props(text, pick);
  if (!props.is_null()) _track("feedback", props);
  // The scene is looked up again because it may have changed since the poll opened. Thanks are
  // shown even when the text was blank.
  eng::Node* scene = hooks.scene ? hooks.scene() : nullptr;
  if (auto* toast = dynamic_cast<ToastHost*>(scene))
    toast->_toast(hooks.text ? hooks.text("poll_thanks") : std::string("poll_thanks"), THANKS_HOLD);
}

}  // namespace glim
