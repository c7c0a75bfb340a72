// Life events at the desk: the models of the terrarium on show follow each new stage, egg and
// hunt; toasts tell the player; the camera looks at the big moments under a banner; and the
// events of the time away are summed up in one toast.
#include "desk/desk_events.h"

#include "desk/desk_scene.h"
#include "engine/scene/tween.h"
#include "engine/ui/box_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "interface/ui.h"
#include "services/loc.h"
#include "state/bug_db.h"
#include "state/game_state.h"

namespace glim {

namespace {

// Shows what happens in the creatures' lives, either live or as a summary. A live event enters
// through _on_life, which first brings the models up to date and then raises toasts and, for a
// hunt, a hatching or a new adult, calls _moment; that order matters, because _moment needs the
// creature's model to focus on. Events from the time away wait in pending_life and become one line
// instead. Delayed steps run as coroutines, and _moment_token tells them whether a newer moment
// has taken over.
constexpr float BANNER_TOP = 112.0f;
constexpr float SUMMARY_HOLD = 3.0f;
constexpr float EATEN_HOLD = 2.6f;

std::string stage_name(const TextSource& tx, const Bug& b) {
  return tx.t(BugDB::stage_key(b.type, b.stage, &tx));
}

}  // namespace

std::string DeskEvents::offline_summary(const std::vector<LifeEvent>& events,
                                        const TextSource& tx) {
  if (events.empty()) return "";
  int64_t laid = 0, eaten = 0, grew = 0, coins = 0;
  for (const LifeEvent& e : events) {
    // Whatever is neither laid nor eaten counts as growth, hatching included. Rewards are added up
    // for each kind, and a missing one counts as 0.
    if (e.kind == "laid")
      ++laid;
    else if (e.kind == "eaten")
      ++eaten;
    else
      ++grew;
    coins += eng::json_get_int(e.info, "reward", 0);
  }
  std::string parts;
  // Leaves out zero counts and puts commas only between parts: 2 laid, 0 grown and 1 eaten give
  // two parts and one comma.
  const auto part = [&](const char* key, int64_t n) {
    if (n > 0) parts += (parts.empty() ? "" : ", ") + Loc::format(tx.t(key), {n});
  };
  part("away_laid", laid);
  part("away_grew", grew);
  part("away_eaten", eaten);
  std::string text = tx.t("while_away") + " " + parts;
  if (coins > 0) text += Loc::format("  +%d", {coins});
  return text;
}

// ==== following an event ====

void DeskScene::_on_life(const std::string& kind, const Bug& b, const Json& info) {
  // Events of other terrariums end here, so they bring neither a toast nor a recorded moment.
  if (b.terrarium != _tid || !_live()) return;
  const TextSource& tx = gs().text();
  const int64_t id = b.id;
  const int64_t reward = eng::json_get_int(info, "reward", 0);
  const std::string name = DeskCard::species(gs(), b.type);

  if (kind == "eaten") {
    if (Bug3D* n = bug(id))
      _sparkles.push_back({n->global_position() + glm::vec3(0.0f, 0.02f, 0.0f), 0.0f});
    // Must follow the sparkle above, which takes its place from the model that is forgotten here.
    _forget_bug(id);
    _play("catch_fail", -4.0f, 1.0f);
    const std::string ptype = eng::json_get_string(info, "ptype", "snake");
    const int64_t predator = eng::json_get_int(info, "predator", -1);
    _toast(Loc::format(tx.t("was_eaten"), {DeskCard::species(gs(), ptype), tx.lower(name)}),
           EATEN_HOLD);
    // If the victim was the selected creature, the selection passes to its predator, or to -1 when
    // the event names none.
    if (_selected == id) _selected = predator;
    _moment("hunt", ptype, predator);
    _refresh_info(true);
    return;
  }

  std::optional<glm::vec3> at;
  if (kind == "laid") {
    _forget_bug(id);  // never two models of one egg
    if (Bug3D* p = bug(eng::json_get_int(info, "parent", -1)))
      at = p->position() + glm::vec3(float(rng.randf_range(-0.04, 0.04)), 0.0f,
                                     float(rng.randf_range(-0.03, 0.03)));
    _spawn_bug(b, at);
    _toast(Loc::format(tx.t("life_laid"), {name}));
  } else {
    // The same creature in its new shape, where the old one stood; a followed one stays
    // followed.
    if (Bug3D* old = bug(id)) {
      at = old->position();
      old->queue_free();
    }
    // The old entry and its place in the order go before the new model is spawned, so that the id
    // does not stand for two models.
    _bugs.erase(id);
    std::erase(_bug_order, id);
    _spawn_bug(b, at);
    if (eng::json_get_string(info, "from", "") == "egg") {
      _toast(Loc::format(tx.t("life_hatch"), {name}));
      _moment("hatched", b.type, id);
    } else {
      _toast(Loc::format(tx.t("life_stage"), {name, stage_name(tx, b)}));
      if (b.stage == Stage::adult) _moment("emerged", b.type, id);
    }
  }
  // Looks the creature up again, because the model found earlier has been replaced by the spawn.
  if (Bug3D* n = bug(id))
    _sparkles.push_back({n->global_position() + glm::vec3(0.0f, 0.02f, 0.0f), 0.0f});
  _play(reward > 0 ? "coin" : "drop", 0.0f, 1.3f);
  if (reward > 0) _reward_toast(b, reward);
  // The selection moves to the creature of the event, even if another was selected; after laying,
  // that is the new egg.
  _selected = id;
  _refresh_info(true);
}

// ==== moments ====

void DeskScene::_moment(const std::string& kind, const std::string& type, int64_t id) {
  // Recorded before the checks, so the moment counts even when no banner can be shown, for
  // instance in edit mode or under a dialog.
  gs().add_moment(type, kind);
  if (_mode != "view" || (_modal && _modal->is_visible()) || !bug(id) || !safe) return;
  const int64_t token = ++_moment_token;
  // Must be read before set_focus overwrites it; _unfollow_later needs to know whether the
  // creature was already followed.
  const int64_t before = _focus;
  set_focus(id);
  if (eng::Control* old = _moment_banner.get()) old->queue_free();

  const TextSource& tx = gs().text();
  auto panel = UI::hud_panel(16.0f, 12.0f);
  panel->set_name("MomentBanner");
  panel->set_mouse_filter(eng::MouseFilter::Ignore);
  panel->set_anchors(0.5f, 0.0f, 0.5f, 0.0f);
  panel->set_grow_horizontal(eng::GrowDirection::Both);
  // Equal left and right offsets give the panel no width of its own; it grows both ways from a
  // point half of SIDE_W right of the middle, and so stays centred there for a text of any length.
  panel->set_offsets(SIDE_W / 2.0f, BANNER_TOP, SIDE_W / 2.0f, BANNER_TOP);
  auto* row = panel->add<eng::HBoxContainer>(10.0f);
  row->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* icon = row->add_child(UI::icon("sparkle", 26.0f, UI::GOLD));
  icon->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  auto* cap = row->add_child(UI::caps(tx.t("moment"), 14.0f, UI::GOLD));
  cap->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  auto* text =
      row->add_child(UI::label(Loc::format(tx.t("moment_" + kind), {DeskCard::species(gs(), type)}),
                               20.0f, UI::WHITE, UI::Align::Left, false, true));
  text->set_name("Text");
  text->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  panel->set_alpha(0.0f);
  eng::Control* banner = safe->add_child(std::move(panel));
  _moment_banner = eng::Weak<eng::Control>(banner);

  // A newer moment frees this banner while its fade may still run, hence the weak handle.
  eng::Weak<eng::Control> weak(banner);
  const auto alpha = [weak](const float& a) {
    if (eng::Control* c = weak.get()) c->set_alpha(a);
  };
  auto tw = create_tween();
  tw->tween_float(alpha, 0.0f, 1.0f, MOMENT_IN);
  tw->tween_interval(MOMENT_HOLD);
  tw->tween_float(alpha, 1.0f, 0.0f, MOMENT_OUT);
  tw->tween_callback([weak] {
    if (eng::Control* c = weak.get()) c->queue_free();
  });
  start(_unfollow_later(token, id, before));
}

eng::Task DeskScene::_unfollow_later(int64_t token, int64_t id, int64_t before) {
  co_await eng::seconds(MOMENT_UNFOLLOW);
  // Lets go only if nothing has changed since. With token 5 waiting and a newer moment at 6, the
  // older wait does nothing; the same holds if the focus has moved elsewhere or the creature was
  // followed beforehand.
  if (token == _moment_token && _focus == id && before != id) set_focus(-1);
}

void DeskScene::_reward_toast(const Bug& b, int64_t reward) {
  // The delay gives the stage toast from _on_life its time before the reward is announced.
  start(_toast_later(REWARD_TOAST_AFTER, Loc::format(gs().text().t("stage_new"),
                                                     {stage_name(gs().text(), b), reward})));
}

// The text is taken by value because the coroutine outlives the call: a reference to the caller's
// temporary would dangle after the wait.
eng::Task DeskScene::_toast_later(double wait, std::string text) {
  co_await eng::seconds(wait);
  _toast(text);
}

// ==== the time away ====

void DeskScene::_show_offline_life() {
  if (gs().pending_life.empty()) return;
  std::vector<LifeEvent> events;
  // Swapping empties the pending list as it is read, so a second call does not report the same
  // events again.
  events.swap(gs().pending_life);
  _toast(DeskEvents::offline_summary(events, gs().text()), SUMMARY_HOLD);
}

}  // namespace glim
