// The desk's drawing over the 3D view, redrawn every frame: the selected creature's brackets,
// the edit markers, hearts, spray drops, sparkles and hunger markers, and in view mode with no
// shop or cultures screen open the ring where a dragged food lands and the sponge under the
// wiping finger. The tutorial's gold ring around the control to use next is drawn over the
// panels, since the controls it rings sit in them.
#include <algorithm>
#include <cmath>

#include "desk/desk_scene.h"
#include "engine/canvas/draw_list.h"
#include "engine/canvas/style_box.h"
#include "engine/ui/control.h"
#include "interface/ui.h"
#include "state/bug_db.h"
#include "state/game_state.h"

namespace glim {

namespace {

constexpr float PI = 3.14159265358979f;
constexpr int64_t PULSE_PERIOD_MS = 6283185;  // a whole number of turns of both pulses

constexpr glm::vec4 WHITE_90{1.0f, 1.0f, 1.0f, 0.9f};
constexpr glm::vec4 HEART{1.0f, 0.45f, 0.55f, 1.0f};
constexpr float HEART_SIZE = 11.0f, HEART_RISE = 50.0f;
constexpr glm::vec4 DROP_SHADE{0.1f, 0.2f, 0.25f, 0.35f};
constexpr glm::vec4 DROP_FACE{0.8f, 0.92f, 1.0f, 0.75f};
constexpr float DROP_SINK = 6.0f;
constexpr float SPARKLE_ARM = 14.0f;
constexpr float HUNGRY_BELOW = 30.0f, HUNGER_LIFT = 42.0f;
constexpr glm::vec4 HUNGER_DOT{1.0f, 0.75f, 0.45f, 1.0f};
constexpr glm::vec2 SPONGE_SIZE{80.0f, 56.0f};
constexpr glm::vec4 SPONGE{1.0f, 0.86f, 0.35f, 0.9f};
constexpr glm::vec4 SPONGE_EDGE{0.36f, 0.55f, 0.2f, 1.0f};
constexpr glm::vec4 SPONGE_PORE{0.75f, 0.6f, 0.2f, 0.8f};
constexpr glm::vec2 PORES[] = {{-20.0f, -10.0f}, {6.0f, -14.0f}, {20.0f, 2.0f}, {-6.0f, 4.0f}};

// The pulses' clock: milliseconds of the run, wrapped where both pulses repeat.
double pulse_ms(const GameState& gs) {
  return double(gs.clock().monotonic_ms() % PULSE_PERIOD_MS);
}

void marker_dot(eng::DrawList& dl, glm::vec2 c) {
  dl.draw_disc(c, 7.0f, {0.0f, 0.0f, 0.0f, 0.3f});
  dl.draw_disc(c, 5.0f, {1.0f, 1.0f, 1.0f, 0.85f});
}

// A rounded outline without fill around r grown by `grow` on every side.
void outline(eng::DrawList& dl, const eng::Rect2& r, float grow, float width, float radius,
             glm::vec4 col) {
  eng::StyleBox box;
  box.draw_center = false;
  box.set_border(width, col);
  box.set_radius(radius);
  dl.draw_style_box(box, r.grown(grow, grow, grow, grow));
}

// The target of a ring: a widget of the current build that shows.
const eng::Control* shown(const eng::Control* c) {
  return c && c->is_visible_in_tree() ? c : nullptr;
}

}  // namespace

void DeskScene::_ring(eng::DrawList& dl, const eng::Rect2& r, glm::vec4 col, float k) {
  outline(dl, r, 8.0f + 6.0f * k, 5.0f, 22.0f, col);
}

void DeskScene::_brackets(eng::DrawList& dl, glm::vec2 p, float r, glm::vec4 col) {
  constexpr float LENGTH = 0.7f;
  for (int i = 0; i < 4; ++i) {
    const float from = float(i) * PI / 2.0f + PI / 4.0f - LENGTH / 2.0f;
    dl.draw_arc(p, r, from, from + LENGTH, 11, col, 3.0f, true);  // 12 points
  }
}

void DeskScene::_heart(eng::DrawList& dl, glm::vec2 p, float s, glm::vec4 col) {
  dl.draw_disc(p + glm::vec2(-0.5f * s, 0.0f), 0.55f * s, col);
  dl.draw_disc(p + glm::vec2(0.5f * s, 0.0f), 0.55f * s, col);
  const glm::vec2 tri[3] = {p + glm::vec2(-1.02f * s, 0.15f * s),
                            p + glm::vec2(1.02f * s, 0.15f * s), p + glm::vec2(0.0f, 1.2f * s)};
  dl.draw_polygon(tri, col);
}

void DeskScene::_draw_overlay(eng::DrawList& dl) {
  if (!cam || cam->view_size.y <= 0.0f) return;
  const double t = pulse_ms(gs());
  const float p = 3.0f * float(std::sin(0.004 * t));
  const float k = 0.5f + 0.5f * float(std::sin(0.006 * t));
  const bool view = _mode == "view";

  // The selected creature.
  if (view)
    if (Bug3D* b = bug(_selected); b && b->_model)
      if (const auto at = _to_ui(b->_model->global_position()))
        _brackets(dl, *at, 40.0f + p, WHITE_90);

  // What edit mode can pick: the desk's props with the terrarium, or the terrarium's decor.
  if (!view && _edit_tab == "desk") {
    for (const auto& [uid, node] : _props) {
      if (!node) continue;
      const GroundPoint c = _prop_centre(uid);
      const auto at = _to_ui({c.x, PROP_MARK_H, c.y});
      if (!at) continue;
      if (uid == _sel_prop)
        _brackets(dl, *at, 54.0f + p, EDIT_GREEN);
      else
        marker_dot(dl, *at);
    }
  } else if (!view) {
    for (const auto& [uid, node] : _decor_nodes) {
      const auto at = _decor_screen_pos(node.get());
      if (!at) continue;
      if (uid == _sel_decor)
        _brackets(dl, *at, 54.0f + p, EDIT_GREEN);
      else
        marker_dot(dl, *at);
    }
  }

  for (const DeskMark& h : _hearts) {
    if (h.t < 0.0f) continue;
    if (const auto at = _to_ui(h.pos))
      _heart(dl, *at - glm::vec2(0.0f, HEART_RISE * h.t), HEART_SIZE,
             UI::at_alpha(HEART, 1.0f - h.t / HEART_LIFE));
  }

  for (const DropMark& d : _drops) {
    if (d.t < 0.0f) continue;
    const float a = std::clamp(1.0f - d.t / DROP_LIFE, 0.0f, 1.0f);
    const glm::vec2 at = d.pos + glm::vec2(0.0f, DROP_SINK * d.t);
    dl.draw_disc(at + glm::vec2(0.0f, 1.5f), d.r, UI::at_alpha(DROP_SHADE, DROP_SHADE.a * a));
    dl.draw_disc(at, d.r, UI::at_alpha(DROP_FACE, DROP_FACE.a * a));
    dl.draw_disc(at - 0.3f * glm::vec2(d.r), 0.35f * d.r, {1.0f, 1.0f, 1.0f, 0.95f * a});
  }

  for (const DeskMark& s : _sparkles) {
    if (s.t < 0.0f) continue;
    const auto at = _to_ui(s.pos);
    if (!at) continue;
    const float arm = SPARKLE_ARM * std::sin(PI * s.t);
    dl.draw_line(*at - glm::vec2(arm, 0.0f), *at + glm::vec2(arm, 0.0f), WHITE_90, 3.0f);
    dl.draw_line(*at - glm::vec2(0.0f, arm), *at + glm::vec2(0.0f, arm), WHITE_90, 3.0f);
  }

  if (view)
    for (int64_t id : _bug_order) {
      Bug3D* b = bug(id);
      const Bug* rec = gs()._find_bug(id);
      if (!b || !b->_model || !rec || rec->hunger >= HUNGRY_BELOW || BugDB::dormant(rec->stage))
        continue;
      if (const auto at = _to_ui(b->_model->global_position())) {
        const glm::vec2 c = *at - glm::vec2(0.0f, HUNGER_LIFT);
        dl.draw_disc(c, 13.0f, {0.0f, 0.0f, 0.0f, 0.35f});
        dl.draw_disc(c, 9.0f, HUNGER_DOT);
      }
    }

  if (!view || (_modal && _modal->is_visible())) return;

  // Where a dragged food lands.
  if (!_drag_food.empty())
    if (const std::optional<glm::vec3> land = _food_target(_drag_pos))
      if (const auto at =
              _to_ui(terr_root->global_position() + glm::vec3(land->x, _soil_top(), land->z)))
        dl.draw_arc(*at, 26.0f + 4.0f * k, 0.0f, 2.0f * PI, 32, UI::at_alpha(UI::LEAF, 0.95f),
                    4.0f);

  // The sponge under the wiping finger.
  if (_clean_mode && _wipe_index >= 0) {
    eng::StyleBox sponge;
    sponge.set_bg(SPONGE);
    sponge.set_radius(14.0f);
    sponge.border = eng::Sides(0.0f, 0.0f, 0.0f, 10.0f);
    sponge.border_color = SPONGE_EDGE;
    dl.draw_style_box(sponge, eng::Rect2(_wipe_pos - SPONGE_SIZE / 2.0f, SPONGE_SIZE));
    for (glm::vec2 off : PORES) dl.draw_disc(_wipe_pos + off, 4.0f, SPONGE_PORE);
  }
}

void DeskScene::_draw_tut_ring(eng::DrawList& dl) {
  if (_mode != "view" || (_modal && _modal->is_visible())) return;
  const float k = 0.5f + 0.5f * float(std::sin(0.006 * pulse_ms(gs())));
  const std::string step = _tut_step();
  if (step == "catch") {
    if (const eng::Control* c = shown(garden_btn)) _ring(dl, c->global_rect(), TUT_GOLD, k);
  } else if (step == "feed" && _drag_food.empty()) {
    if (const eng::Control* c = shown(food_tray))
      outline(dl, c->global_rect(), 8.0f + 6.0f * k, 5.0f, 24.0f, TUT_GOLD);
  } else if (step == "grow") {
    const auto it = stats.find("growth");
    if (const eng::Control* c = shown(it == stats.end() ? nullptr : it->second))
      outline(dl, c->global_rect(), 8.0f + 4.0f * k, 4.0f, 18.0f, TUT_GOLD);
  } else if (step == "clean" && !_clean_mode) {
    if (const eng::Control* c = shown(sponge_btn)) _ring(dl, c->global_rect(), TUT_GOLD, k);
  }
}

}  // namespace glim
