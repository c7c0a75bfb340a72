// The dip net: its button, the draw of what lives in the pond, the result, and DipGame itself.
#include "garden/garden_methods_dip.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/canvas/draw_list.h"
#include "engine/core/log.h"
#include "engine/scene/node3d.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "garden/garden_methods.h"
#include "garden/garden_scene.h"
#include "interface/ui.h"
#include "services/audio.h"
#include "services/loc.h"
#include "state/bug_db.h"
#include "state/game_state.h"

namespace glim {

namespace {

// Draws a pond creature first, plays a game for it, then gives, releases or refuses it. open_dip
// settles the find and hands it to a DipGame, whose step moves the shadow, scores the hold and
// ends through finish; the signal leads to _dip_result with that same find. In the game the
// shadow, its goal and the leaves are measured from the pond's centre _c, while the net ring is in
// the control's own units, so the two meet only after _c is subtracted or added.
constexpr float TAU = 6.28318530717959f;
constexpr float PI = 3.14159265358979f;

// With y pointing down the screen a positive angle turns clockwise: {1, 0} turned by PI / 2
// becomes {0, 1}, which points down.
glm::vec2 turned(glm::vec2 v, float a) {
  const float c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// A 20-point ellipse with half-axes across and along, turned by rot.
void ellipse(eng::DrawList& dl, glm::vec2 c, float across, float along, float rot,
             glm::vec4 color) {
  std::array<glm::vec2, 20> pts{};
  for (size_t i = 0; i < pts.size(); ++i) {
    const float a = TAU * float(i) / float(pts.size());
    pts[i] = c + turned({across * std::cos(a), along * std::sin(a)}, rot);
  }
  dl.draw_polygon(pts, color);
}

}  // namespace

// ==== the Methods node's dip net ====

void Methods::build_ui(eng::Control* safe) {
  REFUSE_IF(!safe, , "[garden] no safe area for the dip button");
  auto act = UI::action("net", _gs().text().t("dip"), "glass");
  eng::Control* a = safe->add_child(std::move(act));
  // The bottom row, left of the desk button (which stands in the bottom-right corner).
  a->set_anchors_preset(eng::LayoutPreset::BottomRight);
  // Measured from the bottom-right corner, this gives a box 120 wide and 130 high whose right edge
  // stays 180 units clear of the screen's edge.
  a->set_offsets(-300.0f, -150.0f, -180.0f, -20.0f);
  a->set_visible(false);
  if (auto* b = dynamic_cast<eng::Button*>(a->meta_control("button")))
    b->pressed.connect(this, [this] { open_dip(); });
  dip_btn = a;
}

// Works on the ground plane (x and z) and tests the yard pond first, so that one counts even
// without a world. A world pond of radius 2 m counts up to 3.3 m from its centre.
bool Methods::near_water() const {
  if (!g->player()) return false;
  const glm::vec3 body = g->player()->global_position();
  const glm::vec2 p{body.x, body.z};
  if (glm::length(p - Backyard::POND) < Backyard::POND_R + NEAR_WATER) return true;
  if (!g->world) return false;
  for (const WaterCircle& w : g->world->waters())
    if (glm::length(p - w.c) < w.r + NEAR_WATER) return true;
  return false;
}

void Methods::open_dip() {
  // One game at a time: _dip is cleared when the game finishes, which lets the button open the
  // next one.
  if (_dip.get()) return;
  if (_gs().item_count("dip_net") < 1) {
    _say("dip_need", 2.2f);
    g->_open_lures();
    return;
  }
  // The find is settled before play. An empty type still opens a full game, with a sunken leaf for
  // a shadow, and ends in "dip_nothing".
  const std::string type = _rng->randf() < DIP_EMPTY ? "" : BugDB::pick_from(BugDB::DIP, *_rng);
  eng::Control* host = popup_host();
  // The game draws from its own generator because step uses a number of draws that depends on the
  // frames played; sharing _rng would let that shift the garden's later finds.
  auto game = std::make_unique<DipGame>(_rng->next_u32());
  game->target_type = type;
  game->text = &_gs().text();
  game->fast = !type.empty() && BugDB::info(type).rarity != Rarity::common ? DIP_FAST : 1.0f;
  DipGame* d = game.get();
  // The find is captured by value, so the result doesn't depend on target_type, which may be set
  // again later. queue_free is needed rather than a direct delete: the signal is sent from inside
  // the game's own step, which still calls queue_redraw afterwards.
  d->finished.connect(this, [this, type, w = eng::Weak<DipGame>(d)](bool ok) {
    if (DipGame* gm = w.get()) gm->queue_free();
    _dip = nullptr;
    _dip_result(type, ok);
  });
  if (host) {
    host->add_child(std::move(game));
    d->set_anchors_preset(eng::LayoutPreset::FullRect);
  } else {
    add_child(std::move(game));  // no interface: the game still runs and can be finished
  }
  _dip = d;
  if (Audio* a = Audio::instance_or_null()) a->play("splash", -4.0f);
}

void Methods::_dip_result(const std::string& type, bool ok) {
  _gs().track("dip", {{"found", type}, {"ok", ok}});
  if (!ok || type.empty()) {
    // Here either the game was lost or the water was empty. Only a lost game with a real creature
    // says "dip_missed"; losing over an empty pond still says "dip_nothing".
    _say(ok || type.empty() ? "dip_nothing" : "dip_missed", 1.8f);
    return;
  }
  // Asked only after the game is won, so a full or missing home never stops the play itself. An
  // answer other than the two below goes on to _give, so a new kind of refusal needs its own
  // branch.
  const std::string problem = _gs().keep_problem(type);
  if (problem == "full") {
    _keep_refused(type, problem, 2.2f);
    return;
  }
  if (problem == "no_home") {
    const TextSource& tx = _gs().text();
    const Stage stage = BugDB::dip_stage(type);
    const std::string name =
        stage == Stage::adult ? tx.t(type) : tx.t(BugDB::stage_key(type, stage, &tx));
    const std::string home = tx.lower(tx.t("kind_" + BugDB::home(type)));
    g->_toast(Loc::format(tx.t("dip_released"), {tx.lower(name), home}), 2.8f);
    return;
  }
  g->_give(type, "dip", BugDB::dip_stage(type));
}

// ==== the game ====

DipGame::DipGame(uint64_t seed) : _rng(seed) {
  set_mouse_filter(eng::MouseFilter::Stop);
}

// The distance is drawn evenly, not the area, so points gather near the middle: with 0 to 168,
// half of them land within 84 of the centre, a quarter of the disc.
glm::vec2 DipGame::_random_in(float r_min, float r_max) {
  const float a = float(_rng.randf()) * TAU;
  const float d = float(_rng.randf_range(r_min, r_max));
  return {std::cos(a) * d, std::sin(a) * d};
}

void DipGame::on_enter_tree() {
  eng::Control::on_enter_tree();
  // Entering the tree a second time must not add another title, hint and quit button or scatter
  // the leaves again.
  if (_built) return;
  _built = true;
  _build();
  set_ui_processing(true);
}

void DipGame::_build() {
  static const glm::vec4 LEAF_COLS[3] = {
      {0.45f, 0.55f, 0.2f, 1.0f}, {0.55f, 0.4f, 0.18f, 1.0f}, {0.35f, 0.45f, 0.15f, 1.0f}};
  for (int i = 0; i < LEAVES; ++i) {
    Leaf& l = _leaves[size_t(i)];
    l.pos = _random_in(30.0f, 0.85f * R);
    l.drift = {float(_rng.randf_range(-8.0, 8.0)), float(_rng.randf_range(-8.0, 8.0))};
    l.angle = float(_rng.randf()) * TAU;
    l.size = float(_rng.randf_range(10.0, 18.0));
    l.color = LEAF_COLS[i % 3];
  }
  // The furthest corner of this square is about 156 from the centre, inside the 192 that step
  // allows. The goal starts on the shadow itself, so the first step picks a real one.
  _pos = {float(_rng.randf_range(-110.0, 110.0)), float(_rng.randf_range(-110.0, 110.0))};
  _vel = {0.0f, 0.0f};
  _goal = _pos;

  auto t = [this](const char* key) { return text ? text->t(key) : std::string(key); };
  eng::Label* title =
      add_child(UI::label(t("dip_title"), 30.0f, UI::WHITE, UI::Align::Center, true, true));
  title->set_anchors_preset(eng::LayoutPreset::TopWide);
  title->set_offsets(0.0f, 22.0f, 0.0f, 62.0f);
  _hint = add_child(UI::label(t("dip_hint"), 19.0f, UI::SOFT));
  _hint->set_anchors_preset(eng::LayoutPreset::TopWide);
  _hint->set_offsets(0.0f, 64.0f, 0.0f, 94.0f);
  eng::Button* quit = add_child(UI::button(t("dip_quit"), "glass", 20.0f, {0.0f, 64.0f}));
  quit->set_anchors_preset(eng::LayoutPreset::BottomRight);
  quit->set_offsets(-240.0f, -96.0f, -32.0f, -32.0f);
  quit->pressed.connect(this, [this] { finish(false); });
}

void DipGame::feel(const eng::UiTouch& ev) {
  if (ev.is_press() || ev.is_release()) {
    _ring_on = ev.is_press();
    // _prev moves along with a press, so the jump from where the finger last lifted isn't read as
    // a quick sweep. A drag leaves _prev alone, for step to measure.
    _ring = _prev = ev.pos;
  } else if (ev.is_drag()) {
    _ring = ev.pos;
  }
}

void DipGame::finish(bool ok) {
  // The quit button can still be pressed between the end and the removal of the game; this keeps
  // `finished` to a single send.
  if (_done) return;
  _done = true;
  finished.emit(ok);
}

void DipGame::step(double dt) {
  if (_done) return;
  const float fdt = float(dt);
  _t += dt;
  _c = size() / 2.0f + glm::vec2(0.0f, 24.0f);
  // A new goal now and then, or once it is reached.
  if (glm::length(_goal - _pos) < 18.0f || _rng.randf() < 0.35 * dt)
    _goal = _random_in(0.0f, 0.7f * R);
  _dart -= dt;
  const float speed = (_dart > 0.0 ? DART_SPEED : CRUISE) * fast;
  const glm::vec2 to = _goal - _pos;
  const glm::vec2 dir = glm::length(to) > 1e-4f ? glm::normalize(to) : glm::vec2(0.0f);
  // Speed closes on the wanted one by 3 * dt of the gap, 5% a frame at 60 frames a second. The cap
  // at 1 stops a frame longer than a third of a second from overshooting.
  _vel += (dir * speed - _vel) * std::min(1.0f, 3.0f * fdt);
  _pos += _vel * fdt;
  if (glm::length(_pos) > 0.8f * R) _pos = glm::normalize(_pos) * (0.8f * R);

  // Speed comes from the whole movement since the last step: 20 units in 1/60 s is 1200 per
  // second, enough to scare. The floor on dt avoids dividing by zero.
  const float finger_speed = glm::length(_ring - _prev) / std::max(fdt, 0.0001f);
  _prev = _ring;
  const glm::vec2 rel = _ring - _c;
  const float d = glm::length(rel - _pos);
  // Only a living shadow is scared, and not again while it still darts, so constant shaking can't
  // keep renewing the same dart.
  if (!target_type.empty() && _ring_on && d < SCARE_NEAR && finger_speed > SCARE_SPEED &&
      _dart <= 0.0) {
    const glm::vec2 away = d > 1e-4f ? (_pos - rel) / d : glm::vec2(0.0f, -1.0f);
    glm::vec2 goal = _pos + away * SCARE_JUMP;
    // Held to 180, inside the 192 limit on the shadow, so the goal can be reached. A shadow 100
    // right of the centre, chased from its left, aims for 320 and is cut back to 180.
    if (glm::length(goal) > 0.75f * R) goal = glm::normalize(goal) * (0.75f * R);
    _goal = goal;
    _dart = DART;
    if (_hint) {
      _hint->set_text(text ? text->t("dip_slow") : "dip_slow");
    }
  }
  // The ring must be within about 41 units of the shadow's centre. Slipping off or lifting the
  // finger drains the hold instead of clearing it: half a second held lasts about 0.83 s.
  if (_ring_on && d < 0.7f * RING)
    _hold += dt;
  else
    _hold = std::max(0.0, _hold - DRAIN * dt);

  for (Leaf& l : _leaves) {
    l.pos += l.drift * fdt;
    l.angle += 0.1f * fdt;
    if (glm::length(l.pos) > 0.9f * R) l.drift = -l.drift;
  }
  // The hold is tested before the clock, so one completed on the very last frame still wins.
  if (_hold >= HOLD)
    finish(true);
  else if (_t >= TIME)
    finish(false);
  queue_redraw();
}

void DipGame::_draw_shadow(eng::DrawList& dl) const {
  const glm::vec2 p = _c + _pos;
  const float t = float(_t);
  // Shapes are built with their front towards -y, hence the quarter turn: swimming right gives PI
  // / 2, which turns {0, -1} into {1, 0}. Near rest the direction means nothing, so the shape
  // stands upright.
  const float rot = glm::length(_vel) > 1.0f ? std::atan2(_vel.y, _vel.x) + PI / 2.0f : 0.0f;
  const glm::vec4 shade{0.03f, 0.05f, 0.02f, 0.75f};
  auto at = [&](glm::vec2 off) { return p + turned(off, rot); };
  if (target_type == "diving_beetle") {
    ellipse(dl, p, 16.0f, 24.0f, rot, shade);
    for (float s : {-1.0f, 1.0f})
      dl.draw_line(at({10.0f * s, 6.0f}), at({26.0f * s, 10.0f + 5.0f * std::sin(14.0f * t)}),
                   shade, 4.0f);
  } else if (target_type == "dragonfly") {
    ellipse(dl, p, 9.0f, 26.0f, rot, shade);
    for (int k = 0; k < 3; ++k)
      for (float s : {-1.0f, 1.0f})
        dl.draw_line(
            at({6.0f * s, -8.0f + 8.0f * float(k)}),
            at({18.0f * s, -12.0f + 10.0f * float(k) + 3.0f * std::sin(9.0f * t + float(k))}),
            shade, 2.0f);
  } else if (target_type == "snail") {
    dl.draw_disc(p, 15.0f, shade);
    ellipse(dl, at({0.0f, -12.0f}), 6.0f, 14.0f, rot, shade);
  } else if (target_type.empty()) {
    ellipse(dl, p, 12.0f, 24.0f, rot + 0.6f, {0.1f, 0.12f, 0.05f, 0.55f});
  } else {
    // Types without a shape of their own get a plain oval.
    ellipse(dl, p, 14.0f, 22.0f, rot, shade);
  }
}

void DipGame::_draw(eng::DrawList& dl) {
  const glm::vec2 sz = size();
  // A draw can come before the first step, or with stepping off, when _c is still unset.
  if (_c == glm::vec2(0.0f)) _c = sz / 2.0f + glm::vec2(0.0f, 24.0f);
  const float t = float(_t);
  dl.draw_rect({{0.0f, 0.0f}, sz}, {0.02f, 0.03f, 0.02f, 0.8f});
  dl.draw_disc(_c, R + 22.0f, {0.33f, 0.25f, 0.15f, 1.0f});
  dl.draw_disc(_c, R + 8.0f, {0.22f, 0.17f, 0.1f, 1.0f});
  const glm::vec4 deep{0.14f, 0.2f, 0.1f, 1.0f}, shallow{0.3f, 0.38f, 0.2f, 1.0f};
  // Largest disc first, since each one covers the middle of the last; the other order would leave
  // only the dark one visible.
  for (int i = 0; i <= 9; ++i) {
    const float k = float(i) / 9.0f;
    dl.draw_disc(_c, R * (1.0f - 0.85f * k), glm::mix(deep, shallow, k));
  }
  for (int i = 0; i < 4; ++i) {
    // Four glints 120 apart fill the 480 of the pond's width exactly, so one that wraps from
    // bottom to top keeps the spacing even.
    const float y = std::fmod(14.0f * t + 120.0f * float(i), 2.0f * R) - R;
    const float w = 0.8f * std::sqrt(std::max(0.0f, R * R - y * y));
    dl.draw_line(_c + glm::vec2(-w, y), _c + glm::vec2(w, y + 6.0f * std::sin(t + float(i))),
                 {1.0f, 1.0f, 1.0f, 0.05f}, 3.0f);
  }
  _draw_shadow(dl);
  for (const Leaf& l : _leaves) ellipse(dl, _c + l.pos, l.size, 0.45f * l.size, l.angle, l.color);
  if (_ring_on) {
    dl.draw_disc(_ring, RING, {1.0f, 1.0f, 1.0f, 0.08f});
    for (int k = -2; k <= 2; ++k) {
      const float o = 0.35f * float(k) * RING;
      const float w = std::sqrt(RING * RING - o * o);
      const glm::vec4 mesh{1.0f, 1.0f, 1.0f, 0.22f};
      dl.draw_line(_ring + glm::vec2(o, -w), _ring + glm::vec2(o, w), mesh, 1.5f);
      dl.draw_line(_ring + glm::vec2(-w, o), _ring + glm::vec2(w, o), mesh, 1.5f);
    }
    dl.draw_circle(_ring, RING, {0.95f, 0.95f, 0.9f, 1.0f}, 5.0f);
    if (_hold > 0.0) {
      // Capped because the last frame can carry _hold past HOLD.
      const float sweep = TAU * float(std::min(_hold / HOLD, 1.0));
      dl.draw_arc(_ring, RING + 9.0f, -PI / 2.0f, -PI / 2.0f + sweep, 0, UI::LEAF, 7.0f);
    }
  }
  const float bw = 1.4f * R;
  const eng::Rect2 track{{_c.x - bw / 2.0f, _c.y + R + 44.0f}, {bw, 8.0f}};
  dl.draw_rect(track, {1.0f, 1.0f, 1.0f, 0.15f});
  const float left = std::max(0.0f, 1.0f - float(_t / TIME));
  dl.draw_rect({track.pos, {bw * left, 8.0f}}, UI::LEAF);
}

}  // namespace glim
