/*
 * Turns a good moment in the game into a dated, saved ask, then carries the answer on to a review
 * flow, a store page or a feedback note. A moment starts a delay, the frame step checks the
 * conditions again when it ends, and ask opens a root control that the interface fills. The record
 * in the game data holds the ask times and the final answer, and it decides whether another ask
 * may follow. The root lives only as long as it has children.
 */
#include "services/review.h"

#include <filesystem>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/ui/control.h"
#include "engine/ui/ui_root.h"
#include "state/game_state.h"

namespace glim {

namespace {
Review*& current() {
  static Review* r = nullptr;
  return r;
}
}  // namespace

Review::Review(eng::UiRoot* ui, GameState& gs, Setup setup)
    : eng::Node("Review"), _ui(ui), _gs(gs), _setup(std::move(setup)) {
  if (!current()) current() = this;
  // The wait and the dialog keep going while the game is paused.
  set_process_mode(eng::ProcessMode::Always);
  if (_ui) {
    // Made once at start, before the performance overlay's layer of the same order, so the
    // overlay always draws over the dialog.
    eng::Control* layer = _ui->add_layer("Review", LAYER);
    layer->set_mouse_filter(eng::MouseFilter::Ignore);
    layer->set_process_mode(eng::ProcessMode::Always);
    _layer = eng::Weak<eng::Control>(layer);
  }
  // The staged ask belongs to one shot name; the debug ask runs only without a shot. Otherwise the
  // wait stays negative and never fires.
  if (_setup.shot == "menu_review")
    _start_wait = SHOT_DELAY;
  else if (_setup.shot.empty() && _setup.review_test)
    _start_wait = TEST_DELAY;
  hooks.track = [this](const std::string& e, const eng::Json& p) { _gs.track(e, p); };
}

Review::~Review() {
  if (current() == this) current() = nullptr;
  if (eng::Control* l = _layer.get()) l->queue_free();
}

Review* Review::instance_or_null() {
  return current();
}

// The clock from the setup wins over the game model's, and the system clock is the last resort.
double Review::_now() const {
  if (_setup.clock) return _setup.clock->unix_time();
  if (const eng::Clock* c = _gs.seams().clock) return c->unix_time();
  return _system_clock.unix_time();
}

void Review::_track(const std::string& event, const eng::Json& props) {
  if (hooks.track) hooks.track(event, props);
}

// Repairs field by field, so a broken "done" does not cost the stored ask times. The reference
// points into the game data: writes through it are kept by the next save.
eng::Json& Review::_state() {
  eng::Json& r = _gs.data.review;
  if (!r.is_object()) r = eng::Json{{"asks", eng::Json::array()}, {"done", ""}};
  if (!r["asks"].is_array()) r["asks"] = eng::Json::array();
  if (!r["done"].is_string()) r["done"] = "";
  return r;
}

bool Review::can_ask() const {
  // The cast lets this query repair the record, so asking can change the game data.
  const eng::Json& r = const_cast<Review*>(this)->_state();
  const eng::Json& asks = r["asks"];
  if (r["done"].get<std::string>() != "" || int(asks.size()) >= MAX_ASKS) return false;
  if (hooks.poll_shown && hooks.poll_shown()) return false;
  if (_gs.tutorial_active() || _gs.data.total_caught < MIN_CATCHES) return false;
  if (asks.empty()) return true;
  // A last entry that is not a number counts as time 0, long past the 30 days (2,592,000 s).
  const double last = asks.back().is_number() ? asks.back().get<double>() : 0.0;
  return _now() - last >= double(MIN_DAYS) * 86400.0;
}

void Review::moment(const std::string& id) {
  if (_pending || dialog_root() || !can_ask() || !_setup.shot.empty()) return;
  _pending = true;
  _waiting = id;
  _wait = DELAY;
}

void Review::on_process(double dt) {
  if (_start_wait > 0.0) {
    // Once at or below zero this branch is not entered again, so the test ask fires once. It skips
    // can_ask and adds no time to the record.
    _start_wait -= dt;
    if (_start_wait <= 0.0) ask("test");
  }
  if (_pending) {
    _wait -= dt;
    if (_wait <= 0.0) {
      _pending = false;
      _wait = 0.0;
      // Checked a second time because the poll may have opened or the tutorial begun during the
      // wait.
      if (can_ask()) {
        // Recorded before the dialog opens, so the ask counts even if the player quits. The event
        // in ask then reports the number including this one: 1 for the first.
        _state()["asks"].push_back(_now());
        (void)_gs.save();
        ask(_waiting);
      }
    }
  }
  // The dialog root goes once its last child (the dialog, or the note opened from it) left.
  if (eng::Control* root = _root.get()) {
    size_t staying = 0;
    // Children already queued for deletion still sit in the list and must not keep the root alive.
    for (size_t i = 0; i < root->child_control_count(); ++i)
      if (!root->child_control(i)->is_queued_for_deletion()) ++staying;
    if (staying == 0) {
      root->queue_free();
      // Cleared at once because the freeing is deferred; dialog_root() is then null and a new ask
      // can open.
      _root = nullptr;
    }
  }
}

void Review::ask(const std::string& id) {
  if (dialog_root()) return;
  asked_this_session = true;
  _track("review_prompt_shown",
         eng::Json{{"moment", id}, {"ask", int64_t(_state()["asks"].size())}});
  eng::Control* layer = _layer.get();
  REFUSE_IF(!layer, , "the review ask has no layer to open in");
  auto* root = layer->add<eng::Control>();
  root->set_name("ReviewRoot");
  root->set_anchors_preset(eng::LayoutPreset::FullRect);
  root->set_mouse_filter(eng::MouseFilter::Ignore);
  _root = eng::Weak<eng::Control>(root);
  _answered = false;
  // The hook has to add its widget during this call, since the frame step frees a root without
  // children.
  if (hooks.dialog) hooks.dialog(root, [this, id](const std::string& a) { _answer(id, a); });
}

void Review::_answer(const std::string& id, const std::string& answer) {
  // Only the first answer to an open dialog counts; ask resets the flag.
  if (_answered) return;
  _answered = true;
  _track("review_prompt_answer", eng::Json{{"moment", id}, {"answer", answer}});
  // Either answer ends the asking for good, while "later" leaves "done" empty, so another ask can
  // follow under the usual limits.
  if (answer == "yes" || answer == "no") {
    _state()["done"] = answer;
    (void)_gs.save();
  }
  // The dialog closed; after "no" the note keeps the root (and the layer's dialog) alive.
  if (eng::Control* root = _root.get())
    for (size_t i = 0; i < root->child_control_count(); ++i) root->child_control(i)->queue_free();
  // Must come after the children are queued for deletion, or the note would be removed with the
  // dialog.
  if (answer == "no" && hooks.feedback)
    if (eng::Control* root = _root.get()) hooks.feedback(root);
  if (answer == "yes") native();
}

// Android without a plug-in, and desktop, fall through to the store page.
void Review::native() {
  if (_setup.platform == Platform::Android && hooks.native_flow) {
    _track("review_native", eng::Json{{"store", "play"}});
    hooks.native_flow();
    return;
  }
  if (_setup.platform == Platform::Ios) {
    const std::string dir = _setup.data_dir + "/notify";
    // The folder must exist before the file is written, and an empty data folder stops the chain
    // before anything touches the disk.
    const bool ok = !_setup.data_dir.empty() && eng::make_dirs(dir) &&
                    eng::write_file_atomic(_setup.data_dir + "/" + REQUEST_FILE, "1");
    if (ok) {
      _track("review_native", eng::Json{{"store", "app_store"}});
      return;
    }
    eng::log_info("[services] the review request file could not be written: the store page opens");
  }
  open_store();
}

void Review::on_review_done(const std::string& result) {
  _track("review_native_done", eng::Json{{"result", result}});
  // Results other than "error" end the flow here.
  if (result == "error") open_store();
}

// Desktop gets the App Store address too, as only Android is told apart.
std::string Review::store_url() const {
  if (_setup.platform == Platform::Android)
    return _setup.play_base + "/store/apps/details?id=" + ANDROID_PACKAGE;
  return _setup.app_store_base + "/app/id" + APP_ID + "?action=write-review";
}

void Review::open_store() {
  // Sent before the opening is tried, so it counts attempts.
  _track("review_link_opened", eng::Json::object());
  if (!hooks.open_url) return;
  if (_setup.platform == Platform::Android) {
    // The store app is tried first; if the system cannot open that address, the web page below
    // follows.
    if (hooks.open_url(std::string("market://details?id=") + ANDROID_PACKAGE)) return;
  }
  if (!hooks.open_url(store_url())) eng::log_info("[services] the store page could not be opened");
}

}  // namespace glim
