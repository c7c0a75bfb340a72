// Edit mode on the desk: the switch between viewing and editing, the touches on the 3D view
// while editing, and every edit step on the terrarium's decor and substrate and on the desk
// props (the terrarium itself moves like a prop).
#include <algorithm>
#include <cmath>

#include "art/footprint.h"
#include "desk/desk_lens.h"
#include "desk/desk_scene.h"
#include "engine/core/log.h"
#include "engine/scene/tween.h"
#include "engine/ui/ui_event.h"
#include "interface/ui.h"
#include "state/decor_db.h"
#include "state/game_state.h"

namespace glim {

namespace {

// Moves, turns, adds and removes decor and desk props. Touches enter through _edit_touch, which
// hands them by tab to one of two handlers with the same course: a press selects, a drag moves
// only the model, and the release writes the result to the game state and saves it. The tool
// methods act on the same selection, _sel_decor or _sel_prop, where -1 means none; among the
// props, uid 0 is the terrarium. Placing, moving or removing decor also refreshes the bugs'
// obstacles, which would otherwise keep the old layout.
constexpr float TAU = 6.28318530718f;
constexpr float KEEP_CLEAR = 0.001f;  // a dragged piece may come this close to another's rim

// The second value of a GroundPoint is the ground's z, although its member is called y; the code
// below relies on this when it builds 3D positions.
GroundPoint rect_centre(const GroundRect& r) {
  return {r.x + r.w / 2, r.z + r.d / 2};
}

}  // namespace

// ==== mode ====

void DeskScene::set_mode(const std::string& m) {
  REFUSE_IF(m != "view" && m != "edit", , "unknown desk mode " + m);
  // Mode, tab, selection and drag are settled before _build_ui runs, because the build reads them.
  // Clearing the drag also keeps a finger that is still down from moving a piece in the new mode.
  _mode = m;
  _focus = -1;
  set_clean_mode(false);
  // The tab is reset only on the way to viewing. A tab set before entering edit mode therefore
  // survives and decides between the desk and the edit camera below.
  if (m == "view") _edit_tab = "decor";
  _sel_decor = -1;
  _sel_prop = -1;
  _dragging = false;
  // The interface build fills the strip in edit mode and sets the selection tools.
  _build_ui();
  _cam_go(m == "view" ? "view" : _edit_tab == "desk" ? "desk" : "edit");
  if (view_ui) view_ui->set_visible(m == "view");
  if (edit_ui) edit_ui->set_visible(m == "edit");
  if (_lid) _lid->set_visible(m == "view");
  _refresh_sel_tools();
}

// ==== touches on the 3D view ====

void DeskScene::_edit_touch(const eng::UiTouch& e) {
  // An open dialog swallows the touch here, before either handler can change the selection.
  if (!cam || (_modal && _modal->is_visible())) return;
  if (_edit_tab == "desk")
    _desk_input(e);
  else
    _edit_input(e);
}

std::optional<glm::vec2> DeskScene::_decor_screen_pos(const eng::Node3D* node) const {
  if (!cam || !node || cam->view_size.y <= 0.0f) return std::nullopt;
  const auto px = DeskLens::to_screen(cam, node->global_position() + glm::vec3(0, DECOR_MARK_H, 0));
  if (!px) return std::nullopt;
  // Converts view pixels to interface units, in which touches are measured. With an interface
  // height of 720 and a view 1440 pixels high, pixel 400 becomes 200. _desk_point applies the
  // inverse factor.
  return *px * (UI_HEIGHT / cam->view_size.y);
}

std::optional<GroundPoint> DeskScene::_desk_point(glm::vec2 pos) const {
  if (!cam || cam->view_size.y <= 0.0f) return std::nullopt;
  // The camera stands above the desk, so only a ray that points down meets it.
  const auto hit = DeskLens::to_plane(cam, pos * (cam->view_size.y / UI_HEIGHT), 0.0f);
  if (!hit) return std::nullopt;
  return GroundPoint(hit->x, hit->z);
}

eng::Node3D* DeskScene::_sel_decor_node() const {
  // A selection without a model, such as -1, yields null, so callers test the result instead of
  // the uid.
  auto it = _decor_nodes.find(_sel_decor);
  return it == _decor_nodes.end() ? nullptr : it->second.get();
}

void DeskScene::_edit_input(const eng::UiTouch& e) {
  if (e.is_press()) {
    int64_t best = -1;
    // Starting at the pick radius makes it the limit: a mark farther away than this is never
    // taken, and among nearer ones the closest wins.
    float best_d = PICK_DECOR;
    for (const auto& [uid, node] : _decor_nodes) {
      const auto at = _decor_screen_pos(node.get());
      if (!at) continue;
      const float dist = glm::length(*at - e.pos);
      if (dist < best_d) {
        best_d = dist;
        best = uid;
      }
    }
    // A press that hits nothing keeps the former selection, unlike on the desk tab, where a miss
    // clears it.
    if (best >= 0) _sel_decor = best;
    // A selected piece can be dragged from anywhere on the view.
    _dragging = _sel_decor >= 0;
    _refresh_sel_tools();
    return;
  }
  if (!_dragging) return;
  eng::Node3D* node = _sel_decor_node();
  if (e.is_release()) {
    // Ends the drag before the checks below, so that their early return cannot leave it running.
    _dragging = false;
    const Terrarium* t = gs()._find_terrarium(_tid);
    if (!node || !t) return;
    // The stored turn is the one a turn under way is heading for.
    double rot = 0.0;
    for (const DecorEntry& d : t->decor)
      if (d.uid == _sel_decor) rot = d.rot;
    // The drag has moved the model alone, so the model's position is what has to be stored now.
    const glm::vec3 p = node->position();
    gs().move_decor(_tid, _sel_decor, p.x, p.z, rot);
    (void)gs().save();
    _refresh_bug_obstacles();
    return;
  }
  if (!e.is_drag() || !node) return;
  const std::optional<glm::vec3> at = _soil_point(e.pos);
  if (!at) return;
  const std::string item = node->meta_or<std::string>("item", "");
  const float r = float(DecorDB::radius(item));
  // The dragged piece is left out; otherwise it would collide with itself and could not move.
  const std::vector<FootprintItem> others = _decor_items(_sel_decor);
  std::vector<ObstacleCircle> circles;
  circles.reserve(others.size());
  for (const FootprintItem& o : others) circles.push_back({o.p, o.r, true});
  const GroundRect bounds = _bounds();
  // Pushing away from a neighbour can shove the piece over the edge, and clamping can press it
  // back into a neighbour, so the two alternate. Each pass ends with the clamp, which keeps the
  // piece within bounds; overlaps that remain are caught by the test after the loop.
  GroundPoint q = Footprint::clamp_circle({at->x, at->z}, r, bounds);
  for (int i = 0; i < PUSH_PASSES; ++i)
    q = Footprint::clamp_circle(Footprint::push_out(q, r, circles), r, bounds);
  // The small allowance absorbs rounding for a piece pushed right up to a rim: radii of 0.04 and
  // 0.03 ask for 0.07, and 0.069 still passes.
  for (const FootprintItem& o : others)
    if (glm::length(q - o.p) < r + o.r - KEEP_CLEAR) return;  // wedged: it stays
  const glm::vec3 p = node->position();
  node->set_position({q.x, p.y, q.y});
}

// ==== decor ====

std::optional<GroundPoint> DeskScene::_free_spot(float r) const {
  // Tries the centres of a regular grid, inset by the radius so that the whole footprint lies
  // within bounds, and returns the clear one nearest to the origin.
  const GroundRect b = _bounds();
  std::vector<GroundPoint> cands;
  cands.reserve(size_t(SPOT_COLS * SPOT_ROWS));
  for (int ix = 0; ix < SPOT_COLS; ++ix)
    for (int iz = 0; iz < SPOT_ROWS; ++iz) {
      // Dividing by the count minus one puts the first and last columns right at the insets: five
      // columns give 0, 0.25, 0.5, 0.75 and 1. Both counts must be at least 2.
      const float fx = float(ix) / float(SPOT_COLS - 1), fz = float(iz) / float(SPOT_ROWS - 1);
      cands.emplace_back(glm::mix(b.x + r, b.x + b.w - r, fx),
                         glm::mix(b.z + r, b.z + b.d - r, fz));
    }
  // The stable sort keeps grid order among equally distant spots, so the same layout yields the
  // same spot.
  std::stable_sort(cands.begin(), cands.end(),
                   [](GroundPoint a, GroundPoint c) { return glm::length(a) < glm::length(c); });
  const std::vector<FootprintItem> items = _decor_items();
  for (GroundPoint c : cands) {
    const bool clear = std::all_of(items.begin(), items.end(), [&](const FootprintItem& o) {
      return glm::length(c - o.p) >= r + o.r;
    });
    if (clear) return c;
  }
  return std::nullopt;
}

void DeskScene::_place_new(const std::string& item) {
  const TextSource& tx = gs().text();
  // The spot is sought before place_decor is called, so a full terrarium ends here with nothing
  // bought.
  const std::optional<GroundPoint> spot = _free_spot(float(DecorDB::radius(item)));
  if (!spot) {
    _toast(tx.t("no_space"));
    return;
  }
  const double angle = rng.randf_range(0.0, double(TAU));
  const std::optional<DecorEntry> entry = gs().place_decor(_tid, item, spot->x, spot->y, angle);
  if (!entry) {
    _toast(tx.t("no_coins"));
    return;
  }
  if (eng::Node3D* node = _spawn_decor(*entry)) {
    _sel_decor = entry->uid;
    const glm::vec3 full = node->scale();
    node->set_scale(full * GROW_FROM);
    // The piece can be removed while it still grows, so the tween holds a weak handle and checks
    // it at each step.
    eng::Weak<eng::Node3D> w(node);
    node->create_tween()
        ->tween_vec3(
            [w](const glm::vec3& s) {
              if (eng::Node3D* n = w.get()) n->set_scale(s);
            },
            full * GROW_FROM, full, GROW_TIME)
        .set_trans(eng::Trans::Back)
        .set_ease(eng::Ease::Out);
  }
  _refresh_bug_obstacles();
  _fill_strip();
  _refresh_sel_tools();
}

void DeskScene::_rotate_sel() {
  eng::Node3D* node = _sel_decor_node();
  const Terrarium* t = gs()._find_terrarium(_tid);
  if (!node || !t) return;
  auto entry = std::find_if(t->decor.begin(), t->decor.end(),
                            [&](const DecorEntry& d) { return d.uid == _sel_decor; });
  if (entry == t->decor.end()) return;
  // A second press while the first turn still runs goes on from where the first one ends.
  const float target = float(entry->rot) + TURN_STEP;
  // Only a turn of this same model is stopped; a piece turned just before finishes its own.
  if (_turn_tween && _turn_tween->bound_node() == node) _turn_tween->kill();
  const glm::vec3 r0 = node->rotation();
  eng::Weak<eng::Node3D> w(node);
  _turn_tween = node->create_tween();
  _turn_tween->tween_float(
      [w](const float& a) {
        if (eng::Node3D* n = w.get()) {
          glm::vec3 r = n->rotation();
          r.y = a;
          n->set_rotation(r);
        }
      },
      r0.y, target, TURN_TIME);
  const glm::vec3 p = node->position();
  // Stores the final angle at once rather than the one on show. The next press and the release of
  // a drag both read it from there.
  gs().move_decor(_tid, _sel_decor, p.x, p.z, target);
  (void)gs().save();
}

void DeskScene::_remove_sel() {
  eng::Node3D* node = _sel_decor_node();
  if (!node) return;
  // The dish can be moved and turned like other decor, but not removed.
  if (node->has_meta("dish")) {
    _toast(gs().text().t("dish_stays"));
    return;
  }
  gs().remove_decor(_tid, _sel_decor);
  // Takes the piece out of the lookup at once, so it can no longer be picked while it shrinks. The
  // model itself lives on until the tween's last step frees it.
  _decor_nodes.erase(_sel_decor);
  _refresh_bug_obstacles();
  if (_turn_tween && _turn_tween->bound_node() == node) _turn_tween->kill();
  const glm::vec3 s = node->scale();
  eng::Weak<eng::Node3D> w(node);
  auto tw = node->create_tween();
  tw->tween_vec3(
      [w](const glm::vec3& v) {
        if (eng::Node3D* n = w.get()) n->set_scale(v);
      },
      s, s * 0.001f, SHRINK_TIME);
  tw->tween_callback([w] {
    if (eng::Node3D* n = w.get()) n->queue_free();
  });
  _sel_decor = -1;
  _dragging = false;
  _fill_strip();
  _refresh_sel_tools();
}

void DeskScene::_pick_substrate(const std::string& id) {
  const Terrarium* t = gs()._find_terrarium(_tid);
  // Picking the substrate already in place does nothing, so it cannot be charged again.
  if (!t || t->substrate == id) return;
  if (!gs().set_substrate(_tid, id)) {
    _toast(gs().text().t("no_coins"));
    return;
  }
  _apply_substrate(id);
  _fill_strip();
}

// ==== desk props ====

GroundPoint DeskScene::_prop_centre(int64_t uid) const {
  // The terrarium has its own source for its centre; other props are measured by the middle of
  // their ground rectangle, which need not be the model's origin.
  if (uid == 0) return _terr_xz();
  return rect_centre(_prop_rect(uid));
}

void DeskScene::_desk_input(const eng::UiTouch& e) {
  if (e.is_press()) {
    int64_t best = -1;
    float best_d = PICK_PROP;
    if (cam && cam->view_size.y > 0.0f) {
      const float units = UI_HEIGHT / cam->view_size.y;
      for (const auto& [uid, node] : _props) {
        if (!node) continue;
        const GroundPoint c = _prop_centre(uid);
        const auto px = DeskLens::to_screen(cam, {c.x, PROP_MARK_H, c.y});
        if (!px) continue;
        const float dist = glm::length(*px * units - e.pos);
        if (dist < best_d) {
          best_d = dist;
          best = uid;
        }
      }
    }
    _sel_prop = best;
    _dragging = best >= 0;
    // Remembers how far the centre lies from the finger, so the prop does not jump. A centre at
    // 0.30 touched at 0.25 gives 0.05; with the finger at 0.40 the centre goes to 0.45.
    if (_dragging)
      if (const auto at = _desk_point(e.pos)) _drag_off = _prop_centre(best) - *at;
    _refresh_sel_tools();
    return;
  }
  if (!_dragging) return;
  if (e.is_release()) {
    _dragging = false;
    _save_prop(_sel_prop);
    return;
  }
  if (!e.is_drag() || !_props.contains(_sel_prop)) return;
  // A refused move is ignored: the prop waits at its last free place until the finger reaches
  // another free one.
  if (const auto at = _desk_point(e.pos)) (void)_try_move_prop(_sel_prop, *at + _drag_off);
}

bool DeskScene::_try_move_prop(int64_t uid, GroundPoint c) {
  auto it = _props.find(uid);
  if (it == _props.end() || !it->second) return false;
  // The rectangle is measured on the placed model, so the move is made first, then tested and
  // undone if something is in the way. For the terrarium it is terr_root that moves.
  if (uid == 0) {
    const glm::vec3 old = terr_root->position();
    terr_root->set_position({c.x, 0.0f, c.y});
    if (_prop_free(0, _prop_rect(0))) return true;
    terr_root->set_position(old);
    return false;
  }
  eng::Node3D* node = it->second.get();
  const GroundPoint old = _prop_centre(uid);
  // settle both places the model around the centre and returns the rectangle to test; the second
  // call below puts it back.
  if (_prop_free(uid, Footprint::settle(node, c, 0.0f))) return true;
  Footprint::settle(node, old, 0.0f);
  return false;
}

void DeskScene::_save_prop(int64_t uid) {
  auto it = _props.find(uid);
  if (it == _props.end() || !it->second) return;
  // The terrarium is stored with a turn of 0, as it cannot be rotated here.
  if (uid == 0) {
    const GroundPoint c = _terr_xz();
    gs().desk_move(0, c.x, c.y, 0.0);
  } else {
    const GroundPoint c = _prop_centre(uid);
    gs().desk_move(uid, c.x, c.y, it->second->rotation().y);
  }
  (void)gs().save();
}

void DeskScene::_rotate_prop() {
  // Rejects both no selection (-1) and the terrarium (0), as _remove_prop does too.
  if (_sel_prop <= 0) return;
  auto it = _props.find(_sel_prop);
  if (it == _props.end() || !it->second) return;
  eng::Node3D* node = it->second.get();
  const GroundPoint c = _prop_centre(_sel_prop);
  glm::vec3 r = node->rotation();
  r.y += TURN_STEP;
  node->set_rotation(r);
  // A turn changes the ground rectangle, so the prop is settled again around its old centre. On
  // failure the angle has to be restored before settling, or the centre would be worked out for
  // the wrong turn.
  if (!_prop_free(_sel_prop, Footprint::settle(node, c, 0.0f))) {
    r.y -= TURN_STEP;
    node->set_rotation(r);
    Footprint::settle(node, c, 0.0f);
    _toast(gs().text().t("no_space"));
    return;
  }
  _save_prop(_sel_prop);
}

void DeskScene::_remove_prop() {
  if (_sel_prop <= 0) return;
  auto it = _props.find(_sel_prop);
  if (it == _props.end()) return;
  gs().desk_remove(_sel_prop);
  // The model is fetched through the iterator, so this must happen before the erase makes that
  // iterator invalid.
  if (eng::Node3D* node = it->second.get()) node->queue_free();
  _props.erase(it);
  _sel_prop = -1;
  _dragging = false;
  _refresh_sel_tools();
}

void DeskScene::_add_prop(const std::string& item) {
  DeskProp entry;
  // The uid is provisional: the prop gets a real one from desk_add only once a free place is
  // found, so a full desk leaves no record behind.
  entry.uid = -1;
  entry.item = item;
  entry.rot = rng.randf_range(-double(PROP_TURN_MAX), double(PROP_TURN_MAX));
  eng::Node3D* node = _spawn_prop(entry);
  if (!node) return;
  // Drops the entry under the provisional uid, so the new model does not block the search for its
  // own place.
  _props.erase(-1);
  // uid -2 is no prop's, so the terrarium and every prop stand in the way.
  const std::optional<GroundPoint> c = _find_free(node, -2, PROP_PREFER);
  if (!c) {
    node->queue_free();
    _toast(gs().text().t("no_space"));
    return;
  }
  const DeskProp added = gs().desk_add(item, c->x, c->y, entry.rot);
  // Replaces the provisional uid on the model, so that it agrees with the key used in _props.
  node->set_meta("uid", added.uid);
  _props[added.uid] = node;
  _sel_prop = added.uid;
  _refresh_sel_tools();
}

}  // namespace glim
