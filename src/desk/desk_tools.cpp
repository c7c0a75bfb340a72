// The care tools at the desk: the sponge and spray modes with what a finger does on the glass
// and the floor, the heater's cycle and refilling the dish, and the dispatch of the touches on
// the 3D view that no control took.
#include <algorithm>
#include <cmath>

#include "desk/desk_lens.h"
#include "desk/desk_scene.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_event.h"
#include "interface/ui.h"
#include "services/audio.h"
#include "state/game_state.h"

namespace glim {

namespace {

constexpr float TRAY_DIM = 0.4f;
constexpr int SPRAY_DROPS = 5;
constexpr float PANE_SLACK = 0.05f;  // a uv this far past the map still wipes its edge

}  // namespace

// ==== modes ====

// Both modes share their looks: the hint line while either is on, the tray dimmed meanwhile.
void DeskScene::set_spray_mode(bool on) {
  if (on) _cancel_food_drag();
  // The flag is set before the other mode is left, so the hint stays visible and the tray dimmed
  // through the change. Switching a mode off never calls back into the other setter, so the two
  // cannot recurse.
  _spray_mode = on;
  if (on && _clean_mode) set_clean_mode(false);
  // Forgets the finger that was spraying; its further drags do nothing until a new press.
  _spray_index = -1;
  if (spray_btn) UI::set_tile_kind(spray_btn, on ? "on" : "glass");
  _tool_looks(true);
}

void DeskScene::set_clean_mode(bool on) {
  if (on) _cancel_food_drag();
  const bool was = _clean_mode;
  _clean_mode = on;
  if (on && _spray_mode) set_spray_mode(false);
  // Leaving the mode in the middle of a stroke must also end the looping sound, as the release
  // will no longer reach the sponge branch.
  if (!on) _set_sponge_loop(false);
  _wipe_index = -1;
  if (sponge_btn) UI::set_tile_kind(sponge_btn, on ? "on" : "glass");
  _tool_looks(false);
  // The tutorial's clean step points at the sponge; it follows the mode at once.
  if (was != on) _refresh_tutorial();
}

// The argument picks whose button state and hint text count. The text is written only if that mode
// is on, so switching one off does not overwrite the hint of the other, while visibility and
// dimming follow both.
void DeskScene::_tool_looks(bool spray) {
  const bool on = spray ? _spray_mode : _clean_mode;
  if (clean_hint) {
    if (on) clean_hint->set_text(gs().text().t(spray ? "spray_mode" : "clean_mode"));
    clean_hint->set_visible(_spray_mode || _clean_mode);
  }
  if (food_tray) food_tray->set_alpha(_spray_mode || _clean_mode ? TRAY_DIM : 1.0f);
}

// Stays silent when there is no audio service.
void DeskScene::_play(const char* name, float db, float pitch) {
  if (Audio* a = Audio::instance_or_null()) a->play(name, db, pitch);
}

void DeskScene::_set_sponge_loop(bool on) {
  // _wipe calls this for every drag, so an unchanged state returns early and the running loop is
  // not started again.
  if (on == _sponge_loop) return;
  _sponge_loop = on;
  if (Audio* a = Audio::instance_or_null()) a->loop("sponge", on);
}

// ==== the terrarium on screen ====

std::optional<glm::vec2> DeskScene::_to_ui(glm::vec3 p) const {
  // Converts a world point to interface units. One factor serves both axes: in a view twice
  // UI_HEIGHT pixels high, pixel (800, 400) becomes (400, 200). A view without height would make
  // that factor infinite.
  if (!cam || cam->view_size.y <= 0.0f) return std::nullopt;
  const auto px = DeskLens::to_screen(cam, p);
  if (!px) return std::nullopt;
  return *px * (UI_HEIGHT / cam->view_size.y);
}

eng::Rect2 DeskScene::_terr_screen_rect() const {
  if (!cam || !terr_root) return {};
  const glm::vec3 base = terr_root->global_position();
  // The bounds start inside out, so the first projected corner sets both of them. Corners that
  // cannot be projected are skipped, and if none can the result is an empty rectangle.
  glm::vec2 lo(1e9f), hi(-1e9f);
  bool any = false;
  for (float sx : {-0.5f, 0.5f})
    for (float y : {0.0f, T_SIZE.y})
      for (float sz : {-0.5f, 0.5f}) {
        const auto p = _to_ui(base + glm::vec3(sx * T_SIZE.x, y, sz * T_SIZE.z));
        if (!p) continue;
        lo = glm::min(lo, *p);
        hi = glm::max(hi, *p);
        any = true;
      }
  return any ? eng::Rect2(lo, hi - lo) : eng::Rect2();
}

// Finds where a touch meets the smudge pane, as u from the left and v from the top. The ray is
// taken into the terrarium's own space, where the pane is a plane of constant z.
std::optional<glm::vec2> DeskScene::_pane_uv(glm::vec2 pos) const {
  if (!cam || !terr_root || cam->view_size.y <= 0.0f) return std::nullopt;
  const glm::vec2 vs = cam->view_size;
  const glm::vec2 px = pos * (vs.y / UI_HEIGHT);
  const eng::Camera c = cam->camera();
  const glm::mat4 to_tank = glm::inverse(terr_root->global_transform());
  const glm::vec3 o = glm::vec3(to_tank * glm::vec4(c.project_ray_origin(px, vs), 1.0f));
  // The direction has w = 0, so the terrarium's translation leaves it alone; the origin above has
  // w = 1 and is moved.
  const glm::vec3 d = glm::vec3(to_tank * glm::vec4(c.project_ray_normal(px, vs), 0.0f));
  // A ray almost parallel to the pane has no usable crossing and would divide by nearly zero.
  if (std::abs(d.z) < 0.001f) return std::nullopt;
  const float plane = T_SIZE.z / 2 + 0.002f;
  const float t = (plane - o.z) / d.z;
  // The plane lies behind the start of the ray.
  if (t <= 0.0f) return std::nullopt;
  const glm::vec3 hit = o + d * t;
  const eng::Rect2 pane = _pane_rect();
  const float u = (hit.x - pane.pos.x) / pane.size.x;
  // v grows downward while y grows upward: at the top edge it is 0, half the pane's height below
  // that 0.5.
  const float v = (pane.pos.y - hit.y) / pane.size.y;
  if (u < -PANE_SLACK || u > 1.0f + PANE_SLACK || v < -PANE_SLACK || v > 1.0f + PANE_SLACK)
    return std::nullopt;
  // Not clamped: the values may lie up to PANE_SLACK outside 0 to 1, as a wipe with a radius can
  // still reach the edge from there.
  return glm::vec2(u, v);
}

// ==== spray ====

void DeskScene::_spray(glm::vec2 pos, bool tap) {
  if (!_terr_screen_rect().contains(pos)) return;
  // A tap always sprays, and a drag only once the cool-down has run out. Drags arrive far more
  // often than that, and each spray of theirs also gives just half the amount.
  if (!tap && _spray_cool > 0.0f) return;
  _spray_cool = SPRAY_COOL;
  (void)gs().spray(_tid, tap ? GameState::SPRAY : GameState::SPRAY * 0.5);
  _play("drop", -14.0f, float(rng.randf_range(1.7, 2.1)));
  for (int i = 0; i < SPRAY_DROPS; ++i) {
    const glm::vec2 off(float(rng.randf_range(-40.0, 40.0)), float(rng.randf_range(-30.0, 30.0)));
    _drops.push_back(
        {pos + off, float(rng.randf_range(-0.1, 0.1)), float(rng.randf_range(4.0, 8.0))});
  }
  // Looked up after the spray, so the warning judges the humidity it left. The random chance keeps
  // the message from coming with every spray.
  const Terrarium* t = gs()._find_terrarium(_tid);
  if (t && t->humid > GameState::MOULD_AT && rng.randf() < WET_WARN_CHANCE)
    _toast(gs().text().t("too_wet_warn"));
  _refresh_info();
}

// ==== dish and heater ====

void DeskScene::_refill() {
  const Terrarium* t = gs()._find_terrarium(_tid);
  if (!t) return;
  if (t->water >= DISH_FULL_AT) {
    _toast(gs().text().t("dish_full"));
    return;
  }
  // A refused refill ends here without sound or message.
  if (!gs().refill_water(_tid)) return;
  _play("drop", -2.0f, 0.8f);
  // The water is filled even if no dish node is on screen; only the sparkle is left out.
  if (eng::Node3D* d = _dish.get())
    _sparkles.push_back({d->global_position() + glm::vec3(0.0f, 0.02f, 0.0f), 0.0f});
  _toast(gs().text().t("dish_filled"));
  _refresh_info();
}

void DeskScene::_cycle_heat() {
  const Terrarium* t = gs()._find_terrarium(_tid);
  if (!t) return;
  // Goes 0, 1, 2 and back to 0. Clamping first keeps a stored value outside that range usable: 7
  // counts as 2 and goes to 0.
  const int64_t h = (std::clamp<int64_t>(t->heat, 0, 2) + 1) % 3;
  if (!gs().set_heat(_tid, h)) return;
  // The click rises with the level: pitch 0.8 for off, then 1.0 and 1.2.
  _play("click", 0.0f, 0.8f + 0.2f * float(h));
  _toast(gs().text().t("heat_" + std::to_string(h)));
  _refresh_heat_btn();
}

void DeskScene::_refresh_heat_btn() {
  if (!heat_btn) return;
  const Terrarium* t = gs()._find_terrarium(_tid);
  const int64_t h = t ? std::clamp<int64_t>(t->heat, 0, 2) : 0;
  UI::set_tile_kind(heat_btn, h > 0 ? "on" : "glass");
  UI::set_tile_sub(heat_btn, gs().text().t("heat_lvl_" + std::to_string(h)));
}

// ==== sponge ====

void DeskScene::_wipe(glm::vec2 pos, float moved) {
  _wipe_pos = pos;
  if (!_terr_screen_rect().contains(pos)) return;

  // One dropping per stroke: the nearest shown one in order within reach.
  const int64_t n = gs().dropping_count(_tid);
  eng::MultiMeshInstance3D* drops = _droppings.get();
  if (drops && drops->multimesh && n > 0) {
    eng::MultiMesh& mm = *drops->multimesh;
    const glm::mat4 to_desk = drops->global_transform();
    for (int i = 0; i < int(n) && i < mm.instance_count(); ++i) {
      const glm::vec3 at = glm::vec3(to_desk * mm.instance_transform(i)[3]);
      const auto px = _to_ui(at);
      // Reach is measured on screen in interface units, so it does not depend on how far the
      // dropping is from the camera.
      if (!px || glm::length(*px - pos) >= DROPPING_PICK) continue;
      // The last shown one takes its place, and the lower count hides the last.
      const glm::mat4 mine = mm.instance_transform(i);
      mm.set_instance_transform(i, mm.instance_transform(int(n) - 1));
      // Swapping instead of overwriting keeps every scattered spot in use; this one shows again
      // when the count next grows.
      mm.set_instance_transform(int(n) - 1, mine);
      if (gs().remove_dropping(_tid))
        _sparkles.push_back({at + glm::vec3(0.0f, 0.01f, 0.0f), 0.0f});
      break;
    }
  }

  // A press arrives with moved = 0 and so stays silent; the sound needs real movement.
  _set_sponge_loop(moved > 0.5f);

  const Terrarium* t = gs()._find_terrarium(_tid);
  if (t && t->glass < 100.0) {
    if (const auto uv = _pane_uv(pos)) {
      // Faster strokes clean more: standing still gives 0.12, a move of 20 gives 0.36, and from
      // about 36 on it stays at 0.55.
      const double strength = std::clamp(0.12 + double(moved) * 0.012, 0.12, 0.55);
      const double gained = gs().wipe_glass_at(_tid, uv->x, uv->y, WIPE_RADIUS, strength);
      // A sparkle needs dirt that really came off. Its chance grows with the stroke, 20% for a
      // move of 10.
      if (gained > 0.0 && rng.randf() < double(moved) * 0.02) {
        const eng::Rect2 pane = _pane_rect();
        // The reverse of the mapping in _pane_uv, from u and v back to terrarium space, 0.002 in
        // front of the smudge pane.
        const glm::vec3 local(pane.pos.x + uv->x * pane.size.x, pane.pos.y - uv->y * pane.size.y,
                              T_SIZE.z / 2 + 0.004f);
        _sparkles.push_back(
            {glm::vec3(terr_root->global_transform() * glm::vec4(local, 1.0f)), 0.0f});
      }
    }
  }
  _update_dirt();
  _refresh_info();

  if (gs().cleanliness(_tid) >= SPOTLESS) {
    _toast(gs().text().t("sparkling"));
    _play("coin", 0.0f, 1.0f);
    // This also ends the current stroke: with the mode off, later drags of the same finger fall
    // through _view_touch without effect.
    set_clean_mode(false);
    if (gs().tutorial_active() && gs().tutorial_step() == "clean") {
      gs().set_tutorial_step("grow");
      // set_clean_mode already refreshed the tutorial, but before the step changed, so it is
      // refreshed again.
      _refresh_tutorial();
    }
  }
}

// ==== touches on the 3D view ====

void DeskScene::_touch(const eng::UiTouch& e) {
  if (!cam || (_modal && _modal->is_visible())) return;
  if (_mode == "edit") {
    _edit_touch(e);
    return;
  }
  _view_touch(e);
}

// The first match takes the touch: spray mode, clean mode, the dish, a bug, then empty space,
// which drops the focus. In both tool modes only the finger pressed last is followed.
void DeskScene::_view_touch(const eng::UiTouch& e) {
  if (_spray_mode) {
    if (e.is_press()) {
      _spray_index = e.finger;
      _spray(e.pos, true);
    } else if (e.is_release()) {
      _spray_index = -1;
    } else if (e.is_drag() && e.finger == _spray_index) {
      _spray(e.pos, false);
    }
    return;
  }
  if (_clean_mode) {
    if (e.is_press()) {
      _wipe_index = e.finger;
      _wipe(e.pos, 0.0f);
    } else if (e.is_release()) {
      _wipe_index = -1;
      _wipe_pos = {-999.0f, -999.0f};
      _set_sponge_loop(false);
    } else if (e.is_drag() && e.finger == _wipe_index) {
      _wipe(e.pos, glm::length(e.relative));
    }
    return;
  }
  if (!e.is_press()) return;
  if (eng::Node3D* d = _dish.get())
    if (const auto px = _to_ui(d->global_position()); px && glm::length(*px - e.pos) < DISH_PICK) {
      _refill();
      return;
    }
  const int64_t hit = _bug_at(e.pos);
  if (hit >= 0) {
    // Compared before _selected changes. With no focus, the first tap on a bug selects it, a
    // second focuses it and a third lets go. While one bug has the focus, a tap on another moves
    // the focus there at once.
    if (hit == _selected || _focus >= 0) set_focus(_focus == hit ? -1 : hit);
    _selected = hit;
    _refresh_info(true);
  } else if (_focus >= 0) {
    set_focus(-1);
  }
}

// The bug whose model appears nearest to the point, in interface units, or -1 if none is closer
// than radius. On equal distances the one spawned earlier wins.
int64_t DeskScene::_bug_at(glm::vec2 pos, float radius) const {
  int64_t best = -1;
  float best_d = radius;
  for (int64_t id : _bug_order) {
    Bug3D* b = bug(id);
    if (!b || !b->_model) continue;
    const auto px = _to_ui(b->_model->global_position());
    if (!px) continue;
    const float d = glm::length(*px - pos);
    if (d < best_d) {
      best_d = d;
      best = id;
    }
  }
  return best;
}

}  // namespace glim
