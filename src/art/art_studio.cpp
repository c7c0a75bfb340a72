// The photo studio: offscreen views with their own world, the snapshot with its flat test,
// species and bounds framing, and the adult, stage and decor photo runs.
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "art/art.h"
#include "art/creature.h"
#include "art/decor_nodes.h"
#include "art/models.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/res_path.h"
#include "engine/render/nodes.h"
#include "engine/render/primitives.h"
#include "engine/render/view.h"
#include "state/bug_db.h"
#include "state/decor_db.h"
#include "state/desk_db.h"

namespace glim {

namespace {

constexpr float FOV = 30.0f;
constexpr float KEY_PITCH = -50.0f;  // degrees: pitched down
constexpr float KEY_YAW = 30.0f;     // degrees about the vertical
constexpr float KEY_ENERGY = 1.6f;
constexpr float FLOOR_SIZE = 4.0f;
constexpr float FLOOR_ROUGHNESS = 0.9f;
constexpr float AIM_Y = 0.008f;
constexpr float BOUNDS_NEAR = 0.002f;
constexpr float BOUNDS_FAR = 3.0f;
constexpr float SPECIES_NEAR = 0.005f;
constexpr float SPECIES_FAR = 10.0f;
// Without the panorama: an even light from everywhere, about as bright as the room's.
constexpr glm::vec3 FLAT_AMBIENT{0.9f, 0.9f, 0.88f};
constexpr float FLAT_AMBIENT_ENERGY = 0.55f;
// With FALLBACK_SIZE this is a cube standing on the floor, centred on the origin: x and z run from
// -0.05 to 0.05, y from 0 to 0.1.
const glm::vec3 FALLBACK_MIN{-0.05f, 0.0f, -0.05f};
constexpr float FALLBACK_SIZE = 0.1f;

eng::Camera3D* studio_camera(eng::SubView* view) {
  auto* cam = view->make_child<eng::Camera3D>("camera");
  cam->fov = FOV;
  cam->current = true;
  view->camera = eng::Weak<eng::Camera3D>(cam);
  return cam;
}

// Sums the three colour differences and ignores alpha. A shift of 0.03 in every channel gives
// 0.09, which already exceeds FLAT_TOLERANCE (0.08).
float diff(glm::vec4 a, glm::vec4 b) {
  return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

}  // namespace

// --- the studio ------------------------------------------------------------------------------

bool Art::_ambient_from_sky() {
  // The load is tried once and a failure is remembered, so later studios neither read the file nor
  // log again. A test must set sky_panorama before the first studio is built.
  if (!_sky_tried) {
    _sky_tried = true;
    const std::string file = eng::resource_path(sky_panorama);
    auto sky = std::make_shared<eng::ImageF>(eng::file_exists(file) ? eng::ImageF::load(file)
                                                                    : eng::ImageF{});
    if (sky->empty())
      eng::log_error("[art] no sky panorama at " + file + "; the studio uses flat ambient light");
    else
      _sky = std::move(sky);
  }
  return _sky != nullptr;
}

// The view becomes a child of this node and stays until someone frees it: _snap does so for the
// photo runs, _render_cutout for the stickers.
eng::SubView* Art::_studio(int size, bool transparent) {
  auto* view = make_child<eng::SubView>(glm::ivec2(size, size), "studio");
  view->settings.msaa = _low() ? MSAA_LOW : MSAA;
  view->settings.transparent = transparent;
  view->settings.shadows = true;
  // The set stands still and the renderer finishes each picture within its frame, so one drawn
  // frame per wait gives the picture that every further frame would redraw; each snapshot try
  // asks for a fresh one (see _snap). Drawing the same set again every frame would only cost
  // the game's loop its frame time.
  view->update_mode = eng::UpdateMode::Once;
  view->mipmaps = false;  // the picture is read back; the view's own texture is never shown

  auto env = std::make_shared<eng::Environment>();
  env->background = transparent ? eng::Background::Transparent : eng::Background::Color;
  env->background_color = BG;
  if (_ambient_from_sky()) {
    // All studios share the one loaded panorama; none copies it.
    env->panorama = _sky;
    env->ambient_source = eng::AmbientSource::Sky;
  } else {
    env->ambient_source = eng::AmbientSource::Color;
    env->ambient_color = FLAT_AMBIENT;
    env->ambient_energy = FLAT_AMBIENT_ENERGY;
    env->reflection_energy = 0.0f;
  }
  env->tonemap = eng::ToneMap::AgX;
  view->environment = env;

  auto* key = view->make_child<eng::DirectionalLight3D>("key");
  key->set_rotation(glm::vec3(glm::radians(KEY_PITCH), glm::radians(KEY_YAW), 0.0f));
  key->light.energy = KEY_ENERGY;
  key->light.shadow = true;
  key->light.shadow_distance = 2.0f;

  auto floor_mat = std::make_shared<eng::StandardMaterial>();
  floor_mat->albedo = glm::vec4(BG, 1.0f);
  floor_mat->roughness = FLOOR_ROUGHNESS;
  auto* floor = view->make_child<eng::MeshInstance3D>(
      eng::make_mesh(eng::plane_arrays(glm::vec2(FLOOR_SIZE)), floor_mat));
  floor->set_name("floor");
  floor->cast_shadow = false;
  // A cut-out needs clear pixels round the creature, and a visible floor would fill them.
  floor->set_visible(!transparent);
  return view;
}

eng::Node3D* Art::vp_root(eng::SubView* view) {
  REFUSE_IF(!view, nullptr, "[art] vp_root needs a studio view");
  return view->make_child<eng::Node3D>("vp_root");
}

// --- snapshot --------------------------------------------------------------------------------

bool Art::_is_flat(const eng::Image& image) {
  // Compares four points near the middle with one near the corner, where only backdrop is
  // expected. At 512 px the probes are (256, 256), (204, 307), (307, 204) and (256, 170). One
  // differing probe is enough to call the picture good.
  const int w = image.width(), h = image.height();
  const glm::vec4 ref = image.pixel(4, 4);
  const int probes[4][2] = {
      {w / 2, h / 2}, {2 * w / 5, 3 * h / 5}, {3 * w / 5, 2 * h / 5}, {w / 2, h / 3}};
  for (const auto& p : probes)
    if (diff(image.pixel(p[0], p[1]), ref) > FLAT_TOLERANCE) return false;
  return true;
}

eng::Task Art::_snap(eng::SubView* view, eng::Image* out) {
  // The batch version sizes its output to the number of views, so front() exists even when the
  // view is gone.
  std::vector<eng::SubView*> one(1, view);
  std::vector<eng::Image> imgs;
  co_await _snap(std::move(one), &imgs);
  *out = std::move(imgs.front());
}

// Each try asks the unfinished views for a new frame, waits once for all of them, then reads them
// back. The worst case is 4 tries of 4 frames, 16 in all. Views come by value because the task
// needs the list across its waits; `out` must live until the task ends.
eng::Task Art::_snap(std::vector<eng::SubView*> views, std::vector<eng::Image>* out) {
  std::vector<eng::Weak<eng::SubView>> weak;
  for (eng::SubView* v : views) weak.emplace_back(v);
  out->assign(views.size(), eng::Image());
  std::vector<bool> done(views.size(), false);
  for (int attempt = 0; attempt < SNAP_TRIES; ++attempt) {
    for (size_t i = 0; i < weak.size(); ++i)
      if (eng::SubView* v = weak[i].get(); v && !done[i])
        v->update_mode = eng::UpdateMode::Once;  // a fresh picture
    co_await eng::frames(SNAP_FRAMES);
    _photo_frames += SNAP_FRAMES;
    bool all = true;
    for (size_t i = 0; i < weak.size(); ++i) {
      if (done[i]) continue;
      // A view freed during the wait reads as empty and never counts as done; the batch then runs
      // through all its tries, while finished pictures are kept.
      eng::SubView* v = weak[i].get();
      (*out)[i] = v ? v->image() : eng::Image();
      done[i] = !(*out)[i].empty() && !_is_flat((*out)[i]);
      all = all && done[i];
    }
    if (all) break;
  }
  for (size_t i = 0; i < weak.size(); ++i) {
    // Only an empty picture is replaced. One that is still flat after the last try is kept as it
    // is, so every slot ends with a picture.
    if ((*out)[i].empty()) (*out)[i] = eng::Image(STANDIN_PX, STANDIN_PX, glm::vec4(0.0f));
    if (eng::SubView* v = weak[i].get()) v->queue_free();
  }
}

// --- framing ---------------------------------------------------------------------------------

eng::Aabb Art::_mesh_bounds(eng::Node* root) {
  // Walks the tree with its own stack instead of recursion. When no mesh is shown the box stays as
  // constructed, which is why callers test valid() before using it.
  eng::Aabb box;
  if (!root) return box;
  std::vector<eng::Node*> stack{root};
  while (!stack.empty()) {
    eng::Node* n = stack.back();
    stack.pop_back();
    if (auto* mi = dynamic_cast<eng::MeshInstance3D*>(n);
        mi && mi->mesh && mi->is_visible_in_tree())
      box.merge(mi->mesh->aabb().transformed(mi->global_transform()));
    for (const auto& c : n->children()) stack.push_back(c.get());
  }
  return box;
}

// Lifts a model whose parts reach below the floor (the flyers are built round y = 0) so that
// the floor does not slice it; the node itself, and with it the blob shadow, stays down.
static void lift_above_floor(Bug3D* bug) {
  if (!bug || !bug->_model) return;
  const eng::Aabb b = Art::_mesh_bounds(bug->_model);
  if (b.valid() && b.min.y < 0.0f) {
    glm::vec3 p = bug->_model->position();
    p.y -= b.min.y;
    bug->_model->set_position(p);
  }
}

// Type, stage and flight range must be set before add_child, because entering the tree builds the
// model from them. The view owns the bug; the returned pointer lasts only as long as the view.
Bug3D* Art::_species_framing(eng::SubView* view, const std::string& type, float factor) {
  auto bug = std::make_unique<Bug3D>();
  bug->type = type;
  bug->stage = Stage::adult;
  bug->fly_min = bug->fly_max = 0.0f;
  Bug3D* b = view->add_child(std::move(bug));  // builds its model on entering
  // The bug must hold its pose while the snapshot waits, over several frames and perhaps several
  // tries.
  b->set_process(false);
  // Flyers are seen almost from overhead to show their wings' spread; the firefly is the exception
  // and is taken from the side like the walkers.
  const bool top = BugDB::flyer(type) && type != "firefly";
  b->set_rotation(glm::vec3(0.0f, top ? TURN_TOP : TURN_SIDE, 0.0f));
  for (auto& w : b->_wings)
    if (eng::Node3D* hinge = w.get()) {
      glm::vec3 r = hinge->rotation();
      r.z = 0.0f;
      hinge->set_rotation(r);
    }
  // Comes after the turn and the wing pose, so that the bounds belong to the pose being
  // photographed.
  lift_above_floor(b);
  const double photo = BugDB::info(type).photo;
  // A species without a positive photo distance gets 0.21. With ADULT_FACTOR that makes d =
  // 0.2835, and a top view then puts the camera 0.275 up and 0.071 back.
  const float d = float(photo > 0.0 ? photo : 0.21) * factor;
  eng::Camera3D* cam = studio_camera(view);
  cam->near = SPECIES_NEAR;
  cam->far = SPECIES_FAR;
  cam->set_position(top ? glm::vec3(0.0f, 0.97f * d, 0.25f * d)
                        : glm::vec3(0.0f, 0.75f * d, 0.7f * d));
  cam->look_at(glm::vec3(0.0f, AIM_Y, 0.0f));
  return b;
}

void Art::_bounds_framing(eng::SubView* view, const eng::Aabb& bounds, float up, float back,
                          float min_r) {
  const glm::vec3 c = bounds.center();
  // Half the box diagonal, so the distance follows the model's size whatever its shape. The 0.1
  // fallback cube gives r = 0.087; with the stage factors 2.4 and 3.3 the camera sits 0.208 above
  // and 0.286 behind the centre. min_r stops it from closing in further on tiny models.
  const float r = std::max(0.5f * glm::length(bounds.size()), min_r);
  eng::Camera3D* cam = studio_camera(view);
  cam->near = BOUNDS_NEAR;
  cam->far = BOUNDS_FAR;
  cam->set_position(c + glm::vec3(0.0f, up * r, back * r));
  cam->look_at(c);
}

// --- photo runs --------------------------------------------------------------------------------

eng::Task Art::_adult_run() {
  const auto& types = BugDB::TYPES;
  // Steps through the list in groups of SNAP_BATCH, the last one possibly shorter: 20 entries
  // would go as 0-7, 8-15 and 16-19. This bounds how many studios exist at once.
  for (size_t at = 0; at < types.size(); at += SNAP_BATCH) {
    const size_t end = std::min(types.size(), at + SNAP_BATCH);
    std::vector<eng::SubView*> views;
    for (size_t i = at; i < end; ++i) {
      views.push_back(_studio(_low() ? ADULT_PX_LOW : ADULT_PX, false));
      _species_framing(views.back(), std::string(types[i]), ADULT_FACTOR);
    }
    std::vector<eng::Image> imgs;
    co_await _snap(views, &imgs);
    for (size_t i = at; i < end; ++i) {
      const std::string type(types[i]);
      // imgs counts from the start of the batch, not of the list: entry 10 in the batch starting
      // at 8 is imgs[2].
      photos[type] = _keep("photo:" + type, std::move(imgs[i - at]));
    }
  }
  // Set before the signal, so a listener that checks the flag finds it true. The stage run starts
  // only after the listeners have returned.
  ready_done = true;
  photos_ready.emit();
  co_await _stage_run();
}

eng::Task Art::_stage_run() {
  // Flattens species and stages into one list, so a batch can mix species and fill up. Adults are
  // left out because _adult_run has stored them already.
  std::vector<std::pair<std::string, Stage>> jobs;
  for (std::string_view t : BugDB::TYPES)
    for (Stage stage : BugDB::stages(t))
      if (stage != Stage::adult) jobs.emplace_back(std::string(t), stage);
  for (size_t at = 0; at < jobs.size(); at += SNAP_BATCH) {
    const size_t end = std::min(jobs.size(), at + SNAP_BATCH);
    std::vector<eng::SubView*> views;
    std::vector<eng::Weak<Bug3D>> bugs;
    for (size_t i = at; i < end; ++i) {
      const auto& [type, stage] = jobs[i];
      eng::SubView* view = _studio(STAGE_PX, false);
      auto bug = std::make_unique<Bug3D>();
      bug->type = type;
      bug->stage = stage;
      Bug3D* b = view->add_child(std::move(bug));
      b->set_process(false);
      b->set_rotation(glm::vec3(0.0f, TURN_SIDE, 0.0f));
      if (BugDB::look(type, stage) == "young") b->set_scale(YOUNG_SCALE);
      lift_above_floor(b);
      views.push_back(view);
      bugs.emplace_back(b);
    }
    co_await eng::next_frame();
    for (size_t i = 0; i < views.size(); ++i) {
      // The frame wait lies between building and measuring, so the bug is reached through its weak
      // handle; a missing one is framed by the fallback cube.
      eng::Aabb box = bugs[i].get() ? _mesh_bounds(bugs[i].get()->_model) : eng::Aabb{};
      if (!box.valid()) box = eng::Aabb::from_min_size(FALLBACK_MIN, glm::vec3(FALLBACK_SIZE));
      _bounds_framing(views[i], box, 2.4f, 3.3f, STAGE_MIN_R);
    }
    std::vector<eng::Image> imgs;
    co_await _snap(views, &imgs);
    for (size_t i = at; i < end; ++i) {
      const std::string key = jobs[i].first + "/" + std::string(name_of(jobs[i].second));
      photos[key] = _keep("photo:" + key, std::move(imgs[i - at]));
    }
  }
  stages_done = true;
  stages_ready.emit();
}

// Returns null for a key that neither table knows; _decor_run then frames the fallback cube and
// still stores a picture under that key.
eng::Node3D* Art::_build_decor_job(eng::Node3D* root, std::string_view key) {
  const glm::vec3 at(0.0f);
  if (key.starts_with("desk:")) {
    // Drops the five characters of "desk:", so "desk:gnome" is looked up as "gnome".
    const DeskItemRow* row = DeskDB::item(key.substr(5));
    if (!row) return nullptr;
    // A negative v places the model whole; any other value is handed on to Models::place.
    if (row->v < 0) return Models::place_whole(root, row->model, at, DECOR_YAW, float(row->scale));
    return Models::place(root, row->model, int(row->v), at, DECOR_YAW, float(row->scale), true);
  }
  const DecorItemRow* row = DecorDB::item(key);
  if (!row) return nullptr;
  if (row->proc) return DecorNodes::proc_decor(root, key, at, DECOR_YAW);
  return Models::place(root, row->model, int(row->v), at, DECOR_YAW, float(row->scale), true);
}

// Works one studio at a time, unlike the batched runs, so each entry costs at least five frames:
// one before measuring and four in _snap.
eng::Task Art::_decor_run() {
  std::vector<std::string> jobs;
  for (std::string_view id : DecorDB::ITEM_ORDER) jobs.emplace_back(id);
  for (std::string_view id : DeskDB::ORDER) jobs.push_back("desk:" + std::string(id));
  for (const std::string& key : jobs) {
    eng::SubView* view = _studio(DECOR_PX, false);
    eng::Node3D* root = vp_root(view);
    eng::Weak<eng::Node3D> built(_build_decor_job(root, key));
    eng::Aabb box;
    if (built.get()) {
      co_await eng::next_frame();
      box = _mesh_bounds(built.get());
    }
    if (!box.valid()) box = eng::Aabb::from_min_size(FALLBACK_MIN, glm::vec3(FALLBACK_SIZE));
    _bounds_framing(view, box, 1.6f, 3.2f, DECOR_MIN_R);
    eng::Image img;
    // _snap frees the view, and with it root and the built model, so none of them may be used
    // after this.
    co_await _snap(view, &img);
    decor_photos[key] = _keep("decor:" + key, std::move(img));
  }
  decor_done = true;
  decor_ready.emit();
}

}  // namespace glim
