// The desk's screenshot staging: each desk shot name edits the game model directly and drives
// the desk's own operations until the wanted moment is on screen. Only the harness calls it,
// with saving off, so every change stays in memory.
#include <algorithm>
#include <cmath>

#include "art/art.h"
#include "desk/desk_scene.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/box_container.h"
#include "interface/ask_dialogs.h"
#include "interface/panels.h"
#include "services/poll.h"
#include "state/bug_db.h"
#include "state/game_state.h"

namespace glim {

namespace {

// A quarter turn plus 0.15 radians, about 98.6 degrees in all.
constexpr float SNAKE_YAW = 1.5707963268f + 0.15f;  // side on, head a little toward the camera
constexpr float CROWD_NEAR = 0.09f;                 // others this near the star step back
constexpr float CROWD_STEP = 0.1f;

// The stage a close-up name shows, and the type it insists on ("" any).
struct CloseUp {
  Stage stage = Stage::adult;
  const char* type = "";
};

// An empty result means the name is no close-up, and shot_prepare goes on to its other branches.
std::optional<CloseUp> close_up(const std::string& name) {
  if (name == "desk_egg") return CloseUp{Stage::egg, "ladybug"};
  if (name == "desk_larva") return CloseUp{Stage::larva, ""};
  if (name == "desk_pupa") return CloseUp{Stage::pupa, ""};
  if (name == "desk_adult") return CloseUp{Stage::adult, ""};
  if (name == "desk_snake") return CloseUp{Stage::adult, "snake"};
  return std::nullopt;
}

// A bred creature record of the staged sets.
Bug bred(int64_t id, const char* type, Stage stage, const char* morph, double hunger, double happy,
         double growth) {
  // Leaves terrarium and caught_at unset. The callers fill them in before the terrarium is loaded,
  // as the record belongs to no tank until then.
  Bug b;
  b.id = id;
  b.type = type;
  b.stage = stage;
  b.morph = morph;
  b.hunger = hunger;
  b.happy = happy;
  b.growth = growth;
  b.bred = true;
  b.ail = Ailment::none;
  b.ail_cure = 0.0;
  return b;
}

// The first vertical box inside a dialog, in tree order: its content column.
eng::VBoxContainer* first_vbox(eng::Control* root) {
  if (!root) return nullptr;
  // Goes depth first: a child is tested before its own children, and those before the next child.
  // The root itself is not a candidate, even if it is a vertical box.
  for (size_t i = 0; i < root->child_control_count(); ++i) {
    eng::Control* c = root->child_control(i);
    if (auto* v = dynamic_cast<eng::VBoxContainer*>(c)) return v;
    if (eng::VBoxContainer* v = first_vbox(c)) return v;
  }
  return nullptr;
}

}  // namespace

// ==== helpers ====

int64_t DeskScene::_shot_select(const std::function<bool(const Bug&)>& want) {
  // Takes the first creature of the shown terrarium that fits. When none does, the result is -1
  // and _selected keeps its old value, so a shot then goes on with whatever was selected.
  for (const Bug& b : gs().bugs_in(_tid))
    if (want(b)) {
      _selected = b.id;
      return b.id;
    }
  return -1;
}

void DeskScene::_shot_place(int64_t id, glm::vec3 at, bool keep_y) {
  // An id without a creature in the 3D view is skipped, which also covers a -1 from _shot_select.
  Bug3D* b = bug(id);
  if (!b) return;
  glm::vec3 p = b->clamp_point(at);
  // The clamp may change the height as well. Passing keep_y puts back the height asked for, for a
  // creature that is to stay as high as it was. Without it the clamp's height stands.
  if (keep_y) p.y = at.y;
  b->set_position(p);
}

void DeskScene::_shot_ids_past() {
  // The staged records carry ids written by hand, so the counters are raised past the highest one
  // in use. After a creature with id 78, next_id is at least 79. A counter that is already higher
  // is not lowered, and without this a new record could receive an id that is taken.
  SaveData& d = gs().data;
  for (const Bug& b : d.bugs) d.next_id = std::max(d.next_id, b.id + 1);
  for (const Terrarium& t : d.terrariums)
    for (const DecorEntry& e : t.decor) d.next_uid = std::max(d.next_uid, e.uid + 1);
}

eng::Task DeskScene::_shot_card_ending(int64_t picked, std::optional<glm::vec3> focus_off) {
  // Loading comes first, because the records were just edited and the 3D creatures have to be made
  // from them before one can be selected and followed.
  _load_terrarium();
  co_await eng::frames(20);
  // A pick that is negative or no longer in the model leaves the selection alone.
  if (picked >= 0 && !gs().get_bug(picked).empty()) _selected = picked;
  _refresh_info(true);
  if (focus_off) {
    // The offset is set before set_focus, so that the camera move starts with it. Without an
    // offset the camera is not touched.
    _focus_off = *focus_off;
    set_focus(_selected);
  }
  co_await eng::frames(60);
  // Refreshed once more, since the model may have changed during the frames just waited.
  _refresh_info(true);
}

// ==== the staging ====

eng::Task DeskScene::shot_prepare(std::string name) {
  // The name is taken by value because this is a coroutine: a reference could outlive the caller's
  // string across the waits.
  if (!set_up()) co_return;
  // The staging's own draws (turns, food shapes, drops) start from the scene's seed, whatever
  // the frames before it drew: two runs of one shot stage the same picture.
  rng.seed(SEED);
  if (Art* art = Art::instance()) co_await art->await_photos(this, true);
  _refresh_info(true);
  co_await eng::frames(50);
  // Other code ran during the waits, so the scene is checked again. The references into the model
  // are taken after this point for the same reason.
  if (!set_up()) co_return;
  SaveData& d = gs().data;
  // May be null, so the branches test it before writing to it.
  Terrarium* t = gs()._find_terrarium(_tid);

  if (const std::optional<CloseUp> want = close_up(name)) {
    const std::string type = want->type;
    (void)_shot_select(
        [&](const Bug& b) { return b.stage == want->stage && (type.empty() || b.type == type); });
    _refresh_info(true);
    // The adult shot shows its card in the ordinary view. Leaving star null skips both the placing
    // and the camera move.
    Bug3D* star = name == "desk_adult" ? nullptr : bug(_selected);
    if (star) {
      // The star keeps its own height and is moved sideways and in depth alone.
      _shot_place(_selected, {0.02f, star->position().y, 0.075f}, true);
      if (name == "desk_snake") {
        if (t) t->clean = 100.0;
        (void)gs().set_glass(_tid, 100.0);
        _shot_place(_selected, {0.0f, star->position().y, 0.04f}, true);
        star->set_rotation({0.0f, SNAKE_YAW, 0.0f});
        // A long pause keeps the snake in its pose through the frames that follow.
        star->_pause = 999.0f;
        _focus_off = {0.0f, 0.24f, 0.24f};
        // The other creatures all go to one spot behind and to the side, where they do not cover
        // the snake.
        for (int64_t id : _bug_order)
          if (id != _selected) _shot_place(id, {0.18f, 0.0f, -0.1f}, false);
      }
      star->_avoid_obstacles();
      // Read after _avoid_obstacles, which may have shifted the star from where it was placed.
      const glm::vec3 sp = star->position();
      for (int64_t id : _bug_order) {
        Bug3D* o = bug(id);
        if (!o || id == _selected) continue;
        const glm::vec3 op = o->position();
        // Distance is measured on the ground plane, so height plays no part. With the star at x
        // 0.02, z 0.075 and another at x 0.05, z 0.115, the distance is 0.05. That is under 0.09,
        // so the other is sent to z 0.015, subject to the clamp.
        if (glm::length(glm::vec2(op.x - sp.x, op.z - sp.z)) < CROWD_NEAR)
          _shot_place(id, op - glm::vec3(0.0f, 0.0f, CROWD_STEP), true);
      }
      set_focus(_selected);
    }
    co_await eng::frames(60);
  } else if (name == "desk_edit") {
    set_mode("edit");
    // The catalogue strip waits for these same photos. The frames after the wait give it time to
    // fill before a piece is placed.
    if (Art* art = Art::instance()) co_await art->ensure_decor();
    co_await eng::frames(30);
    _place_new("gazania");
    co_await eng::frames(40);
  } else if (name == "desk_layout") {
    // Set before the mode changes, so that the sheet is built with the desk tab open.
    _edit_tab = "desk";
    set_mode("edit");
    if (Art* art = Art::instance()) co_await art->ensure_decor();
    co_await eng::frames(30);
    _add_prop("gnome");
    _add_prop("clay_pot");
    // A place that is taken leaves the terrarium where it stood, and that is what is stored.
    (void)_try_move_prop(0, {-0.12f, -0.04f});
    _save_prop(0);
    co_await eng::frames(40);
  } else if (name == "desk_mist") {
    if (t) {
      // The readings are written to the model first, and the heat button is then refreshed to
      // match.
      t->humid = 86.0;
      t->heat = 1;
      t->water = 35.0;
    }
    (void)gs().set_glass(_tid, 95.0);
    _refresh_heat_btn();
    set_spray_mode(true);
    const eng::Rect2 r = _terr_screen_rect();
    for (int i = 0; i < 6; ++i) {
      const float fi = float(i);
      // Six puffs run across the tank from 0.3 to 0.7 of its width, on a gentle wave around 0.4 of
      // its height. The third one, with i at 2, lands at about 0.46 and 0.49.
      _spray(r.pos + r.size * glm::vec2(0.3f + 0.08f * fi, 0.4f + 0.1f * std::sin(fi)), true);
    }
    co_await eng::frames(10);
  } else if (name.rfind("desk_vivarium", 0) == 0 || name == "desk_paludarium") {
    // A match at position 0 means the name begins with this text, so the branch serves both the
    // plain vivarium shot and the one with the snake.
    const bool viv = name.rfind("desk_vivarium", 0) == 0;
    // Enough coins that the price should not make the purchase fail.
    d.coins = 5000;
    if (gs().buy_terrarium(viv ? "vivarium" : "paludarium")) {
      (void)gs().add_bug(viv ? "lizard" : "dragonfly", d.active);
      if (viv) (void)gs().add_bug("snake", d.active);
    }
    _tid = d.active;
    // Looked up again because _tid has changed, and because adding a terrarium may have moved the
    // records that the earlier pointer referred to.
    t = gs()._find_terrarium(_tid);
    _load_terrarium();
    _build_ui();
    co_await eng::frames(60);
    if (name == "desk_vivarium_snake") {
      t = gs()._find_terrarium(_tid);
      const int64_t snake = _shot_select([](const Bug& b) { return b.type == "snake"; });
      if (Bug3D* s = bug(snake)) {
        _shot_place(snake, {-0.02f, s->position().y, 0.04f}, true);
        s->set_rotation({0.0f, SNAKE_YAW, 0.0f});
        s->_pause = 999.0f;
      }
      for (int64_t id : _bug_order)
        if (id != snake) _shot_place(id, {0.15f, 0.0f, -0.08f}, false);
      if (t) {
        // Written after the load and the waiting frames, right before the info refresh, so that
        // the card shows these values and not ones that have drifted.
        t->humid = 48.0;
        t->temp = 27.0;
      }
      _focus_off = {0.0f, 0.22f, 0.3f};
      _refresh_info(true);
      set_focus(snake);
      co_await eng::frames(60);
    }
  } else if (name == "desk_kinds" || name == "desk_tools" || name == "desk_shop") {
    if (name == "desk_kinds") d.coins = 1000;
    if (name == "desk_tools") {
      d.coins = 1500;
      // Replaces the whole bag, so the counts on the cards are the same whatever the save held.
      d.items = {{"lure_fruit", 2}, {"incubator", 1}};
      _shop_tab = "tools";
    }
    _refresh_coins();
    _open_shop();
  } else if (name == "desk_morph") {
    // The whole set of creatures is replaced, so none from the save shows up in the picture. The
    // second one has no morph and stands beside the yellow one of its kind.
    d.bugs = {bred(1, "ladybug", Stage::adult, "yellow", 80, 85, 30),
              bred(2, "ladybug", Stage::adult, "", 80, 85, 30),
              bred(3, "butterfly", Stage::adult, "blue", 80, 85, 30),
              bred(4, "mantis", Stage::adult, "pink", 80, 85, 30),
              bred(5, "grasshopper", Stage::adult, "pink", 80, 85, 30)};
    for (Bug& b : d.bugs) {
      b.terrarium = _tid;
      b.caught_at = gs().now();
    }
    _shot_ids_past();
    co_await _shot_card_ending(1, glm::vec3(0.0f, 0.16f, 0.22f));
  } else if (name == "desk_sick") {
    const int64_t id =
        _shot_select([](const Bug& b) { return b.stage == Stage::adult && !BugDB::flyer(b.type); });
    // When no grounded adult was found there is nothing to make ill, and the ending below keeps
    // the current selection.
    if (Bug* b = gs()._find_bug(id)) {
      b->ail = Ailment::mites;
      b->happy = 38.0;
    }
    d.items = {{"mite_drops", 1}};
    co_await _shot_card_ending(id, std::nullopt);
  } else if (name == "desk_incubate" || name == "desk_moment") {
    const bool moment = name == "desk_moment";
    // The two shots differ in the pupa's morph and growth, 90 for the moment and 40 for the card,
    // and in how many incubators are in the bag.
    Bug pupa = moment ? bred(78, "butterfly", Stage::pupa, "blue", 100, 100, 90)
                      : bred(77, "butterfly", Stage::pupa, "", 100, 100, 40);
    pupa.terrarium = _tid;
    pupa.caught_at = gs().now();
    d.bugs.push_back(pupa);
    _shot_ids_past();
    d.items = {{"incubator", moment ? 1 : 2}};
    if (!moment) {
      co_await _shot_card_ending(pupa.id, std::nullopt);
    } else {
      // The pupa must be in the 3D view before the incubator is used, so that the change happens
      // to a creature the scene already shows.
      _load_terrarium();
      co_await eng::frames(20);
      // The new adult's life event brings the banner and the camera follow.
      (void)gs().use_incubator(pupa.id);
      co_await eng::frames(70);
    }
  } else if (name == "desk_wanted") {
    const int64_t id = _shot_select([](const Bug& b) { return b.type == "butterfly"; });
    // Above the 70 that the request written below asks for.
    if (Bug* b = gs()._find_bug(id)) b->happy = 90.0;
    (void)gs().board();
    Json& req = d.board["req"];
    // Index 1 is overwritten, so the list needs at least two entries. A shorter one is left as it
    // is.
    if (req.is_array() && req.size() >= 2)
      req[1] = Json{{"type", "butterfly"}, {"stage", "adult"}, {"happy", 70},
                    {"bred", false},       {"reward", 200},    {"done", false}};
    co_await _shot_card_ending(id, std::nullopt);
  } else if (name == "desk_cosmetics") {
    if (t) {
      t->backdrop = true;
      // These uids are written by hand, which is why _shot_ids_past runs afterwards.
      t->decor.push_back({9001, "glow_mushrooms", -0.12, -0.06, 0.4, Json()});
      t->decor.push_back({9002, "crystal", 0.06, -0.08, 0.2, Json()});
    }
    _shot_ids_past();
    _load_terrarium();
    co_await eng::frames(30);
  } else if (name == "desk_sell") {
    int64_t last = -1;
    // The loop does not stop at a match, so the last stag beetle is chosen, where _shot_select
    // would take the first.
    for (const Bug& b : gs().bugs_in(_tid))
      if (b.type == "stag_beetle") last = b.id;
    if (last >= 0) _selected = last;
    _refresh_info(true);
    _ask_sell();
  } else if (name == "desk_letter") {
    gs()._events()["pending"] = "loan";
    _build_ui();
    if (_modal_root)
      Panels::letter(_modal_root, [w = eng::Weak<DeskScene>(this)] {
        // The letter may be closed after the scene is gone. The weak handle then gives null and
        // nothing is rebuilt.
        if (DeskScene* s = w.get()) s->_build_ui();
      });
  } else if (name == "desk_cultures") {
    // At 35 the culture is below FEED_GLASS_AT, so its feed button shows in the primary look. A
    // save without this culture is left unchanged.
    if (auto it = d.cultures.find("crickets"); it != d.cultures.end()) it->second.fed = 35.0;
    _open_cultures();
  } else if (name == "desk_live") {
    _tray_tab = "live";
    _build_ui();
    // The food falls if a portion could be taken from the culture. With none left, nothing drops.
    if (gs().take_portion("aphids")) drop_food("aphids", {-0.05f, 0.0f, 0.05f});
    if (gs().take_portion("crickets")) drop_food("crickets", {0.08f, 0.0f, 0.02f});
    co_await eng::frames(50);
  } else if (name == "desk_tutorial") {
    // The harness turned the tutorial on; its first step shows as it is.
  } else if (name == "desk_tutorial_grow" || name == "desk_tutorial_clean") {
    if (name == "desk_tutorial_clean") {
      if (t) t->clean = 70.0;
      (void)gs().set_glass(_tid, 55.0);
    }
    gs().set_tutorial_step(name == "desk_tutorial_grow" ? "grow" : "clean");
    _refresh_tutorial();
  } else if (name == "desk_poll" || name == "desk_poll_why" || name == "desk_poll_other") {
    Poll* poll = Poll::instance_or_null();
    if (poll && _modal_root) {
      poll->ask(_modal_root);
      // The plain poll shot stops at the question. The other two go on to the follow-up, which
      // needs the dialog just opened and the content column inside it.
      if (name != "desk_poll" && _modal_root->child_control_count() > 0) {
        eng::Control* dialog = _modal_root->child_control(0);
        const Panels::Modal m{dialog, first_vbox(dialog)};
        AskDialogs::_why(*poll, m, name == "desk_poll_other" ? "other" : "species");
      }
    }
  } else if (name == "desk_feed") {
    // Cleared first, so that the selection is -1 when none of the creatures has a 3D body.
    _selected = -1;
    for (int64_t id : _bug_order)
      if (bug(id)) {
        _selected = id;
        break;
      }
    _refresh_info(true);
    drop_food("fruit", {0.1f, 0.0f, 0.04f});
    co_await eng::frames(30);
    // A nectar drag held over the tank without a finger: its picture and its landing ring.
    const auto at =
        terr_root ? _to_ui(terr_root->global_position() + glm::vec3(-0.06f, _soil_top(), 0.02f))
                  : std::nullopt;
    // Needs both a point on the screen and the overlay. Any drag under way is cancelled before its
    // fields are overwritten, or its picture would lose the handle that refers to it.
    if (at && overlay) {
      _cancel_food_drag();
      _drag_food = "nectar";
      _drag_index = 0;
      _drag_pos = *at;
      eng::Control* g = overlay->add_child(_ghost("nectar"));
      // Subtracting GHOST_GRIP offsets the picture from the drag point instead of putting its
      // corner there.
      g->set_position(_drag_pos - GHOST_GRIP);
      _drag_ghost = eng::Weak<eng::Control>(g);
    }
  } else if (name == "desk_clean") {
    set_clean_mode(true);
    _wipe_index = 0;
    const eng::Rect2 r = _terr_screen_rect();
    const glm::vec2 p = r.pos + r.size * glm::vec2(0.35f, 0.45f);
    for (int i = 0; i < 12; ++i)
      _wipe(p + glm::vec2(14.0f * float(i), 20.0f * std::sin(0.8f * float(i))), 14.0f);
    co_await eng::frames(10);
  } else {
    // The plain desk: a fruit falls and a heart rises over the first creature.
    drop_food("fruit", {0.0f, 0.0f, 0.03f});
    co_await eng::frames(40);
    for (int64_t id : _bug_order)
      if (Bug3D* b = bug(id)) {
        // The model's position is used when there is one, because the model can stand away from
        // the creature's own origin.
        const glm::vec3 p = b->_model ? b->_model->global_position() : b->global_position();
        _add_heart(p + glm::vec3(0.0f, 0.04f, 0.0f), 0.3f);
        break;
      }
  }
}

}  // namespace glim
