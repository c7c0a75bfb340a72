// The garden's staging for the screenshot harness: every named garden shot places the player,
// the creatures, the bag, the traps and the open panels, then waits for them to settle. The
// harness has already put in its fixed game state with saving off, so all of this changes the
// running game only.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "art/art.h"
#include "art/creature.h"
#include "engine/scene/task.h"
#include "garden/backyard.h"
#include "garden/garden_catch.h"
#include "garden/garden_methods.h"
#include "garden/garden_methods_dip.h"
#include "garden/garden_scene.h"
#include "garden/world.h"
#include "services/shot.h"
#include "state/game_state.h"

namespace glim {

namespace {

constexpr float PI = 3.14159265358979f;

bool starts(const std::string& name, std::string_view head) {
  return name.rfind(head, 0) == 0;
}

// The biome a "world_" or "catch_" shot shows.
std::string shot_biome(const std::string& name) {
  if (name == "world_rocky" || name == "catch_lizard") return "rocky";
  if (name == "world_pond" || name == "catch_snake") return "pond";
  if (name == "world_thicket") return "thicket";
  return "meadow";
}

// The player's ground point plus an offset on the ground.
glm::vec3 beside(const Walker& w, glm::vec2 off, float y = 0.0f) {
  return {w.pos.x + off.x, y, w.pos.y + off.y};
}

}  // namespace

bool GardenScene::shot_mode() {
  const Shot* shot = Shot::instance();
  return shot && shot->screenshot_mode();
}

eng::Task GardenScene::shot_prepare(std::string name) {
  if (Art* art = Art::instance()) co_await art->await_photos(this, name == "inventory");
  // The garden's generator starts again from its opening seed, so what the staging draws
  // (spawn points, the lure's creatures, trails) is the same whatever the frames before drew.
  rng.seed(SEED);
  const auto pitch = [this](float deg) { walker.set_pose(walker.pos, walker.yaw, deg); };

  if (starts(name, "tutorial")) {
    co_await eng::frames(30);
    if (name != "tutorial_net") co_return;
    if (Bug3D* b = _tut_target()) b->freeze();
    walker.set_pose({0.75f, 3.6f}, walker.yaw, -30.0f);
    co_await eng::frames(30);
    co_return;
  }
  for (const char* m : {"garden_stones", "garden_stone", "garden_trap", "garden_dip",
                        "garden_pondside", "garden_gear"})
    if (name == m) {
      co_await _shot_methods(name);
      co_return;
    }

  walker.set_pose(SHOT_START, SHOT_START_YAW, walker._pitch);
  if (name == "garden_lures" || name == "garden_lure") {
    pitch(-16.0f);
    const bool lay = name == "garden_lure";
    gs().data.items.clear();
    if (!lay) gs().data.items["lure_fruit"] = 2;
    gs().data.items["lure_log"] = 1;
    if (lay)
      _use_lure("lure_log");
    else
      _open_lures();
    co_await eng::frames(60);
  } else if (name == "garden_track") {
    pitch(-16.0f);
    // The beetle hides as it spawns (tracking shots only), then hides again where it is put,
    // and its trail runs straight from it toward the player.
    Bug3D* b = _spawn_bug("stag_beetle");
    const glm::vec3 ahead = beside(walker, walker.forward() * 6.5f, b->position().y);
    b->set_position(b->clamp_point(ahead));
    rares->_maybe_hide(b);
    const glm::vec3 at = b->global_position();
    const glm::vec2 to_player = walker.pos - glm::vec2(at.x, at.z);
    if (GardenRares::is_hidden(*b) && glm::length(to_player) > 0.0f)
      rares->_lay_trail(*b, glm::normalize(to_player), {});
    co_await eng::frames(60);
  } else if (name == "garden_photo" || name == "garden_photo_taken") {
    pitch(-16.0f);
    Bug3D* b = _spawn_bug("butterfly");
    b->set_position(beside(walker, walker.forward() * 1.1f, 0.25f));
    b->freeze();
    pitch(-12.0f);
    co_await eng::frames(10);
    _enter_photo();
    if (name == "garden_photo_taken") {
      co_await eng::frames(10);
      start(photo->_take_photo());
      co_await eng::frames(20);
    }
    co_await eng::frames(60);
  } else if (starts(name, "world_") || starts(name, "catch_")) {
    const std::string biome = shot_biome(name);
    const CellId cell = (world ? world->find_cell(biome) : std::nullopt).value_or(CellId{});
    const GroundRect r = World::cell_rect(cell);
    walker.set_pose({r.x + r.w / 2.0f + 1.5f, r.z + r.d / 2.0f + 7.0f}, 0.15f, -13.0f);
    if (world) world->_check = 0.0f;  // the cells around load at the next frame
    co_await eng::frames(20);
    const std::string type = biome == "pond" ? "snake" : biome == "rocky" ? "lizard" : "butterfly";
    const GroundRect roam{r.x + 1.0f, r.z + 1.0f, r.w - 2.0f, r.d - 2.0f};
    Bug3D* b = spawn_creature(type, beside(walker, {-0.3f, -1.6f}), roam,
                              std::make_shared<ObstacleCircles>(), cell);
    b->freeze();
    b->set_rotation({0.0f, 1.2f, 0.0f});
    eng::Weak<Bug3D> bug(b);
    co_await eng::frames(30);
    if (starts(name, "catch_") && bug.get()) {
      bug->set_position(beside(walker, {0.1f, -1.0f}, bug->position().y));
      start_catch(bug.get());
      co_await eng::frames(40);
      if (catch_bar) {
        catch_bar->running = false;
        catch_bar->marker = catch_bar->zone_center - 0.3f * catch_bar->zone_width;
      }
    }
  } else if (name == "garden_gate") {
    walker.set_pose({2.2f, 3.4f}, PI + 0.25f, -10.0f);
  } else if (name == "garden_pond") {
    walker.set_pose({1.4f, 3.6f}, -0.55f, -14.0f);
  } else if (name == "garden_door") {
    walker.set_pose({-1.0f, -3.6f}, 0.12f, -6.0f);
  } else if (name == "garden_corner") {
    walker.set_pose({7.4f, 5.4f}, 0.85f, -12.0f);
  } else if (name == "garden") {
    pitch(-9.0f);
    Bug3D* fly = _spawn_bug("butterfly");
    fly->set_position({1.3f, 0.0f, 5.4f});
    fly->freeze();
    Bug3D* lady = _spawn_bug("ladybug");
    lady->set_position({1.2f, 0.045f, 6.2f});
    lady->freeze();
    eng::Weak<Bug3D> wander(lady);
    co_await eng::frames(40);
    if (Bug3D* l = wander.get()) l->state = Bug3D::State::WANDER;
  } else {
    // Any other name: a creature beside the player by the hedge, then the collection or a
    // catch on it.
    walker.set_pose(SHOT_AT, SHOT_YAW, walker._pitch);
    const bool flyer = name == "catch";
    Bug3D* b = _spawn_bug(flyer ? "butterfly" : "ladybug");
    b->fly_min = 0.45f;
    b->fly_max = 0.5f;
    b->set_position(beside(walker, {0.15f, -0.95f}, flyer ? 0.0f : 0.045f));
    b->freeze();
    eng::Weak<Bug3D> bug(b);
    co_await eng::frames(10);
    if (name == "inventory") {
      _open_inventory();
      co_return;
    }
    start_catch(bug.get());
    co_await eng::frames(40);
    if (!catch_bar) co_return;
    if (name == "catch") {
      catch_bar->running = false;
      catch_bar->marker = catch_bar->zone_center - 0.3f * catch_bar->zone_width;
    } else if (name == "caught") {
      catch_bar->marker = catch_bar->zone_center;
      co_await _on_catch_tap();
      co_await eng::seconds(0.6);
    }
  }
}

eng::Task GardenScene::_shot_methods(std::string name) {
  if (!methods) co_return;
  // Facing a ground point from d metres toward the gate, pushed off obstacles and walls.
  const auto face = [this](glm::vec2 p, float d) {
    const glm::vec3 at = walker._resolve({p.x, 0.0f, p.y + d});
    const glm::vec2 ground{at.x, at.z};
    walker.set_pose(ground, Walker::yaw_facing(p - ground), -34.0f);
  };
  std::map<std::string, int64_t>& bag = gs().data.items;

  if (name == "garden_stones" || name == "garden_stone") {
    // The yard stone: the first flip stone outside every world cell.
    eng::Node3D* stone = nullptr;
    for (eng::Node3D* s : methods->_stones()) {
      const glm::vec3 p = s->global_position();
      if (!World::cell_at({p.x, p.z})) {
        stone = s;
        break;
      }
    }
    if (!stone) co_return;
    const glm::vec3 p = stone->global_position();
    eng::Weak<eng::Node3D> kept(stone);
    face({p.x, p.z}, 1.25f);
    co_await eng::frames(20);
    if (name == "garden_stone" && kept.get()) {
      // No first-flip tip, and a flip that cannot come up empty.
      gs().data.stats["stones"] = 0;
      methods->seed(3);
      methods->flip(kept.get());
      co_await eng::seconds(0.7);
    }
  } else if (name == "garden_trap") {
    bag["trap_cup"] = 2;
    face({-2.0f, 6.0f}, 1.4f);
    co_await eng::frames(5);
    methods->place_trap();
    if (eng::Json& traps = gs().data.traps; traps.is_array() && !traps.empty())
      traps.back()["ready"] = gs().now() - 1.0;
    bag["trap_cup"] = 1;
    const float yaw = walker.yaw;
    walker.set_pose(walker.pos, yaw + 0.5f, walker._pitch);
    methods->place_trap();
    walker.set_pose(walker.pos, yaw, walker._pitch);
    co_await eng::frames(20);
  } else if (name == "garden_dip" || name == "garden_pondside") {
    bag["dip_net"] = 1;
    face(Backyard::POND, Backyard::POND_R + 0.6f);
    co_await eng::frames(10);
    if (name == "garden_pondside") co_return;
    methods->seed(5);
    methods->open_dip();
    if (DipGame* d = methods->_dip.get()) d->target_type = "diving_beetle";
    // The shadow swims for 30 frames (half a second of the harness's steady frames).
    co_await eng::frames(30);
    if (DipGame* d = methods->_dip.get()) {
      // A finger held just off the shadow, a little over half the hold gathered, kept still.
      d->_ring_on = true;
      d->_ring = d->_c + d->_pos + glm::vec2(12.0f, -8.0f);
      d->_prev = d->_ring;
      d->_hold = 0.55;
      d->stepping = false;
      d->queue_redraw();
    }
  } else if (name == "garden_gear") {
    bag.clear();
    bag["trap_cup"] = 2;
    bag["lure_fruit"] = 1;
    _open_lures();
  }
  co_await eng::frames(10);
}

}  // namespace glim
