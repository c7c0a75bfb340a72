// The net catch: the home check, the freeze and the view's tilt, the timing bar, the swing and
// its two outcomes, keeping and paying, the caught popup, the yard respawn, and the keeping of
// trap and dip catches (_give).
#include "garden/garden_catch.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/draw_list.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/center_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "garden/garden_scene.h"
#include "interface/bug_card.h"
#include "interface/ui.h"
#include "services/audio.h"
#include "services/loc.h"
#include "state/bug_db.h"
#include "state/game_state.h"
#include "state/weather.h"

namespace glim {

// ==== the timing bar ====

CatchBar::CatchBar() {
  set_name("CatchBar");
  set_custom_minimum_size({0.0f, HEIGHT});
  set_mouse_filter(eng::MouseFilter::Ignore);
  // The marker moves and the bar redraws through _ui_process, so processing is switched on for the
  // bar's whole life; `running` decides whether the marker moves.
  set_ui_processing(true);
}

void CatchBar::start(float width, float spd, eng::Rng& rng) {
  zone_width = width;
  speed = spd;
  // The draw keeps the whole zone, not just its centre, between 0.25 and 0.75. A width of 0.2
  // gives centres from 0.35 to 0.65, so its edges reach 0.25 and 0.75 at most. At 0.5 the two
  // bounds meet, and beyond that they would cross, hence the fixed middle.
  zone_center =
      width < 0.5f ? float(rng.randf_range(0.25 + width / 2.0, 0.75 - width / 2.0)) : 0.5f;
  marker = 0.0f;
  _dir = 1.0f;
  running = true;
  queue_redraw();
}

void CatchBar::advance(double dt) {
  if (!running) return;
  // The part of a step that overshoots an end is dropped, not reflected. From 0.98 at speed 1, a
  // frame of 0.05 s reaches 1.03, is set to 1.0 and turns back from there. However long the frame,
  // the marker stays within 0 to 1.
  marker += _dir * speed * float(dt);
  if (marker > 1.0f) {
    marker = 1.0f;
    _dir = -1.0f;
  } else if (marker < 0.0f) {
    marker = 0.0f;
    _dir = 1.0f;
  }
}

bool CatchBar::in_zone() const {
  return std::abs(marker - zone_center) <= zone_width / 2.0f;
}

void CatchBar::_ui_process(double dt) {
  // Once `running` is false this leaves the marker where the tap stopped it, and the bar goes on
  // being drawn in that position.
  advance(dt);
  queue_redraw();
}

void CatchBar::_draw(eng::DrawList& dl) {
  const float w = size().x, h = size().y;
  const float top = (h - TRACK_H) / 2.0f;
  dl.draw_rounded_rect({{0.0f, top}, {w, TRACK_H}}, TRACK_R, TRACK);
  // Bar units become pixels by multiplying with the control's width. A centre of 0.5 and a width
  // of 0.2 on a 400 wide bar fill 160 to 240.
  dl.draw_rounded_rect({{(zone_center - zone_width / 2.0f) * w, top}, {zone_width * w, TRACK_H}},
                       TRACK_R, ZONE);
  const glm::vec2 at{marker * w, h / 2.0f};
  dl.draw_disc(at, SHADOW_R, SHADOW);
  // The knob's colour asks the same in_zone() that decides the catch, so the player sees exactly
  // what a tap at this moment would count as.
  dl.draw_disc(at, KNOB_R, in_zone() ? KNOB_IN : KNOB_OUT);
}

// ==== the catch ====

namespace {

// A flipped stone's deadline: milliseconds of the monotonic clock, 0 when absent.
int64_t surprise_deadline(const Bug3D& b) {
  // The stored number may have one of three types, and each is asked for by its own type. The 0
  // for an absent entry is never later than the clock, so start_catch treats such a creature as
  // not surprised.
  if (const auto* v = b.meta<int64_t>("surprised")) return *v;
  if (const auto* v = b.meta<double>("surprised")) return int64_t(*v);
  if (const auto* v = b.meta<int>("surprised")) return *v;
  return 0;
}

void play(const std::string& name, float db = 0.0f, float pitch = 1.0f) {
  if (Audio* a = Audio::instance_or_null()) a->play(name, db, pitch);
}

}  // namespace

std::string GardenScene::_no_room_text(const std::string& type) const {
  const TextSource& tx = gs().text();
  const std::string kind = BugDB::home(type);
  // Insects have a sentence of their own; for the other homes the kind's name is put into a shared
  // one, in lower case because it stands inside the sentence.
  if (kind == "insect") return tx.t("jar_full");
  return Loc::format(tx.t("home_full"), {tx.lower(tx.t("kind_" + kind))});
}

void GardenScene::start_catch(Bug3D* b) {
  if (!b || catch_on) return;
  const TextSource& tx = gs().text();
  // Both refusals return before anything is frozen or set, so they need no _end_catch. The
  // creature and the walker go on as they were.
  const std::string problem = gs().keep_problem(b->type);
  if (problem == "full") {
    _toast(_no_room_text(b->type), TOAST_HOLD);
    return;
  }
  if (problem == "no_home") {
    const std::string kind = tx.t("kind_" + BugDB::home(b->type));
    _toast(Loc::format(tx.t("need_home"), {tx.t(b->type), tx.lower(kind)}), NEED_HOME_HOLD);
    return;
  }
  _catch_bug = b;
  catch_on = true;
  hooks->set_catch_bug(b);
  walker._pending_bug = nullptr;
  walker._move_target.reset();
  // Saved before the aim below overwrites the pitch; _end_catch puts it back. The catch_on test at
  // the top keeps a second start from saving the aimed pitch as the free one.
  _free_pitch = walker._pitch;
  b->freeze();

  // Look down at it; the walker eases there and keeps the body turned to it.
  const float d = _hdist(b->global_position(), player()->global_position());
  // Negative when the creature is below eye height. A point 1.5 below the eyes at a horizontal
  // distance of 1.5 gives -45 degrees, to which AIM_LIFT is added before the clamp. AIM_MIN_D
  // stands in for smaller distances, so the angle doesn't run to straight down when the player is
  // on top of it.
  const float dy = _bug_point(*b).y - walker.tuning().eye_h;
  const float deg = std::atan2(dy, std::max(d, AIM_MIN_D)) * 180.0f / 3.14159265358979f;
  walker._pitch = std::clamp(deg + AIM_LIFT, AIM_LOW, AIM_HIGH);

  const SpeciesRow& row = BugDB::info(b->type);
  float width = float(row.zone), spd = float(row.marker);
  const std::string& step = gs().tutorial_step();
  // During the tutorial the zone has a least width and the marker a top speed, and neither weather
  // nor surprise changes them. A miss sets the step back to "find", so the next try is made just
  // as easy.
  if (step == "find" || step == "net") {
    gs().set_tutorial_step("catch");
    width = std::max(width, TUTORIAL_ZONE);
    spd = std::min(spd, TUTORIAL_SPEED);
  } else {
    // The first weather factor scales the zone and the second the marker's speed. The surprise
    // factors come on top, but only while the deadline set by the stone flip is still ahead of the
    // clock.
    const auto [wx, wy] = Weather::catch_mods(BugDB::flyer(b->type), weather_now);
    const bool surprised = surprise_deadline(*b) > gs().clock().monotonic_ms();
    width *= float(wx) * (surprised ? SURPRISE_ZONE : 1.0f);
    spd *= float(wy) * (surprised ? SURPRISE_SPEED : 1.0f);
  }
  // Staged shots draw the zone from a generator of their own, not from the one the game uses.
  if (catch_bar) catch_bar->start(width, spd, shot_mode() ? shot_rng : rng);
  if (catch_layer) catch_layer->show();
  _refresh_tutorial();
}

eng::Task GardenScene::_on_catch_tap() {
  Bug3D* start_bug = _catch_bug.get();
  if (!catch_on || !catch_bar || !catch_bar->running) co_return;
  // Stopped before the zone is read and before the first wait. The marker can't move on under the
  // decision, and a second press during the swing fails the test above instead of starting another
  // swing.
  catch_bar->running = false;
  const bool ok = catch_bar->in_zone();
  // The creature may be freed while the swing is awaited, so only a weak reference and a copy of
  // its type cross the wait.
  eng::Weak<Bug3D> bug(start_bug);
  const std::string type = start_bug ? start_bug->type : "";
  ++swings;
  co_await _swing(start_bug);
  if (catch_layer) catch_layer->hide();

  const std::string step = gs().tutorial_step();
  // Both conditions are needed: a good tap on a creature that has vanished meanwhile goes down the
  // miss path, where the null check skips the escape.
  if (ok && bug.get()) {
    play("catch_ok");
    if (_net_ring) bug->catch_into(_net_ring->global_position());
    // A record with id 0 means the creature found no room. The reward is paid all the same, and
    // the popup then shows the no-room text instead of a home.
    const Bug record = gs().add_bug(type);
    const int64_t reward = gs().catch_reward(type);
    gs().earn(reward);
    _report_catch(type, record);
    if (step == "catch") gs().set_tutorial_step("desk");
    co_await eng::seconds(CAUGHT_DELAY);
    const bool kept = record.id != 0;
    // Without a record there is no terrarium to name; the 1 is only a filler, as _show_caught
    // reads the id just when `kept` is true.
    _show_caught(type, reward, kept ? record.terrarium : 1,
                 kept ? gs().threats(record) : std::vector<std::string>{}, kept);
    // This path leaves _end_catch to the popup's Ok button, so the view stays on the spot while
    // the card is read.
    _respawn_later();
    co_return;
  }
  play("catch_fail", -3.0f);
  if (Bug3D* b = bug.get()) {
    // Creatures spawned by GardenHooks carry the cell tag. Only an untagged one, which belongs to
    // the yard, gets a replacement after it escapes.
    const bool yard = !b->has_meta(GardenHooks::CELL_META);
    if (player()) b->escape(player()->global_position());
    if (yard) _respawn_later();
  }
  const TextSource& tx = gs().text();
  if (step == "catch") {
    gs().set_tutorial_step("find");
    _toast(tx.t("tut_missed"), TOAST_HOLD);
  } else {
    _toast(tx.t("missed"), TOAST_HOLD);
  }
  _end_catch();
}

void GardenScene::_end_catch() {
  // Shared end of a missed catch and of the popup's Ok button. It restores _free_pitch, so whoever
  // opens the popup must have set that first: start_catch does, and so does _give.
  _catch_bug = nullptr;
  catch_on = false;
  if (hooks) hooks->set_catch_bug(nullptr);
  walker._pitch = _free_pitch;
  _refresh_jar();
  _refresh_tutorial();
}

eng::Task GardenScene::_swing(Bug3D* b) {
  play("net_swing", -2.0f, float(rng.randf_range(0.95, 1.08)));
  // With no net or camera there is nothing to animate, and the caller gets its result without the
  // SWING_HIT delay.
  if (!_net_pivot || !cam()) co_return;
  const glm::vec3 home = NET_HOME;
  glm::vec3 target = home;
  if (b)
    target = glm::vec3(glm::inverse(cam()->global_transform()) * glm::vec4(_bug_point(*b), 1.0f));
  // Net positions are in the camera's space, which is why the creature's point was taken through
  // the inverse camera transform. The net goes 85 percent of the way to a point slightly beside
  // it. With no creature the target is home itself, and the swing is a small move of (0.051,
  // 0.085, 0.085).
  const glm::vec3 hit = home + 0.85f * (target + glm::vec3(0.06f, 0.1f, 0.1f) - home);
  // A swing that starts while the last one returns takes over from where the net is.
  if (_swing_tween) _swing_tween->kill();
  eng::Node3D* pivot = _net_pivot;
  auto tw = pivot->create_tween();
  _swing_tween = tw;
  auto pos = [pivot](const glm::vec3& p) { pivot->set_position(p); };
  auto rot = [pivot](const glm::vec3& r) { pivot->set_rotation(r); };
  const glm::vec3 wind_p = home + glm::vec3(0.05f, 0.12f, 0.05f), wind_r{0.3f, 0.0f, -0.2f};
  const glm::vec3 hit_r{-0.7f, 0.0f, 0.1f};
  // Starts from the net's present position and rotation, not from home, so a takeover has no jump.
  // Wind-up takes 0.1 s and the strike 0.14, so the net arrives at 0.24 s, rests until 0.49 and is
  // home at 0.84.
  tw->tween_vec3(pos, pivot->position(), wind_p, 0.1).set_trans(eng::Trans::Linear);
  tw->parallel()->tween_vec3(rot, pivot->rotation(), wind_r, 0.1).set_trans(eng::Trans::Linear);
  tw->tween_vec3(pos, wind_p, hit, 0.14).set_trans(eng::Trans::Quad).set_ease(eng::Ease::In);
  tw->parallel()
      ->tween_vec3(rot, wind_r, hit_r, 0.14)
      .set_trans(eng::Trans::Quad)
      .set_ease(eng::Ease::In);
  tw->tween_interval(0.25);
  tw->tween_vec3(pos, hit, home, 0.35).set_trans(eng::Trans::Sine).set_ease(eng::Ease::InOut);
  tw->parallel()
      ->tween_vec3(rot, hit_r, glm::vec3(0.0f), 0.35)
      .set_trans(eng::Trans::Sine)
      .set_ease(eng::Ease::InOut);
  // Only the time to SWING_HIT is awaited; the tween plays the rest by itself while the caller
  // settles the outcome.
  co_await eng::seconds(SWING_HIT);
}

void GardenScene::_respawn_later() {
  if (!is_inside_tree()) return;
  // The scene is passed as a parameter and not captured: a coroutine copies its parameters into
  // its own frame, while captures would live in the lambda object, which is gone before the wait
  // ends.
  start([](GardenScene* self) -> eng::Task {
    co_await eng::seconds(RESPAWN_DELAY);
    // Asked again after the delay, since the scene may have left the tree in the meantime.
    if (self->is_inside_tree() && self->bugs_root) self->_spawn_bug();
  }(this));
}

void GardenScene::_report_catch(const std::string& type, const Bug& record, const std::string& how,
                                Stage stage) {
  const bool kept = record.id != 0;
  Json props = Json::object();
  props["type"] = type;
  // An unknown type reports an empty rarity, so the species table isn't asked about it.
  props["rarity"] = BugDB::known(type) ? std::string(name_of(BugDB::info(type).rarity)) : "";
  // A creature that found no room is no new species, whatever an earlier catch left behind.
  props["new_species"] = kept && gs().last_new_species;
  props["total"] = gs().data.total_caught;
  props["kept"] = kept;
  // Net catches pass no `how`, so their event carries neither that nor a stage.
  if (!how.empty()) {
    props["how"] = how;
    props["stage"] = std::string(name_of(stage));
  }
  gs().track("bug_caught", props);
}

void GardenScene::_give(const std::string& type, const std::string& how, Stage stage) {
  // The view stays where it is now, whatever pitch an earlier catch left behind.
  _free_pitch = walker.cam_pitch;
  // No start_catch came before and no creature is in the net, so nothing is frozen, hidden or
  // respawned here; the record, the reward and the popup follow the same order as after a net
  // catch.
  const Bug record = gs().add_bug(type, -1, stage);
  const int64_t reward = gs().catch_reward(type);
  gs().earn(reward);
  play("catch_ok");
  _report_catch(type, record, how, stage);
  const bool kept = record.id != 0;
  _show_caught(type, reward, kept ? record.terrarium : 1,
               kept ? gs().threats(record) : std::vector<std::string>{}, kept);
}

// ==== the caught popup ====

void GardenScene::_show_caught(const std::string& type, int64_t reward, int64_t tid,
                               const std::vector<std::string>& danger, bool kept) {
  eng::Control* area = _open_popup("Caught");
  if (!area) return;
  const TextSource& tx = gs().text();
  auto* centre = area->add<eng::CenterContainer>();
  centre->set_anchors_preset(eng::LayoutPreset::FullRect);
  centre->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* row = centre->add<eng::HBoxContainer>(40.0f);
  row->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* card = row->add_child(BugCard::create(type, true));
  card->set_name("Card");

  auto* col = row->add<eng::VBoxContainer>(20.0f);
  col->set_name("Details");
  col->set_mouse_filter(eng::MouseFilter::Ignore);
  col->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  col->set_custom_minimum_size({380.0f, 0.0f});
  col->add_child(UI::title(tx.t("caught"), 56.0f))->set_name("Title");
  if (kept && gs().last_new_species)
    col->add_child(UI::tag(tx.t("new_species"), UI::GOLD))->set_name("NewSpecies");
  auto* details = col->add<eng::VBoxContainer>(12.0f);
  details->set_name("Lines");
  details->set_mouse_filter(eng::MouseFilter::Ignore);
  if (reward > 0) {
    auto* p = details->add_child(UI::pill("coin", Loc::format(tx.t("reward"), {reward})));
    p->set_name("Reward");
    p->set_h_size_flags(eng::SIZE_SHRINK_BEGIN);
  }
  if (kept) {
    auto* p = details->add_child(
        UI::pill("terrarium", Loc::format(tx.t("terrarium_n"), {gs().terrarium_index(tid) + 1})));
    p->set_name("Home");
    p->set_h_size_flags(eng::SIZE_SHRINK_BEGIN);
  } else {
    auto line = UI::label(_no_room_text(type), 20.0f, UI::WARN, UI::Align::Left);
    line->set_name("NoRoom");
    line->set_wrap(true);
    line->set_custom_minimum_size({360.0f, 0.0f});
    details->add_child(std::move(line));
  }
  if (!danger.empty()) {
    // Only the first threatened species is named, however many the list holds.
    auto warn = UI::label(Loc::format(tx.t("prey_warn"), {tx.lower(tx.t(danger.front()))}), 18.0f,
                          {1.0f, 0.6f, 0.5f, 1.0f}, UI::Align::Left);
    warn->set_name("PreyWarning");
    warn->set_wrap(true);
    warn->set_custom_minimum_size({360.0f, 0.0f});
    details->add_child(std::move(warn));
  }
  auto* ok = col->add_child(UI::button(tx.t("ok"), "primary", 28.0f, {0.0f, 92.0f}));
  ok->set_name("Ok");
  // Hides the popup first, then ends the catch, which also refreshes the jar and the tutorial.
  ok->pressed.connect(ok, [this] {
    if (popup) popup->hide();
    _end_catch();
  });

  // The card comes in.
  card->set_pivot({220.0f, 240.0f});
  card->set_scale(glm::vec2(0.88f));
  card->set_alpha(0.0f);
  auto tw = card->create_tween();
  tw->tween_vec2([card](const glm::vec2& s) { card->set_scale(s); }, glm::vec2(0.88f),
                 glm::vec2(1.0f), 0.4)
      .set_trans(eng::Trans::Cubic)
      .set_ease(eng::Ease::Out);
  tw->parallel()->tween_float([card](const float& a) { card->set_alpha(a); }, 0.0f, 1.0f, 0.3);
}

// ==== the catch layer ====

void GardenScene::_build_catch_layer(eng::Control* parent) {
  const TextSource& tx = gs().text();
  // The layer takes every touch while it shows; each press swings.
  class Layer : public eng::Control {
   public:
    std::function<void()> on_press;

   protected:
    bool _touch(const eng::UiTouch& ev) override {
      if (ev.is_press() && on_press) on_press();
      // Releases and moves are taken too, so no touch that reaches the layer is passed on during a
      // catch. The panel and its contents ignore the mouse, which leaves presses on them to the
      // layer.
      return true;
    }
  };
  auto* layer = parent->add<Layer>();
  layer->set_name("CatchLayer");
  layer->set_anchors_preset(eng::LayoutPreset::FullRect);
  layer->set_mouse_filter(eng::MouseFilter::Stop);
  layer->on_press = [this] {
    // The same test opens _on_catch_tap; made here as well, it saves starting a task for presses
    // that arrive while the net is already swinging.
    if (catch_on && catch_bar && catch_bar->running) this->start(_on_catch_tap());
  };
  layer->hide();
  catch_layer = layer;

  auto* panel = layer->add_child(UI::glass_panel(40.0f, {0.05f, 0.07f, 0.06f, 0.45f}, 28.0f));
  panel->set_name("CatchPanel");
  panel->set_mouse_filter(eng::MouseFilter::Ignore);
  // All four anchors sit on the middle of the bottom edge, so the offsets are distances from that
  // point, and negative ones go up or left.
  panel->set_anchors(0.5f, 1.0f, 0.5f, 1.0f);
  panel->set_offsets(-CATCH_PANEL_W / 2.0f, -CATCH_PANEL_TOP, CATCH_PANEL_W / 2.0f,
                     -CATCH_PANEL_BOTTOM);
  auto* col = panel->add<eng::VBoxContainer>(14.0f);
  col->set_mouse_filter(eng::MouseFilter::Ignore);
  auto title = UI::label(tx.t("catch_title"), 32.0f, UI::WHITE, UI::Align::Center, true, true);
  title->set_name("CatchTitle");
  col->add_child(std::move(title));
  catch_bar = col->add<CatchBar>();
  auto hint_line = UI::label(tx.t("catch_hint"), 20.0f, UI::SOFT, UI::Align::Center);
  hint_line->set_name("CatchHint");
  col->add_child(std::move(hint_line));
}

}  // namespace glim
