// The desk scene's opening, its room and lights, the desk props and the camera.
#include "desk/desk_scene.h"

#include <algorithm>
#include <cmath>

#include "art/art.h"
#include "art/desk_nodes.h"
#include "art/models.h"
#include "engine/assets/resource_loader.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/render/primitives.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/ui_root.h"
#include "services/audio.h"
#include "services/device.h"
#include "services/loc.h"
#include "services/transition.h"
#include "state/desk_db.h"
#include "state/events.h"
#include "state/game_state.h"

namespace glim {

namespace {

constexpr float DEG = 3.14159265358979f / 180.0f;
constexpr float PROP_GAP = 0.005f;  // each footprint grows by this, so props keep 1 cm apart
constexpr float GRID_EDGE = 0.05f;
constexpr float GRID_STEP = 0.04f;
constexpr float DESK_W = 4.4f;
constexpr float WALL_W = 6.0f, WALL_H = 3.0f;

bool overlaps(const GroundRect& a, const GroundRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.z < b.z + b.d && b.z < a.z + a.d;
}

GroundRect grown(GroundRect r, float by) {
  return {r.x - by, r.z - by, r.w + 2 * by, r.d + 2 * by};
}

// Both halves meet at 0.5 with equal speed; a quarter of the time covers 0.125 of the way, three
// quarters cover 0.875.
float ease_in_out(float t) {
  return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
}

}  // namespace

DeskScene::DeskScene(GameState* state)
    : eng::Node3D("Desk"), _gs(state ? state : &GameState::instance()) {}

DeskScene::~DeskScene() = default;

void DeskScene::register_in(Transition& transition) {
  transition.register_scene(Transition::DESK, [] { return std::make_unique<DeskScene>(); });
}

// ==== opening ====

void DeskScene::on_enter_tree() {
  // Entering the tree a second time must not build the room and connect the signals again.
  if (_opened) return;
  _opened = true;
  // The change of scene goes through a deferred call, so it doesn't happen while this node is
  // still entering the tree. No camera is made on this path, which the test at the top of
  // on_process allows for.
  if (!gs().setup_done()) {
    // Nothing to look after yet: the room sells the desk and the first terrarium.
    if (eng::SceneTree* t = tree())
      t->call_deferred([] {
        if (Transition* tr = Transition::instance()) tr->go(Transition::ROOM);
      });
    return;
  }
  rng.seed(SEED);
  _tid = gs().data.active;
  _tray_tab = "fresh";
  if (!ui_root && tree())
    for (size_t i = 0; i < tree()->root()->child_count() && !ui_root; ++i)
      ui_root = dynamic_cast<eng::UiRoot*>(tree()->root()->child(i));
  // A desk equal to an empty layout counts as one never set up and gets the default.
  if (gs().data.desk == DeskLayout{}) gs().data.desk = DeskDB::default_layout();

  // Made before the room: _load_desk_props enters this node as prop 0, and the opening camera pose
  // is measured from it.
  terr_root = make_child<eng::Node3D>("Terrarium");
  const auto& at = gs().data.desk.terrarium;
  terr_root->set_position({float(at[0]), 0.0f, float(at[1])});
  _build_room();
  _build_terrarium_shell();
  contents = terr_root->make_child<eng::Node3D>("Contents");
  if (Audio* a = Audio::instance_or_null()) {
    a->music(true);
    a->ambience(false);
  }
  _load_terrarium();
  _build_ui();
  _connect_signals();
  start(_after_photos());
}

void DeskScene::_connect_signals() {
  if (Loc* loc = Loc::global())
    loc->changed.connect(this, [this] {
      if (_live()) _build_ui();
    });
  gs().coins_changed.connect(this, [this] {
    if (_live()) _refresh_coins();
  });
  gs().life_event.connect(this, [this](const std::string& kind, const Bug& b, const Json& info) {
    if (_live()) _on_life(kind, b, info);
  });
  gs().story_changed.connect(this, [this] {
    // The _live() test comes first, so a desk that is no longer live doesn't use up the
    // announcement.
    if (_live() && gs().take_chapter_announcement()) _toast(gs().text().t("chapter_ready"), 2.6f);
  });
  gs().events_changed.connect(this, [this] {
    // An open dialog or shop keeps its screen; the letter chip comes with the next build.
    if (!_live() || _mode != "view" || _dialog_open()) return;
    _build_ui();
    if (!gs().pending_event().empty()) _toast(gs().text().t("new_letter"), 1.8f);
  });
  gs().event_news.connect(this, [this](const std::string& text) {
    if (_live()) _toast(text, 2.4f);
  });
  if (ui_root)
    ui_root->unhandled_touch.connect(this, [this](const eng::UiTouch& e) {
      if (_live()) _touch(e);
    });
  if (Art* art = Art::instance())
    art->stages_ready.connect(this, [this] {
      if (_live()) _refresh_info(true);
    });
}

eng::Task DeskScene::_after_photos() {
  Art* art = Art::instance();
  // Waits only when the photos are still to come; waiting for a signal already sent could hold up
  // the steps below for good.
  if (art && !art->ready_done) co_await eng::signal(art->photos_ready);
  _refresh_info(true);
  _show_offline_life();
  _maybe_ask_notify();
}

// ==== room ====

eng::StandardMaterialPtr DeskScene::_tex_mat(const std::string& dir, const std::string& base,
                                             float scale, glm::vec3 tint) {
  auto m = std::make_shared<eng::StandardMaterial>();
  m->albedo = glm::vec4(tint, 1.0f);
  auto& loader = eng::ResourceLoader::get();
  const std::string stem = dir + "/" + base;
  m->albedo_texture = loader.texture(stem + "_diff_1k.jpg");
  m->normal_texture = loader.texture(stem + "_nor_gl_1k.jpg");
  // The roughness map would need its own channel; the plaster is matte all over.
  m->roughness = 0.9f;
  m->uv_scale = glm::vec3(scale, scale, 1.0f);
  return m;
}

eng::MeshInstance3D* DeskScene::_box(glm::vec3 size, glm::vec3 pos, eng::MaterialPtr material,
                                     eng::Node* parent) {
  eng::Node* p = parent ? parent : this;
  auto* mi = p->make_child<eng::MeshInstance3D>(eng::make_mesh(eng::box_arrays(size)),
                                                std::move(material));
  mi->set_position(pos);
  return mi;
}

void DeskScene::_build_room() {
  auto env = std::make_shared<eng::Environment>();
  env->background = eng::Background::Color;
  env->background_color = BACKGROUND;
  env->panorama = eng::ResourceLoader::get().panorama(PANORAMA);
  env->ambient_source = env->panorama ? eng::AmbientSource::Sky : eng::AmbientSource::Color;
  env->ambient_color = {0.62f, 0.56f, 0.5f};  // warm room light while the panorama is missing
  env->ambient_energy = 0.55f;
  env->tonemap = eng::ToneMap::AgX;
  env->adjustments = true;
  env->saturation = 1.05f;
  env->dof_far = !eng::is_mobile();
  env->dof_far_begin = 1.45f;
  env->dof_far_transition = 0.6f;
  env->dof_amount = 0.06f;
  make_child<eng::WorldEnvironment>(env, "Environment");

  auto* sun = make_child<eng::DirectionalLight3D>("Sun");
  sun->set_rotation({-38.0f * DEG, -62.0f * DEG, 0.0f});
  sun->light.color = {1.0f, 0.93f, 0.82f};
  sun->light.energy = 2.2f;
  sun->light.angular_size = 2.0f;
  const Device* dev = Device::instance_or_null();
  sun->light.shadow = dev ? dev->shadows() : true;
  sun->light.shadow_softness = 2.0f;
  sun->light.shadow_cascades = 1;
  sun->light.shadow_distance = 2.5f;

  auto* lamp = make_child<eng::SpotLight3D>("Lamp");
  lamp->set_position({0.36f, 0.62f, -0.05f});
  lamp->set_rotation({-78.0f * DEG, 25.0f * DEG, 0.0f});
  lamp->light.color = {1.0f, 0.8f, 0.55f};
  lamp->light.energy = 3.0f;
  lamp->light.range = 1.6f;
  lamp->light.spot_angle = 38.0f;

  // The desk and the wall run on past both sides of the widest view (the close-up camera, shifted
  // left beside the side panel, looks far out to the left): no room end shows in a corner.
  // Their pictures repeat as often per metre as on the 2.4 m desk and 3 m wall they were made for.
  auto wood = std::make_shared<eng::ShaderMaterial>(*DeskNodes::wood_material());
  // Set on a copy, so the material object that wood_material returned keeps its own tiling. 4.4 /
  // 2.4 gives about 1.83 repeats along the desk.
  wood->set_param("tiles", glm::vec2(DESK_W / 2.4f, 1.0f));
  // The box is 0.04 thick and centred at -0.02, so its top face lies at y = 0, the height props
  // are settled on.
  auto* top = _box({DESK_W, 0.04f, 1.2f}, {0.0f, -0.02f, 0.1f}, wood);
  top->set_name("DeskTop");
  top->cast_shadow = false;  // the lowest surface: its shadow would fall where no one looks
  auto plaster = _tex_mat(PLASTER_DIR, PLASTER, 5.0f, {0.98f, 0.95f, 0.9f});
  // Replaces the even scale given above: 10 repeats across and 7.5 up, which keeps the pattern's
  // size on the larger wall.
  plaster->uv_scale = glm::vec3(5.0f * WALL_W / 3.0f, 5.0f * WALL_H / 2.0f, 1.0f);
  auto* wall = _box({WALL_W, WALL_H, 0.02f}, {0.0f, WALL_H / 2.0f - 0.1f, -0.5f}, plaster);
  wall->set_name("Wall");
  wall->cast_shadow = false;

  _load_desk_props();

  cam = make_child<eng::Camera3D>("Camera");
  cam->fov = CAM_FOV;
  cam->near = CAM_NEAR;
  cam->current = true;
  const CamPose v = _cam_pose("view");
  _apply_cam(v);
}

// ==== desk props ====

eng::Node3D* DeskScene::_spawn_prop(const DeskProp& entry) {
  const DeskItemRow* row = DeskDB::item(entry.item);
  if (!row) return nullptr;
  const std::string model(row->model);
  eng::Node3D* node =
      row->v < 0
          ? Models::place_whole(this, model, glm::vec3(0.0f), 0.0f, float(row->scale))
          : Models::place(this, model, int(row->v), glm::vec3(0.0f), 0.0f, float(row->scale));
  if (!node) return nullptr;
  // A flat prop lies on its back first; the turn about the vertical comes after.
  glm::vec3 r(0.0f, float(entry.rot), 0.0f);
  if (row->flat) r.x = -90.0f * DEG;
  node->set_rotation(r);
  node->set_meta("uid", entry.uid);
  node->set_meta("item", entry.item);
  // Comes after the rotation, since turning a prop changes the ground it covers.
  Footprint::settle(node, {float(entry.x), float(entry.z)}, 0.0f);
  _props[entry.uid] = node;
  return node;
}

void DeskScene::_load_desk_props() {
  // Id 0 stands for the terrarium, so the overlap tests keep props off it as they do off one
  // another.
  _props[0] = terr_root;
  bool moved = false;
  for (DeskProp& e : gs().data.desk.props) {
    eng::Node3D* node = _spawn_prop(e);
    if (!node) continue;
    // Each prop is tested against those placed before it, so of two that clash the earlier in the
    // list stays and the later one moves.
    if (_prop_free(e.uid, _prop_rect(e.uid))) continue;
    if (auto p = _find_free(node, e.uid, {float(e.x), float(e.z)})) {
      e.x = p->x;
      e.z = p->y;
      moved = true;
    } else {
      // Nowhere fits: it is shown where the save says, which the player can then fix.
      Footprint::settle(node, {float(e.x), float(e.z)}, 0.0f);
    }
  }
  if (moved) (void)gs().save();
}

// Tries the grid points from the nearest to prefer outwards and returns the first where the prop
// fits. Each try really moves the node: on success it is left standing there, on failure at the
// last point tried, so the caller must put it back.
std::optional<GroundPoint> DeskScene::_find_free(eng::Node3D* node, int64_t uid,
                                                 GroundPoint prefer) {
  const FloorRect& D = DeskDB::DESK;
  std::vector<GroundPoint> cands;
  for (double x = D.x + GRID_EDGE; x < D.x + D.w - GRID_EDGE; x += GRID_STEP)
    for (double z = D.z + GRID_EDGE; z < D.z + D.d - GRID_EDGE; z += GRID_STEP)
      cands.emplace_back(float(x), float(z));
  // Stable, so points equally far away keep their grid order and the same desk gives the same
  // answer.
  std::stable_sort(cands.begin(), cands.end(), [&](GroundPoint a, GroundPoint b) {
    return glm::length(a - prefer) < glm::length(b - prefer);
  });
  for (GroundPoint c : cands) {
    const GroundRect r = Footprint::settle(node, c, 0.0f);
    if (_prop_free(uid, r)) return c;
  }
  return std::nullopt;
}

GroundPoint DeskScene::_terr_xz() const {
  if (!terr_root) return GroundPoint(0.0f);
  return {terr_root->position().x, terr_root->position().z};
}

// The terrarium's rectangle comes from its fixed size plus 0.01 on each side, not from its meshes,
// so its contents can't change it. An id without a node gives an empty rectangle.
GroundRect DeskScene::_prop_rect(int64_t uid) const {
  if (uid == 0) {
    const GroundPoint c = _terr_xz();
    const float w = T_SIZE.x + 0.02f, d = T_SIZE.z + 0.02f;
    return {c.x - w / 2, c.y - d / 2, w, d};
  }
  auto it = _props.find(uid);
  if (it == _props.end() || !it->second) return {};
  return Footprint::rect_xz(Footprint::world_aabb(it->second.get()));
}

bool DeskScene::_prop_free(int64_t uid, const GroundRect& rect) const {
  const FloorRect& D = DeskDB::DESK;
  // The desk's edge is tested without the gap, so a prop may stand flush with it. _find_free
  // relies on this test to reject grid points near the edge where a wide prop would hang over.
  if (rect.x < D.x || rect.z < D.z || rect.x + rect.w > D.x + D.w || rect.z + rect.d > D.z + D.d)
    return false;
  const GroundRect mine = grown(rect, PROP_GAP);
  for (const auto& [other, node] : _props) {
    if (other == uid || !node) continue;
    if (overlaps(mine, grown(_prop_rect(other), PROP_GAP))) return false;
  }
  return true;
}

// ==== camera ====

CamPose DeskScene::_cam_pose(const std::string& kind) const {
  // The view, edit and focus poses move with the terrarium; the desk pose is fixed in the room.
  const glm::vec3 off = terr_root ? terr_root->position() : glm::vec3(0.0f);
  if (kind == "edit") return {CAM_EDIT.pos + off, CAM_EDIT.look + off};
  if (kind == "desk") return CAM_DESK;
  if (kind == "focus") {
    if (Bug3D* b = bug(_focus); b && b->_model) {
      glm::vec3 t = b->_model->global_position();
      t.y = std::max(t.y, off.y + _soil_top() + 0.01f);
      const float reach = 0.22f * T_SIZE.x;
      // Only the eye is held near the middle, within 0.22 of the tank's width; the look point
      // keeps the creature's true x, so by the side glass the camera turns toward it instead of
      // following it outwards.
      const float cx = std::clamp(t.x, off.x - reach, off.x + reach);
      return {{cx + _focus_off.x, t.y + _focus_off.y, t.z + _focus_off.z}, t};
    }
  }
  return {CAM_VIEW.pos + off, CAM_VIEW.look + off};
}

// An id without a creature clears the focus, so set_focus(-1) also serves as the way back to the
// view.
void DeskScene::set_focus(int64_t id) {
  _focus = bug(id) ? id : -1;
  _cam_go(_focus >= 0 ? "focus" : "view");
}

void DeskScene::_cam_go(const std::string& kind) {
  if (!cam) return;
  // Starts from where the camera is now, even in the middle of another glide, so a change of
  // target causes no jump.
  _cam_from = {cam->position(), _cam_look};
  _cam_to = _cam_pose(kind);
  _cam_t = 0.0f;
}

void DeskScene::_apply_cam(const CamPose& pose) {
  if (!cam) return;
  cam->set_position(pose.pos);
  _cam_look = pose.look;
  cam->look_at(pose.look);
}

void DeskScene::_cam_step(float dt) {
  // Checked first: when the focused creature is gone, set_focus restarts the glide and the branch
  // below begins it in the same frame.
  if (_focus >= 0 && !bug(_focus)) set_focus(-1);
  if (_cam_t < 1.0f) {
    _cam_t = std::min(1.0f, _cam_t + CAM_SPEED * dt);
    const float k = ease_in_out(_cam_t);
    // The creature may walk during the glide, so its pose is taken anew; otherwise the glide would
    // end where it stood at the start.
    if (_focus >= 0) _cam_to = _cam_pose("focus");
    cam->set_position(glm::mix(_cam_from.pos, _cam_to.pos, k));
    _cam_look = glm::mix(_cam_from.look, _cam_to.look, k);
    cam->look_at(_cam_look);
  } else if (_focus >= 0) {
    const CamPose p = _cam_pose("focus");
    // Closes part of the gap per frame, about 3% at a dt of 0.016. The min stops a frame longer
    // than half a second from overshooting. The look point follows faster, so the view turns to
    // the creature before the eye catches up.
    cam->set_position(glm::mix(cam->position(), p.pos, std::min(1.0f, 2.0f * dt)));
    _cam_look = glm::mix(_cam_look, p.look, std::min(1.0f, 3.0f * dt));
    cam->look_at(_cam_look);
  }
  _frame_offset();
}

void DeskScene::_frame_offset() {
  if (!cam) return;
  const glm::vec2 vs = cam->view_size;
  if (vs.x <= 0.0f || vs.y <= 0.0f) return;
  // The side panel's width is in interface units: the canvas is UI_HEIGHT units high.
  const float w = UI_HEIGHT * vs.x / vs.y;
  // For example, a panel of 400 units with no inset on a canvas 1600 wide gives 0.25: half the
  // panel, 200, over half the view, 800.
  const float left = SIDE_W + _safe_left;
  // Half the panel's width, as a share of half the view's width.
  cam->h_offset = left / w;
}

void DeskScene::on_exit_tree() {
  _cancel_food_drag();
  // A wipe under way keeps no sound running once the desk is gone.
  _set_sponge_loop(false);
  _wipe_index = _spray_index = -1;
  // The widgets go with their layer, which is only queued for freeing here, so the pointers and
  // lists that refer to them are emptied below.
  if (eng::Control* l = _ui_layer.get()) l->queue_free();
  _ui_layer = nullptr;
  overlay = safe = _modal = _modal_root = nullptr;
  tut_panel = nullptr;
  toast = nullptr;
  coin_pill = nullptr;
  strip = nullptr;
  sel_tools = nullptr;
  food_slots.clear();
  climate_labels.clear();
  stats.clear();
}

// ==== frame loop ====

void DeskScene::on_process(double dt) {
  if (!cam) return;
  const float f = float(dt);
  // The camera and the creatures move before the overlay is asked to redraw, so its marks are
  // placed from this frame's positions.
  _cam_step(f);
  _life_step(f);
  _toast_step(f);
  if (overlay) overlay->queue_redraw();  // the marks move and pulse every frame
  if (_mode == "view") _refresh_info();
}

}  // namespace glim
