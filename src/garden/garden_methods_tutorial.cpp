// The garden's part of the first-play tutorial (walk to the ringed ladybug, press the net, time
// the swing, go to the desk) with its panel, gold rings and arrows, and the twinkling marks on
// rare and legendary creatures nearby. Members of the garden scene.
#include <algorithm>
#include <cmath>

#include "art/creature.h"
#include "engine/canvas/canvas.h"
#include "engine/canvas/draw_list.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/custom_draw.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/ui_root.h"
#include "garden/garden_methods.h"
#include "garden/garden_scene.h"
#include "interface/ui.h"
#include "state/bug_db.h"
#include "state/game_state.h"

namespace glim {

namespace {

// Leads a new player by a step name kept in the game state, and marks rare creatures nearby.
// _update_tutorial moves between "find" and "net" as the player nears the target,
// _refresh_tutorial fits the panel to the step, and _draw_tutorial rings or points at what comes
// next. A change of step must be followed by _refresh_tutorial, or the panel keeps its old text
// and place. The rare marks don't depend on the tutorial, but both kinds of mark hide while a
// popup is open and use the Methods node to find screen points.
constexpr float PANEL_W = 660.0f, PANEL_TOP = 112.0f, PANEL_ABOVE_BOTTOM = 400.0f;
constexpr float ON_SCREEN_INSET = 60.0f;
constexpr float SIDE_ARROW = 190.0f;

struct StepText {
  std::string_view step, key;
};

}  // namespace

void GardenScene::_start_tutorial() {
  // Set before the spawn, so the tutorial runs even if no ladybug appears; _tut_target then falls
  // back on the nearest creature.
  gs().set_tutorial_step("find");
  Bug3D* b = _spawn_bug("ladybug");
  if (!b) return;
  b->area_radius = 0.0f;
  b->area_center = TUT_BUG_AT;
  b->area_size = {TUT_AREA, TUT_AREA};
  b->set_position(b->clamp_point(TUT_BUG_AT));
  _tut_bug = b;
}

// Keeps the same creature until it is caught or gone, so the ring doesn't hop about as others come
// closer. Then the nearest uncaught one takes over and is remembered; the result is null when
// there is none.
Bug3D* GardenScene::_tut_target() {
  if (Bug3D* b = _tut_bug.get(); b && b->state != Bug3D::State::CAUGHT) return b;
  _tut_bug = nullptr;
  if (!player()) return nullptr;
  const glm::vec3 body = player()->global_position();
  Bug3D* best = nullptr;
  float best_d = 0.0f;
  for (Bug3D* b : bugs()) {
    if (b->state == Bug3D::State::CAUGHT) continue;
    const float d = _hdist(b->global_position(), body);
    if (!best || d < best_d) best = b, best_d = d;
  }
  _tut_bug = best;
  return best;
}

void GardenScene::_update_tutorial() {
  // Asked for ahead of the returns below, so the pulse keeps moving in the other steps and the
  // marks are wiped once the tutorial ends.
  if (tut_overlay) tut_overlay->queue_redraw();
  if (!gs().tutorial_active()) return;
  const std::string& step = gs().tutorial_step();
  // Only these two steps follow the distance; the others must not be overwritten from here.
  if (step != "find" && step != "net") return;
  Bug3D* b = _tut_target();
  const bool near = b && _hdist(b->global_position(), player()->global_position()) < CATCH_RANGE &&
                    nearest_bug() != nullptr;
  // This works both ways: if the creature wanders out of CATCH_RANGE, "net" falls back to "find".
  const std::string want = near ? "net" : "find";
  if (want == step) return;
  gs().set_tutorial_step(want);
  _refresh_tutorial();
}

void GardenScene::_build_tutorial_panel(eng::Control* parent) {
  if (!parent) return;
  const TextSource& tx = gs().text();
  auto panel = UI::glass_panel(32.0f, {0.05f, 0.07f, 0.06f, 0.55f}, 22.0f);
  // The panel and its containers ignore touches, so they don't block the garden under them; the
  // skip button still takes its own.
  panel->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* row = panel->add<eng::HBoxContainer>(16.0f);
  row->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* col = row->add<eng::VBoxContainer>(4.0f);
  col->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  col->set_mouse_filter(eng::MouseFilter::Ignore);
  col->add_child(
      UI::label(UI::upper(tx.t("tut_title")), 16.0f, UI::ACCENT, UI::Align::Left, true, true));
  tut_text = col->add_child(UI::label("", 22.0f, UI::WHITE, UI::Align::Left));
  tut_text->set_wrap(true);
  // Gives the wrapped text a width to break its lines at.
  tut_text->set_custom_minimum_size({440.0f, 0.0f});
  auto* skip = row->add_child(UI::button(tx.t("skip"), "glass", 18.0f, {0.0f, 52.0f}));
  skip->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  skip->pressed.connect(this, [this] {
    gs().finish_tutorial();
    _refresh_tutorial();
  });
  // Stored under a name so that _refresh_tutorial can find the button and hide it.
  panel->set_meta_control("skip", skip);
  tut_panel = parent->add_child(std::move(panel));
  tut_panel->set_anchors_preset(eng::LayoutPreset::CenterTop);
  tut_panel->set_visible(false);
}

void GardenScene::_refresh_tutorial() {
  if (!tut_panel) return;
  // An empty step stands for no tutorial and hides the panel.
  const std::string step = gs().tutorial_active() ? gs().tutorial_step() : "";
  tut_panel->set_visible(!step.empty());
  if (step.empty()) return;
  const StepText texts[] = {{"find", "tut_find"}, {"net", "tut_net"}, {"catch", "tut_catch"}};
  // The text for any step not in the table, such as "desk", depending on whether setup is done.
  std::string key = gs().setup_done() ? "tut_desk" : "tut_home";
  for (const StepText& s : texts)
    if (s.step == step) key = std::string(s.key);
  if (tut_text) tut_text->set_text(gs().text().t(key));
  if (eng::Control* skip = tut_panel->meta_control("skip")) skip->set_visible(step != "catch");
  // Centred, PANEL_W wide; under the top bar, or above the catch panel while catching.
  tut_panel->set_offset(eng::SIDE_LEFT, -PANEL_W / 2.0f);
  tut_panel->set_offset(eng::SIDE_RIGHT, PANEL_W / 2.0f);
  // One panel serves every step, so both branches set both anchors and both offsets; a value left
  // out would linger from the step before.
  if (step == "catch") {
    tut_panel->set_anchor(eng::SIDE_TOP, 1.0f);
    tut_panel->set_anchor(eng::SIDE_BOTTOM, 1.0f);
    tut_panel->set_offset(eng::SIDE_TOP, -PANEL_ABOVE_BOTTOM);
    tut_panel->set_offset(eng::SIDE_BOTTOM, -PANEL_ABOVE_BOTTOM);
  } else {
    tut_panel->set_anchor(eng::SIDE_TOP, 0.0f);
    tut_panel->set_anchor(eng::SIDE_BOTTOM, 0.0f);
    tut_panel->set_offset(eng::SIDE_TOP, PANEL_TOP);
    tut_panel->set_offset(eng::SIDE_BOTTOM, PANEL_TOP);
  }
}

// Counts the scene's own popups and those in the methods' popup host, where the dip game opens.
bool GardenScene::_popup_open() {
  return popup_open() || (methods && methods->popup_shown());
}

// ==== marks ====

void GardenScene::_arrow(eng::DrawList& dl, glm::vec2 tip, glm::vec2 dir, glm::vec4 color) {
  // dir must have length 1, or the arrow's size changes with it. A tip at {100, 200} pointing down
  // puts the base of the head at y 156 and the end of the shaft at y 116. The seven points follow
  // the outline in order, as a polygon needs.
  const glm::vec2 n{-dir.y, dir.x};
  const glm::vec2 base = tip - 44.0f * dir;
  const glm::vec2 shaft = base - 40.0f * dir;
  std::array<glm::vec2, 7> pts{tip,
                               base + 30.0f * n,
                               base + 11.0f * n,
                               shaft + 11.0f * n,
                               shaft - 11.0f * n,
                               base - 11.0f * n,
                               base - 30.0f * n};
  std::array<glm::vec2, 7> shadow = pts;
  for (glm::vec2& p : shadow) p.y += 3.0f;
  dl.draw_polygon(shadow, {0.0f, 0.0f, 0.0f, 0.3f});
  dl.draw_polygon(pts, color);
}

void GardenScene::_ring_around(eng::DrawList& dl, eng::Control* button, float pulse,
                               glm::vec4 color) {
  if (!button || !button->is_visible_in_tree()) return;
  const eng::Rect2 r = button->global_rect();
  // Half the longer side plus a margin: a 100 by 60 button gets a radius from 64 to 72 as it
  // pulses.
  const float radius = std::max(r.size.x, r.size.y) / 2.0f + 14.0f + 8.0f * pulse;
  dl.draw_arc(r.pos + r.size / 2.0f, radius, 0.0f, 6.2831853f, 48, UI::at_alpha(color, 0.95f),
              5.0f);
}

void GardenScene::_draw_tutorial(eng::DrawList& dl) {
  if (!gs().tutorial_active() || _popup_open() || !cam()) return;
  const std::string& step = gs().tutorial_step();
  // 6283185 ms times 0.006 is 6000 full turns of the sine, so the pulse doesn't jump when the time
  // wraps.
  const double t_ms = double(gs().clock().monotonic_ms() % 6283185);  // the pulse's period
  const float pulse = 0.5f + 0.5f * float(std::sin(0.006 * t_ms));
  if (step == "find" || step == "net") {
    Bug3D* b = _tut_target();
    if (!b) return;
    const glm::vec3 p = _bug_point(*b);
    const glm::vec2 view = cam()->view_size;
    // Turns the camera's view size into interface units, the measure _screen answers in; a view
    // with no height keeps a scale of 1.
    const float units = view.y > 0.0f ? eng::Canvas::UNITS_HIGH / view.y : 1.0f;
    const glm::vec2 screen = view * units;
    glm::vec2 sp;
    // sp is read only after _screen has succeeded, since it holds no point otherwise. A target
    // behind the camera or within 60 units of an edge gets the side arrow instead.
    const bool seen = methods && methods->_screen(p, sp) && sp.x > ON_SCREEN_INSET &&
                      sp.y > ON_SCREEN_INSET && sp.x < screen.x - ON_SCREEN_INSET &&
                      sp.y < screen.y - ON_SCREEN_INSET;
    if (seen) {
      dl.draw_arc(sp, 64.0f + 10.0f * pulse, 0.0f, 6.2831853f, 48, UI::at_alpha(TUT_GOLD, 0.9f),
                  5.0f);
      // The outer ring fades as it widens, from 0.35 down to nothing at full pulse.
      dl.draw_arc(sp, 84.0f + 14.0f * pulse, 0.0f, 6.2831853f, 48,
                  UI::at_alpha(TUT_GOLD, 0.35f * (1.0f - pulse)), 3.0f);
      if (step == "find")
        _arrow(dl, sp + glm::vec2(0.0f, -150.0f - 14.0f * pulse), {0.0f, 1.0f}, TUT_GOLD);
    } else {
      const glm::vec2 to{b->global_position().x - walker.pos.x,
                         b->global_position().z - walker.pos.y};
      // The player's right on the ground, as x and z: {1, 0} at yaw 0. A creature 3 m along +x
      // then gives a dot product of 3 and the arrow points right; one straight ahead or behind
      // gives 0 and points left.
      const glm::vec2 right{std::cos(walker.yaw), -std::sin(walker.yaw)};
      const bool go_right = glm::dot(right, to) > 0.0f;
      const float x = go_right ? screen.x - SIDE_ARROW + 16.0f * pulse : SIDE_ARROW - 16.0f * pulse;
      _arrow(dl, {x, screen.y / 2.0f}, {go_right ? 1.0f : -1.0f, 0.0f}, TUT_GOLD);
    }
    if (step == "net") _ring_around(dl, net_btn, pulse, TUT_GOLD);
  } else if (step == "desk") {
    _ring_around(dl, desk_btn, pulse, TUT_GOLD);
  }
}

std::vector<Bug3D*> GardenScene::_rare_to_mark() const {
  std::vector<Bug3D*> out;
  if (!cam() || !player()) return out;
  const glm::vec3 body = player()->global_position();
  for (Bug3D* b : bugs()) {
    if (b->state == Bug3D::State::CAUGHT || GardenRares::is_hidden(*b)) continue;
    if (BugDB::info(b->type).rarity == Rarity::common) continue;
    // The same lifted point that _draw_rare projects; change both together, or the test for being
    // behind the camera no longer fits the mark.
    const glm::vec3 p = _bug_point(*b) + glm::vec3(0.0f, 0.12f, 0.0f);
    if (_hdist(p, body) <= RARE_RANGE && !cam()->is_position_behind(p)) out.push_back(b);
  }
  return out;
}

void GardenScene::_draw_rare(eng::DrawList& dl) {
  if (_popup_open() || !methods) return;
  // Wrapping at PI is seamless because the twinkle runs at 4 * t: it has gone through exactly two
  // full waves by then. Another factor must stay an even whole number.
  const float t = float(std::fmod(double(gs().clock().monotonic_ms()) / 1000.0, 3.14159265358979));
  for (Bug3D* b : _rare_to_mark()) {
    const Rarity r = BugDB::info(b->type).rarity;
    glm::vec2 sp;
    if (!methods->_screen(_bug_point(*b) + glm::vec3(0.0f, 0.12f, 0.0f), sp)) continue;
    // The creature's x shifts the phase, so neighbours don't twinkle in step.
    const float k = 0.5f + 0.5f * std::sin(4.0f * t + 3.0f * b->position().x);
    // Half-width of the mark: 6.3 to 10.8 units for a legendary creature, 4.2 to 7.2 for the
    // others.
    const float s = (r == Rarity::legendary ? 9.0f : 6.0f) * (0.7f + 0.5f * k);
    const glm::vec4 c =
        UI::at_alpha(r == Rarity::legendary ? RARE_GOLD : RARE_BLUE, 0.5f + 0.5f * k);
    dl.draw_line(sp - glm::vec2(s, 0.0f), sp + glm::vec2(s, 0.0f), c, 2.5f);
    dl.draw_line(sp - glm::vec2(0.0f, 1.4f * s), sp + glm::vec2(0.0f, 1.4f * s), c, 2.5f);
    dl.draw_disc(sp, 2.5f, {1.0f, 1.0f, 1.0f, 0.9f});
  }
}

}  // namespace glim
