// The garden scene's weather look, its lures panel and laying lures; also the small stand-in
// that keeps a trap or dip catch until the net catch's own keeping is joined in.
#include <algorithm>
#include <cmath>

#include "art/creature.h"
#include "art/tool_art.h"
#include "engine/render/particles.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/ui_root.h"
#include "garden/garden_methods.h"
#include "garden/garden_scene.h"
#include "garden/garden_weather.h"
#include "interface/panels.h"
#include "interface/ui.h"
#include "services/audio.h"
#include "services/loc.h"
#include "state/bug_db.h"
#include "state/game_state.h"
#include "state/items_db.h"
#include "state/weather.h"

namespace glim {

namespace {

constexpr float LURES_WIDTH = 1300.0f;
constexpr float LURES_MARGIN = 24.0f;

// Silent when there is no Audio instance.
void play(const char* name, float db, float pitch = 1.0f) {
  if (Audio* a = Audio::instance_or_null()) a->play(name, db, pitch);
}

}  // namespace

// ==== weather ====

void GardenScene::_setup_weather() {
  _weather = Weather::now(gs().now());
  const WeatherLook& l = GardenWeather::look(_weather);
  GardenWeather::apply(l, _env.get(), _sun, _grass_mat.get());
  // The _rain check keeps a repeated call from hanging a second emitter on the player.
  if (l.rain && !_rain) _rain = GardenWeather::make_rain(player());
}

// ==== laying things ahead ====

glm::vec3 GardenScene::_lay_point(float ahead) const {
  const glm::vec2 from = walker.pos;
  // Ground points are 2D, with the world's z in their y. Walls are handled first, so _resolve()
  // starts from a point on the walker's side.
  const glm::vec2 to = GardenWeather::keep_inside(from, from + walker.forward() * ahead, segments);
  return walker._resolve({to.x, 0.0f, to.y});
}

eng::Node3D* GardenScene::_place_lure_node(const std::string& id, glm::vec3 at) {
  return GardenWeather::make_lure_marker(this, id, at);
}

void GardenScene::_use_lure(const std::string& id) {
  const glm::vec3 at = _lay_point(GardenWeather::LURE_AHEAD);
  const TextSource& tx = gs().text();
  // The game state decides before anything is built: on refusal no marker or creature appears, and
  // lure_problem() only picks the wording of the toast.
  if (!gs().use_lure(id, at.x, at.z)) {
    _toast(tx.t(gs().lure_problem(id) == "time" ? "lure_night_only" : "lure_none"), 1.2f);
    return;
  }
  play("coin", -6.0f, 0.8f);
  _place_lure_node(id, at);
  if (eng::Control* b = lure_btn) UI::alert(b, true, UI::LEAF);

  const std::optional<CellId> cell = World::cell_at({at.x, at.z});
  // The biome of the cell under the lure decides what may come; without a cell or a world the
  // scene's zone stands in.
  const std::string habitat = cell && world ? world->biome(*cell) : _zone;
  for (int i = 0; i < 2; ++i) {
    const std::string type = BugDB::pick(
        habitat, rng, gs().clock(), true,
        [this, at](std::string_view t) { return gs().spawn_mult(std::string(t), at.x, at.z); });
    // x and z are drawn separately, so creatures fill a square around the lure and a corner can be
    // 1.6 * 1.41 = 2.3 m away.
    const float dx = float(rng.randf_range(-GardenWeather::LURE_SPOT, GardenWeather::LURE_SPOT));
    const float dz = float(rng.randf_range(-GardenWeather::LURE_SPOT, GardenWeather::LURE_SPOT));
    const glm::vec3 spot{at.x + dx, _ground_y(type), at.z + dz};
    if (cell && world) {
      // A lure at x 10 gives a roaming square from 6 to 14, which holds every spot the 1.6 m
      // offsets can produce.
      const float half = GardenWeather::LURE_AREA / 2.0f;
      const GroundRect area{at.x - half, at.z - half, GardenWeather::LURE_AREA,
                            GardenWeather::LURE_AREA};
      // Each creature gets a newly built obstacle list, not a share of a common one.
      spawn_creature(type, spot, area, std::make_shared<ObstacleCircles>(world->circles()), *cell);
    } else if (Bug3D* b = _spawn_bug(type)) {
      // This bug was not given the lure's area, so its own clamp_point() limits the spot.
      b->set_position(b->clamp_point(spot));
    }
  }
  _toast(Loc::format(tx.t("lure_set"), {tx.t("it_" + id)}), 2.2f);
}

// ==== the lures panel ====

void GardenScene::_open_lures() {
  eng::Control* host = methods ? methods->popup_host() : nullptr;
  if (!host) return;
  const TextSource& tx = gs().text();
  // The five cards want 1300 units; a narrower screen (16:9 is 1280 wide) keeps a margin.
  const eng::UiRoot* ui = methods->ui_root();
  const float room = (ui ? ui->canvas_size().x : host->size().x) - 2.0f * LURES_MARGIN;
  // A 1280 wide canvas leaves 1280 - 48 = 1232. A size of 48 or less, such as 0, leaves no room
  // and falls back to the full width.
  const float width = room > 0.0f ? std::min(LURES_WIDTH, room) : LURES_WIDTH;
  const Panels::Modal m = Panels::modal(host, tx.t("lures_title"), width);
  if (!m.content) return;
  auto* sub = m.content->add_child(UI::label(tx.t("lures_sub"), 20.0f, UI::SOFT));
  sub->set_wrap(true);
  auto* row = m.content->add<eng::HBoxContainer>(18.0f);
  row->set_h_size_flags(eng::SIZE_EXPAND_FILL);

  std::vector<std::string> ids = ItemsDB::lures();
  for (std::string_view f : ItemsDB::FIELD) ids.emplace_back(f);
  // Held weakly because the button handlers outlive this call; closing after the overlay is gone
  // does nothing.
  eng::Weak<eng::Control> overlay(m.overlay);
  auto close = [overlay] {
    if (eng::Control* o = overlay.get()) o->queue_free();
  };
  for (const std::string& id : ids) {
    const ShopItemRow* item = ItemsDB::item(id);
    // Ids without a catalogue row get no card.
    if (!item) continue;
    auto* card = row->add_child(UI::hud_panel(22.0f, 16.0f));
    card->set_h_size_flags(eng::SIZE_EXPAND_FILL);
    card->set_stretch_ratio(1.0f);
    auto* col = card->add<eng::VBoxContainer>(10.0f);
    auto* pic = col->add_child(ToolArt::make(id, 96.0f));
    pic->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
    col->add_child(UI::label(tx.t("it_" + id), 22.0f, UI::WHITE, UI::Align::Center, true, true));
    auto* desc = col->add_child(UI::label(tx.t("it_" + id + "_d"), 17.0f, UI::SOFT));
    desc->set_wrap(true);
    desc->set_v_size_flags(eng::SIZE_EXPAND_FILL);

    const int64_t count = gs().item_count(id);
    std::unique_ptr<eng::Button> btn;
    // The branches run from owned to buyable: an owned dip_net is only shown, an owned trap_cup or
    // lure can be used, and everything else, including a count of 0, gets the price button.
    if (id == "dip_net" && count >= 1) {
      btn = UI::button(tx.t("dip_owned"), "glass", 18.0f, {0.0f, 64.0f});
      btn->set_disabled(true);
    } else if (id == "trap_cup" && count >= 1) {
      btn = UI::button(Loc::format(tx.t("trap_use"), {count}), "primary", 20.0f, {0.0f, 64.0f});
      btn->pressed.connect(this, [this, close] {
        close();
        if (methods) methods->place_trap();
      });
    } else if (item->kind == "lure" && count >= 1) {
      const bool late = gs().lure_problem(id) == "time";
      btn = UI::button(late ? tx.t("lure_night_only") : Loc::format(tx.t("use_n"), {count}),
                       "primary", 20.0f, {0.0f, 64.0f});
      btn->set_disabled(late);
      // `id` is captured by value, since the list it refers to ends with this function.
      btn->pressed.connect(this, [this, close, id] {
        close();
        _use_lure(id);
      });
    } else {
      btn = UI::button(std::to_string(item->cost), "glass", 20.0f, {0.0f, 64.0f}, "coin");
      btn->set_disabled(gs().data.coins < item->cost);
      btn->pressed.connect(this, [this, close, id] {
        // A refused purchase leaves the panel open as it was. After a successful one the panel is
        // rebuilt, because counts, prices and disabled states are read only while the cards are
        // made.
        if (!gs().buy_item(id)) return;
        play("coin", 0.0f);
        close();
        _open_lures();
      });
    }
    // Must come before the move below, which leaves `btn` empty.
    btn->set_meta("item", id);
    col->add_child(std::move(btn));
  }
}

}  // namespace glim
