/*
 * Builds the walkable garden when the scene first enters the tree, then runs it frame by frame.
 * The yard comes first and supplies the obstacle, wall, flower and mask lists that the walker, the
 * creatures and the grass shader then use. Streamed world cells call back through the hooks to
 * spawn creatures and stones, and a change in the world makes the garden merge their circles and
 * masks with the yard's. Each normal frame moves the grass, streams cells, steps the walker and
 * turns its report into a catch or an exit. On leaving the tree, the interface pointers are
 * dropped and the window gets its own environment back.
 */
#include "garden/garden_scene.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/resource_loader.h"
#include "engine/canvas/canvas.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/image_gen.h"
#include "engine/render/primitives.h"
#include "engine/render/surface_builder.h"
#include "engine/render/texture.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "garden/garden_catch.h"
#include "garden/garden_methods.h"
#include "garden/joystick.h"
#include "services/audio.h"
#include "services/device.h"
#include "services/loc.h"
#include "services/transition.h"
#include "state/bug_db.h"
#include "state/events.h"
#include "state/game_state.h"
#include "state/weather.h"

namespace glim {

namespace {

constexpr float DEG = 3.14159265358979f / 180.0f;
constexpr float TAU = 6.28318530717959f;
constexpr const char* GROUND_DETAIL = "assets/textures/Grass004/Grass004_1K-JPG_Color.jpg";
constexpr const char* NET_WOOD = "assets/textures/wood_table_001/wood_table_001_diff_1k.png";
// Fills the unused mask slots: both corners land a million units out, an empty rectangle far
// beyond the 160-unit ground.
constexpr float NO_MASK = 1000000.0f;

// Must stay above DUSK, which copies some of its fields: constants in one source file are
// initialised from top to bottom.
const DaypartLook DAY{{0.38f, 0.6f, 0.86f},
                      {0.78f, 0.86f, 0.9f},
                      {0.62f, 0.7f, 0.55f},
                      {0.3f, 0.4f, 0.25f},
                      20.0f,
                      -48.0f,
                      -32.0f,
                      {1.0f, 0.95f, 0.86f},
                      1.35f,
                      1.0f,
                      1.05f,
                      {0.76f, 0.84f, 0.9f}};
const DaypartLook DUSK{{0.26f, 0.3f, 0.55f},
                       {0.95f, 0.62f, 0.42f},
                       {0.5f, 0.42f, 0.36f},
                       DAY.ground_bottom,
                       DAY.sun_disc,
                       -14.0f,
                       -60.0f,
                       {1.0f, 0.68f, 0.45f},
                       0.9f,
                       0.75f,
                       DAY.exposure,
                       {0.75f, 0.6f, 0.55f}};
const DaypartLook NIGHT{{0.03f, 0.05f, 0.12f},
                        {0.1f, 0.14f, 0.24f},
                        {0.08f, 0.1f, 0.12f},
                        {0.03f, 0.04f, 0.05f},
                        2.0f,
                        -55.0f,
                        40.0f,
                        {0.6f, 0.7f, 1.0f},
                        0.32f,
                        0.5f,
                        1.25f,
                        {0.12f, 0.15f, 0.24f}};

// The world's hooks with the garden's own creature spawning.
class SceneHooks : public GardenHooks {
 public:
  SceneHooks(GardenScene* scene, eng::Node* bugs) : GardenHooks(bugs), _scene(scene) {}
  void spawn_creature(const std::string& type, glm::vec3 at, const GroundRect& area,
                      const SharedObstacles& circles, CellId cell) override {
    _scene->spawn_creature(type, at, area, circles, cell);
  }
  // Stones belong to the Methods node, so a request that comes while there is none is dropped.
  void add_stone(eng::Node* parent, glm::vec3 at, float yaw, uint32_t variant) override {
    if (_scene->methods) _scene->methods->add_stone(parent, at, yaw, variant);
  }

 private:
  GardenScene* _scene;
};

}  // namespace

const DaypartLook& GardenScene::look(const std::string& daypart) {
  if (daypart == "dusk") return DUSK;
  if (daypart == "night") return NIGHT;
  return DAY;
}

GardenScene::GardenScene(GameState* state)
    : eng::Node3D("Garden"), _gs(state ? state : &GameState::instance()) {
  rares = std::make_unique<GardenRares>(*this);
  photo = std::make_unique<GardenPhoto>(*this);
}

GardenScene::~GardenScene() = default;

void GardenScene::register_in(Transition& transition) {
  transition.register_scene(Transition::GARDEN, [] { return std::make_unique<GardenScene>(); });
}

// ==== opening ====

void GardenScene::on_enter_tree() {
  // A later entry into the tree stops here, so the nodes, lists and signal connections are not
  // made twice.
  if (_opened) return;
  _opened = true;
  // Reseeding puts both generators at a known start, so the opening's draws do not depend on
  // anything drawn before it.
  rng.seed(SEED);
  shot_rng.seed(SHOT_SEED);
  _build_world();
  _build_player();
  bugs_root = make_child<eng::Node3D>("Bugs");

  // Stones, traps and the dip net; the yard stones' circles and masks join the yard's lists.
  methods = make_child<Methods>();
  methods->setup(this);
  methods->add_yard_stones(this);
  // Second call on purpose: _build_world sent the masks before the yard stones had added theirs.
  _set_grass_masks(yard.grass_masks);

  // The world cells beyond the fence; nothing loads before the first frame.
  hooks = std::make_unique<SceneHooks>(this, bugs_root);
  // Needs _build_player to have run. The player and the change callback are both set before setup
  // hands the hooks to the world.
  hooks->player = player();
  hooks->on_world_changed = [this] { world_changed(); };
  world = make_child<World>();
  world->set_clock(&gs().clock());
  world->setup(hooks.get(), gs().data.world_seed);

  weather_now = Weather::now(gs().clock().unix_time());
  _setup_weather();
  for (int i = 0; i < BUG_COUNT; ++i) _spawn_bug();

  // The backdrop stops here with the yard, world and creatures in place, but no lures, tutorial,
  // sound change, interface or signals. ui_ready stays false, which also keeps legendary toasts
  // quiet.
  if (menu_bg) {
    _net_pivot->set_visible(false);
    walker.set_pose(BACKDROP_AT, BACKDROP_YAW, BACKDROP_PITCH);
    return;
  }
  // The arrival pose is used once and then cleared, so the next opening does not start from it
  // again.
  walker.arrive(gs().arrive);
  gs().arrive.clear();
  // Markers of the lures still working.
  for (const Json& l : gs().active_lures())
    _place_lure_node(eng::json_get_string(l, "id"), {float(eng::json_get_number(l, "x")), 0.0f,
                                                     float(eng::json_get_number(l, "z"))});
  if (gs().tutorial_active()) _start_tutorial();
  if (Audio* audio = Audio::instance_or_null()) {
    audio->music(false);
    audio->ambience(true);
  }
  _build_ui();
  if (ui) photo->interface_layer = eng::Weak<eng::Control>(ui);  // what photo mode hides
  _connect_signals();
  methods->start();
}

void GardenScene::_connect_signals() {
  if (Loc* loc = Loc::global())
    loc->changed.connect(this, [this] {
      // The model can signal while the garden is out of the tree and its interface is gone, so
      // each handler here checks for the tree first.
      if (is_inside_tree()) _rebuild_ui();
    });
  gs().story_changed.connect(this, [this] {
    // The order of the test matters: take_chapter_announcement is not called by a garden outside
    // the tree, so the announcement is left alone.
    if (is_inside_tree() && gs().take_chapter_announcement())
      _toast(gs().text().t("chapter_ready"), 2.6f);
  });
  gs().events_changed.connect(this, [this] {
    if (!is_inside_tree()) return;
    _refresh_mail();
    if (!gs().pending_event().empty()) _toast(gs().text().t("new_letter"), 1.8f);
  });
  gs().event_news.connect(this, [this](const std::string& text) {
    if (is_inside_tree()) _toast(text, 2.4f);
  });
}

void GardenScene::_build_world() {
  _env = std::make_shared<eng::Environment>();
  _env->background = eng::Background::Sky;
  _env->sky.curve = 0.12f;
  _env->ambient_source = eng::AmbientSource::Sky;
  _env->ambient_energy = 1.0f;
  _env->tonemap = eng::ToneMap::Filmic;
  // A starting value like ambient_energy above; _apply_daypart overwrites both before the first
  // frame, so tune them in the daypart looks instead.
  _env->exposure = 1.05f;
  _env->adjustments = true;
  _env->saturation = 1.0f;
  _env->contrast = 1.02f;
  _env->fog = true;
  _env->fog_start = FOG_START;
  _env->fog_end = FOG_END;
  _env->fog_amount = FOG_DENSITY;
  // Fog tints the ground and objects but leaves the sky to its own gradient.
  _env->fog_sky = false;
  make_child<eng::WorldEnvironment>(_env, "Environment");
  _claim_window_environment();

  _sun = make_child<eng::DirectionalLight3D>("Sun");
  _sun->light.angular_size = 2.5f;
  const Device* dev = Device::instance_or_null();
  // Without a device service to ask, shadows stay on.
  _sun->light.shadow = dev ? dev->shadows() : true;
  _sun->light.shadow_opacity = 0.75f;
  _sun->light.shadow_softness = 3.0f;
  _sun->light.shadow_cascades = 2;
  _sun->light.shadow_distance = SHADOW_RANGE;

  _daypart = std::string(name_of(BugDB::daypart(gs().clock())));
  // Writes to both the environment and the sun, so it has to follow the creation of both.
  _apply_daypart(_daypart);
  _build_ground();
  _build_grass();

  yard.build(this);
  obstacles = yard.circles;  // the very list: yard stones appended later count
  segments = yard.segments;
  flower_spots = yard.flower_spots;
  // Comes after _build_grass, which makes the material; before that, the masks would be stored but
  // not sent to the shader.
  _set_grass_masks(yard.grass_masks);
}

// A SubView among the ancestors means the garden is drawn into that view, so the window's
// environment is left untouched and _lent_env stays false.
void GardenScene::_claim_window_environment() {
  // The window's view draws with its own environment in place of the tree's; while the garden
  // is drawn by the window it lends the window its sky, and gives the old one back on leaving.
  for (const eng::Node* n = parent(); n; n = n->parent())
    if (dynamic_cast<const eng::SubView*>(n)) return;
  eng::WindowView& w = eng::window_view();
  _window_env = w.environment;
  w.environment = _env;
  _lent_env = true;
}

// The interface is freed with its layer, so every pointer into it is nulled. Per-frame code tests
// joystick, marker, net_btn and ui_ready before using them.
void GardenScene::on_exit_tree() {
  if (ui) ui->queue_free();
  ui = ui_base = marker = tut_overlay = safe = nullptr;
  joystick = nullptr;
  net_btn = desk_btn = lure_btn = photo_btn = _quest_btn = _mail_btn = jar_btn = nullptr;
  hint = toast = tut_text = nullptr;
  area_pill = catch_layer = tut_panel = popup = popup_root = nullptr;
  coin_pill = nullptr;
  catch_bar = nullptr;
  ui_ready = false;
  if (!_lent_env) return;
  eng::WindowView& w = eng::window_view();
  // Gives the old sky back only if the window still shows this garden's. If another scene has set
  // its own in the meantime, that one stays.
  if (w.environment == _env) w.environment = _window_env;
  _lent_env = false;
}

// Changes the look only; _daypart is left to the caller.
void GardenScene::_apply_daypart(const std::string& dp) {
  const DaypartLook& l = look(dp);
  _env->sky.top_color = l.sky_top;
  _env->sky.horizon_color = l.sky_horizon;
  _env->sky.ground_horizon_color = l.ground_horizon;
  _env->sky.ground_bottom_color = l.ground_bottom;
  _env->sky.sun_angle_max = l.sun_disc;
  _env->ambient_energy = l.ambient;
  _env->exposure = l.exposure;
  _env->fog_color = l.fog_color;
  // The table holds degrees and the node takes radians: the day's -48 becomes about -0.84.
  _sun->set_rotation({l.sun_x * DEG, l.sun_y * DEG, 0.0f});
  _sun->light.color = l.sun_color;
  _sun->light.energy = l.sun_energy;
}

void GardenScene::_build_ground() {
  auto mat = std::make_shared<eng::ShaderMaterial>("stylized_ground");
  eng::NoiseParams np;
  np.frequency = 0.02f;
  np.seed = 3;
  mat->set_param("noise_tex", eng::Texture::from_image(eng::noise_image(256, 256, np)));
  // The detail texture is optional, and has_detail is set only together with it, so the shader is
  // never told of a texture that failed to load.
  if (auto detail = eng::ResourceLoader::get().texture(GROUND_DETAIL)) {
    mat->set_param("detail_tex", detail);
    mat->set_param("has_detail", true);
  }
  auto* ground =
      make_child<eng::MeshInstance3D>(eng::make_mesh(eng::plane_arrays({GROUND, GROUND})), mat);
  ground->set_name("Ground");
  ground->cast_shadow = false;
}

// ==== grass ====

eng::SurfaceArrays GardenScene::_blade_clump() {
  // A fixed seed gives the same four blades on every run.
  eng::Rng r(5);
  eng::SurfaceBuilder sb;
  const glm::vec3 up{0.0f, 1.0f, 0.0f};
  for (int b = 0; b < 4; ++b) {
    const float yaw = float(r.randf_range(0.0, TAU));
    const float h = float(r.randf_range(0.035, 0.06));
    const float w = float(r.randf_range(0.005, 0.008));
    const float lean = float(r.randf_range(0.005, 0.025));
    const float bx = float(r.randf_range(-0.04, 0.04));
    const float bz = float(r.randf_range(-0.04, 0.04));
    const glm::vec3 base{bx, 0.0f, bz};
    const glm::vec3 right{std::cos(yaw), 0.0f, std::sin(yaw)};
    const glm::vec3 fwd{-std::sin(yaw), 0.0f, std::cos(yaw)};
    // With right level and up vertical, this cross product equals fwd, so the whole blade shares
    // one flat normal along its lean.
    const glm::vec3 n = glm::normalize(glm::cross(right, up));
    glm::vec3 rows[3][2];
    for (int k = 0; k < 3; ++k) {
      const float t = 0.5f * float(k);
      // The lean grows with the square of the height: none at the root, a quarter at the middle,
      // all of it at the tip, which bends the blade instead of tilting it.
      const glm::vec3 c = base + glm::vec3(0.0f, t * h, 0.0f) + fwd * lean * t * t;
      // Half-width tapers from w at the root to 0.525w in the middle and 0.05w at the tip.
      const float hw = w * (1.0f - 0.95f * t);
      rows[k][0] = c - right * hw;
      rows[k][1] = c + right * hw;
    }
    auto vert = [&](glm::vec3 p, float t) {
      sb.set_normal(n);
      // The red channel carries the height along the blade, 0 at the root, 0.5 in the middle and 1
      // at the tip, for the shader to read.
      sb.set_color({t, 0.0f, 0.0f, 1.0f});
      sb.add_vertex(p);
    };
    // Two quads join the three rows, two triangles each, so a blade takes 12 vertices and the
    // clump 48.
    for (int k = 0; k < 2; ++k) {
      const float t0 = 0.5f * float(k), t1 = t0 + 0.5f;
      vert(rows[k][0], t0);
      vert(rows[k + 1][0], t1);
      vert(rows[k][1], t0);
      vert(rows[k][1], t0);
      vert(rows[k + 1][0], t1);
      vert(rows[k + 1][1], t1);
    }
  }
  return sb.arrays();
}

eng::MultiMeshPtr GardenScene::_grass_mm(int count) const {
  // Built on the first call and shared by the dense and the sparse set, which differ only in how
  // they place it.
  static const eng::MeshPtr clump = eng::make_mesh(_blade_clump());
  // Seeding by the count keeps each density's layout the same on every run and gives the two
  // densities different ones.
  eng::Rng r{uint64_t(count)};
  auto mm = std::make_shared<eng::MultiMesh>();
  mm->mesh = clump;
  mm->use_custom_data = true;
  mm->set_instance_count(count);
  for (int i = 0; i < count; ++i) {
    // Clumps lie from 0 to GRASS_TILE, measured from the tile's low corner and not its centre;
    // _update_grass positions the tiles to match.
    const float x = float(r.randf_range(0.0, GRASS_TILE));
    const float z = float(r.randf_range(0.0, GRASS_TILE));
    const float s = float(r.randf_range(0.75, 1.25));
    const float turn = float(r.randf_range(0.0, TAU));
    const float sy = s * float(r.randf_range(0.85, 1.15));
    // A vertex is scaled first, then turned, then moved, so the turn happens about the clump's own
    // root.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), {x, 0.0f, z});
    m = glm::rotate(m, turn, {0.0f, 1.0f, 0.0f});
    m = glm::scale(m, {s, sy, s});
    mm->set_instance_transform(i, m);
    mm->set_instance_custom_data(i, {float(r.randf()), 0.0f, 0.0f, 0.0f});
  }
  return mm;
}

void GardenScene::_build_grass() {
  _grass_mat = std::make_shared<eng::ShaderMaterial>("grass");
  _dense = _grass_mm(DENSE_CLUMPS);
  _sparse = _grass_mm(SPARSE_CLUMPS);
  // Tiles start with no multimesh and no place; the first _update_grass gives them both.
  for (size_t k = 0; k < _tiles.size(); ++k) {
    auto* tile = make_child<eng::MultiMeshInstance3D>("Grass");
    tile->material_override = _grass_mat;
    tile->cast_shadow = false;
    _tiles[k] = tile;
  }
}

void GardenScene::_update_grass() {
  const glm::vec2 p = walker.pos;
  // floor, not a plain cast, keeps tiles even across zero: x = -0.5 gives tile -1, where a cast
  // would give 0 and make that tile twice as wide. The y of walker.pos is the world's z.
  const glm::ivec2 tile{int(std::floor(p.x / GRASS_TILE)), int(std::floor(p.y / GRASS_TILE))};
  // Nothing moves until the walker crosses a tile border, so most frames end here.
  if (tile == _grass_center) return;
  _grass_center = tile;
  ++grass_moves;
  int k = 0;
  for (int dz = -GRASS_HALF; dz <= GRASS_HALF; ++dz) {
    for (int dx = -GRASS_HALF; dx <= GRASS_HALF; ++dx) {
      eng::MultiMeshInstance3D* t = _tiles[size_t(k++)];
      // Lays a 7 by 7 square around the walker's tile. At x = 3.1 the tile is 1, so the grass
      // covers x from -4 to 10.
      t->set_position({float(tile.x + dx) * GRASS_TILE, 0.0f, float(tile.y + dz) * GRASS_TILE});
      // The walker's tile and its eight neighbours get the dense set, the other 40 the sparse one.
      t->multimesh = std::max(std::abs(dx), std::abs(dz)) <= 1 ? _dense : _sparse;
    }
  }
}

void GardenScene::_set_grass_masks(const std::vector<GrassMask>& rects) {
  // The list given to the shader has MASKS entries whatever the input: spare slots are filled with
  // NO_MASK, and rectangles past the sixteenth are ignored.
  _masks.assign(MASKS, glm::vec4(NO_MASK));
  for (size_t i = 0; i < rects.size() && i < size_t(MASKS); ++i) {
    const GrassMask& r = rects[i];
    // Turns corner and size into low and high corners: x 1, z 2, w 3, d 4 becomes (1, 2, 4, 6).
    _masks[i] = {r.x, r.z, r.x + r.w, r.z + r.d};
  }
  if (_grass_mat) _grass_mat->set_param("masks", _masks);
}

// ==== player and net ====

void GardenScene::_build_player() {
  // Must come first, because the net hangs from the camera that the walker holds.
  walker._build_player(this);
  walker.obstacles = obstacles;
  walker.segments = segments;
  _build_net();
}

eng::SurfaceArrays GardenScene::_net_bag(float r, float depth) {
  constexpr int COLS = 40, ROWS = 22;
  std::array<float, ROWS + 1> rho{}, y{}, v{};
  for (int j = 0; j <= ROWS; ++j) {
    const float t = float(j) / float(ROWS);
    // The bag keeps nearly its full radius near the mouth and closes to a point at t = 1. The max
    // keeps a rounding error from putting a negative number under the root.
    rho[size_t(j)] = r * std::sqrt(std::max(0.0f, 1.0f - std::pow(t, 2.4f)));
    y[size_t(j)] = -depth * t;
    if (j == 0) continue;
    const float s =
        std::hypot(rho[size_t(j)] - rho[size_t(j - 1)], y[size_t(j)] - y[size_t(j - 1)]);
    // Width of one net cell at this height, the ring's circumference over NET_CELLS. The ring
    // shrinks to nothing at the tip, so the radius is held at 0.12r or more; with r = 0.144 a cell
    // never gets narrower than about 0.0036, and the division below stays finite.
    const float c =
        TAU * std::max((rho[size_t(j)] + rho[size_t(j - 1)]) / 2.0f, 0.12f * r) / NET_CELLS;
    // v counts cells down the side, stepping by slant length over cell width, so cells stay about
    // as tall as they are wide while the bag narrows.
    v[size_t(j)] = v[size_t(j - 1)] + s / c;
  }
  eng::SurfaceBuilder sb;
  auto corner = [&](int k, int m) {
    // k runs up to COLS, so the last column ends at u = 1 on the same spot as u = 0, and the
    // pattern does not run backwards across the seam.
    const float a = TAU * float(k) / float(COLS);
    sb.set_uv({float(k) / float(COLS), v[size_t(m)]});
    sb.add_vertex({std::cos(a) * rho[size_t(m)], y[size_t(m)], std::sin(a) * rho[size_t(m)]});
  };
  for (int j = 0; j < ROWS; ++j) {
    for (int i = 0; i < COLS; ++i) {
      corner(i, j), corner(i + 1, j), corner(i + 1, j + 1);
      corner(i, j), corner(i + 1, j + 1), corner(i, j + 1);
    }
  }
  sb.generate_normals(true);
  return sb.arrays();
}

namespace {

// A tapered rod along d centred at c, radius r0 at the end toward -d and r1 at the end toward d.
eng::MeshInstance3D* rod(eng::Node* parent, float r0, float r1, float len, glm::vec3 c, glm::vec3 d,
                         eng::MaterialPtr mat) {
  // The cylinder runs along +y with its top (+y) radius first: +y is turned onto d.
  const glm::vec3 up{0.0f, 1.0f, 0.0f};
  const glm::vec3 axis = glm::cross(up, d);
  // d must have unit length for the dot product to be a cosine; the clamp keeps rounding from
  // pushing it outside the range of acos.
  const float angle = std::acos(std::clamp(glm::dot(up, d), -1.0f, 1.0f));
  glm::mat4 xf = glm::translate(glm::mat4(1.0f), c);
  // When d points straight up the cross product is zero; normalising it would give NaN, and no
  // turn is needed.
  if (glm::length(axis) > 1e-5f) xf = glm::rotate(xf, angle, glm::normalize(axis));
  eng::SurfaceBuilder sb;
  sb.append(eng::cylinder_arrays(r1, r0, len, 12, 1), xf);
  auto* mi = parent->make_child<eng::MeshInstance3D>(eng::make_mesh(sb.arrays()), std::move(mat));
  mi->cast_shadow = false;
  return mi;
}

}  // namespace

void GardenScene::_build_net() {
  constexpr float R = 0.146f;
  _net_pivot = cam()->make_child<eng::Node3D>("NetPivot");
  // NET_HOME in the header holds the same numbers, so change the two together.
  _net_pivot->set_position({0.2f, -0.38f, -0.62f});
  _net_pivot->set_scale(glm::vec3(0.7f));
  _net_ring = _net_pivot->make_child<eng::Node3D>("NetRing");
  _net_ring->set_position({-0.06f, 0.13f, -0.18f});
  _net_ring->set_rotation({35.0f * DEG, -18.0f * DEG, 0.0f});

  auto metal = std::make_shared<eng::StandardMaterial>();
  metal->albedo = {0.75f, 0.76f, 0.78f, 1.0f};
  metal->metallic = 1.0f;
  metal->roughness = 0.3f;
  auto* ring = _net_ring->make_child<eng::MeshInstance3D>(
      eng::make_mesh(eng::torus_arrays(R - 0.006f, R + 0.006f, 48, 8)), metal);
  ring->cast_shadow = false;

  const glm::vec3 d = glm::normalize(glm::vec3(0.0f, -0.12f, 1.0f));
  const glm::vec3 rim{0.0f, 0.0f, R};
  // The metal socket spans -0.005 to 0.065 along d from the rim, and the wooden handle below spans
  // 0.06 to 0.91, so the two overlap slightly and leave no gap.
  rod(_net_ring, 0.011f, 0.012f, 0.07f, rim + 0.03f * d, d, metal);
  auto wood = std::make_shared<eng::StandardMaterial>();
  wood->albedo = {0.9f, 0.75f, 0.6f, 1.0f};
  wood->albedo_texture = eng::ResourceLoader::get().texture(NET_WOOD);
  wood->roughness = 0.55f;
  rod(_net_ring, 0.0105f, 0.013f, 0.85f, rim + 0.485f * d, d, wood);

  auto bag_mat = std::make_shared<eng::ShaderMaterial>("net");
  // The bag's mouth radius of 0.144 falls within the ring's tube, 0.140 to 0.152, which hides the
  // edge.
  auto* bag = _net_ring->make_child<eng::MeshInstance3D>(eng::make_mesh(_net_bag(R - 0.002f, 0.3f)),
                                                         bag_mat);
  bag->set_name("NetBag");
  bag->cast_shadow = false;
}

// ==== creatures ====

float GardenScene::_ground_y(const std::string& type) {
  if (BugDB::flyer(type)) return 0.0f;
  if (type == "lizard" || type == "snake") return 0.006f;
  return WALKER_Y;
}

namespace {

// What both kinds of creature share: species, size, own generator, roaming rectangle at the
// species' rest height, obstacles, the player to flee from and the hover band.
std::unique_ptr<Bug3D> new_creature(const std::string& type, eng::Rng& rng, const GroundRect& area,
                                    const SharedObstacles& circles, eng::Node3D* player) {
  auto bug = std::make_unique<Bug3D>();
  bug->type = type;
  bug->set_scale(glm::vec3(float(BugDB::garden_scale(type))));
  // Each creature takes one draw from the scene's generator and then uses its own, so its later
  // moves do not disturb the scene's sequence.
  bug->rng.seed(rng.next_u32());
  bug->area_radius = 0.0f;
  bug->area_size = {area.w, area.d};
  bug->area_center = {area.x + area.w / 2.0f, GardenScene::_ground_y(type), area.z + area.d / 2.0f};
  bug->obstacles = circles;
  bug->player = player;
  bug->fly_min = GardenScene::FLY_MIN;
  bug->fly_max = GardenScene::FLY_MAX;
  return bug;
}

}  // namespace

// An empty type draws one from the yard's species, weighted by the spawn multiplier at the
// walker's position; a given type skips that draw. The creature belongs to bugs_root, and the
// returned pointer only borrows it.
Bug3D* GardenScene::_spawn_bug(const std::string& type) {
  const glm::vec2 at = walker.pos;
  const std::string kind = type.empty()
                               ? BugDB::pick("yard", rng, gs().clock(), true,
                                             [this, at](std::string_view t) {
                                               return gs().spawn_mult(std::string(t), at.x, at.y);
                                             })
                               : type;
  const GroundRect& y = Backyard::YARD;
  // The margin comes off both sides, so each dimension shrinks by 1.6.
  const GroundRect area{y.x + YARD_MARGIN, y.z + YARD_MARGIN, y.w - 2.0f * YARD_MARGIN,
                        y.d - 2.0f * YARD_MARGIN};
  auto bug = new_creature(kind, rng, area, obstacles, player());
  glm::vec3 p;
  // Three out of four creatures start near a flower. The empty test comes first and also protects
  // the modulo below from dividing by zero.
  if (!flower_spots.empty() && rng.randf() < FLOWER_START) {
    const glm::vec3 f = flower_spots[size_t(rng.next_u32() % flower_spots.size())];
    const float jx = float(rng.randf_range(-FLOWER_JITTER, FLOWER_JITTER));
    const float jz = float(rng.randf_range(-FLOWER_JITTER, FLOWER_JITTER));
    p = f + glm::vec3(jx, 0.0f, jz);
  } else {
    p = bug->random_point();
  }
  p.y = _ground_y(kind);
  // A flower near the fence plus the jitter can fall outside the roaming rectangle, so the point
  // is pulled back in.
  bug->set_position(bug->clamp_point(p));
  Bug3D* raw = bug.get();
  bugs_root->add_child(std::move(bug));
  rares->_maybe_hide(raw);
  return raw;
}

Bug3D* GardenScene::spawn_creature(const std::string& type, glm::vec3 at, const GroundRect& area,
                                   const SharedObstacles& circles, CellId cell) {
  auto bug = new_creature(type, rng, area, circles, player());
  bug->set_meta(GardenHooks::CELL_META, cell);
  // Creatures that spawn before the interface exists, or behind the menu, are not announced.
  if (BugDB::info(type).rarity == Rarity::legendary && ui_ready && !menu_bg) {
    const TextSource& tx = gs().text();
    const std::string text = Loc::format(tx.t("legendary_near"), {tx.t(type)});
    // Posted for the end of the frame, after whatever else the frame shows.
    if (eng::SceneTree* t = tree())
      t->call_deferred([this, text] { _toast(text, LEGEND_HOLD); }, this);
    else
      _toast(text, LEGEND_HOLD);
  }
  const float jx = float(rng.randf_range(-CELL_JITTER, CELL_JITTER));
  const float jz = float(rng.randf_range(-CELL_JITTER, CELL_JITTER));
  bug->set_position({at.x + jx, _ground_y(type), at.z + jz});
  Bug3D* raw = bug.get();
  bugs_root->add_child(std::move(bug));
  raw->set_position(raw->clamp_point(raw->position()));
  rares->_maybe_hide(raw);
  return raw;
}

bool GardenScene::catchable(const Bug3D& b) {
  if (b.state == Bug3D::State::CAUGHT) return false;
  return !GardenRares::is_hidden(b);
}

// Limit and distance must share a unit: nearest_bug passes ground distance, _pick_at interface
// units. The search starts from the limit itself, so a creature exactly at the limit is not
// chosen.
Bug3D* GardenScene::_closest(float limit,
                             const std::function<float(glm::vec3 point)>& distance) const {
  if (!cam()) return nullptr;
  Bug3D* best = nullptr;
  float best_d = limit;
  for (Bug3D* b : bugs()) {
    if (!catchable(*b)) continue;
    const glm::vec3 p = _bug_point(*b);
    // A point behind the camera can still project to a place on the screen, so it is ruled out
    // before measuring.
    if (cam()->is_position_behind(p)) continue;
    const float d = distance(p);
    if (d < best_d) {  // strictly nearer: the first found wins a tie
      best_d = d;
      best = b;
    }
  }
  return best;
}

Bug3D* GardenScene::nearest_bug() const {
  if (!player()) return nullptr;
  const glm::vec3 body = player()->global_position();
  // Measured along the ground, so a flyer's height does not put it out of reach.
  return _closest(CATCH_RANGE, [body](glm::vec3 p) { return _hdist(p, body); });
}

Bug3D* GardenScene::_pick_at(glm::vec2 screen) const {
  // The reach is in interface units; the view may have more pixels to the unit.
  const float scale = _view_scale();
  return _closest(TAP_PICK, [this, screen, scale](glm::vec3 p) {
    // Pixels over scale gives units: at scale 2, a creature 150 pixels from the tap is 75 units
    // away and within the 110 limit.
    return glm::length(cam()->unproject_position(p) - screen) / scale;
  });
}

// Creatures win over stones and traps, and those win over walking. A creature out of reach becomes
// the walker's pending one; once the walker reports reaching it, on_process starts the catch.
void GardenScene::_tap(glm::vec2 screen) {
  if (photo->_photo_mode) return;  // the camera only looks
  if (Bug3D* b = _pick_at(screen)) {
    if (_hdist(b->global_position(), player()->global_position()) < CATCH_RANGE)
      start_catch(b);
    else
      walker._pending_bug = b;
    return;
  }
  // Then the stones and traps, in interface units.
  const float units =
      cam()->view_size.y > 0.0f ? eng::Canvas::UNITS_HIGH / cam()->view_size.y : 1.0f;
  if (methods->tap(screen * units)) {
    // Forget a creature tapped earlier, or the walker would still go to it and start a catch.
    walker._pending_bug = nullptr;
    return;
  }
  walker.tap_ground(cam()->project_ray_origin(screen), cam()->project_ray_normal(screen));
}

void GardenScene::_update_marker() {
  if (!ui_ready) return;
  // During a catch the marker stays on its target even if another creature comes nearer.
  Bug3D* target = _catch_bug.get();
  if (!target) target = nearest_bug();
  marker_shown = false;
  if (target) {
    const glm::vec3 p = _bug_point(*target);
    if (!cam()->is_position_behind(p)) {
      marker_shown = true;
      marker_at = cam()->unproject_position(p);
    }
  }
  // catch_on lasts until the caught popup closes, longer than _catch_bug may live, so the button
  // stays off for all of that time.
  net_enabled = target && !catch_on;
}

// Returns a new list, so callers can add or remove creatures while going through it; the pointers
// are borrowed and should not be kept across frames.
std::vector<Bug3D*> GardenScene::bugs() const {
  std::vector<Bug3D*> out;
  if (!bugs_root) return out;
  for (const auto& n : bugs_root->children())
    if (auto* b = dynamic_cast<Bug3D*>(n.get())) out.push_back(b);
  return out;
}

void GardenScene::_separate() {
  std::vector<eng::Weak<Bug3D>> list;
  for (Bug3D* b : bugs()) list.emplace_back(b);
  Bug3D::separate(list);
}

void GardenScene::world_changed() {
  // Starts from a copy of the yard's circles, so repeated changes do not pile up: with 5 world
  // circles the result is the yard's plus 5 each time.
  auto fresh = std::make_shared<ObstacleCircles>(*yard.circles);
  for (const ObstacleCircle& c : world->circles()) fresh->push_back(c);
  obstacles = fresh;
  walker.obstacles = obstacles;
  // The yard's masks go first, so when there are more than sixteen in all, the world's are the
  // ones left out.
  std::vector<GrassMask> masks = yard.grass_masks;
  for (const GrassMask& m : world->masks()) masks.push_back(m);
  _set_grass_masks(masks);
}

float GardenScene::_hdist(glm::vec3 a, glm::vec3 b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

glm::vec3 GardenScene::_bug_point(const Bug3D& b) {
  // Follows the drawn model where there is one, since it can sit away from the creature's own
  // origin.
  const eng::Node3D* m = b._model ? b._model : &b;
  return m->global_position() + glm::vec3(0.0f, 0.015f, 0.0f);
}

// ==== zones and exits ====

void GardenScene::_zone_check() {
  const std::string z = world->zone_at(walker.pos);
  // _zone starts as "yard", so opening there triggers no refresh or toast.
  if (z == _zone) return;
  _zone = z;
  _refresh_area();
  if (gs().discover(z)) {
    const TextSource& tx = gs().text();
    _toast(Loc::format("%s: %s", {tx.t("new_zone"), tx.t("zone_" + z)}), 1.2f);
  }
}

void GardenScene::_go_room() {
  // From here on_process returns early, so standing in the doorway cannot start a second
  // transition.
  leaving = true;
  gs().arrive.clear();
  if (Transition* tr = Transition::instance()) tr->go(Transition::ROOM);
}

void GardenScene::_go_desk() {
  if (leaving) return;
  leaving = true;
  // Until setup is done, the desk button leads to the room instead.
  if (!gs().setup_done()) {
    gs().arrive.clear();
    if (Transition* tr = Transition::instance()) tr->go(Transition::ROOM);
    return;
  }
  gs().desk_from = "garden";
  if (Transition* tr = Transition::instance()) tr->go(Transition::DESK);
}

// ==== frames ====

void GardenScene::_backdrop_frame(double dt) {
  _t += float(dt);
  // Swings between -0.20 and 0.44, one full sway taking about 52 seconds; the position stays put.
  walker.yaw = BACKDROP_YAW + BACKDROP_SWAY * std::sin(BACKDROP_RATE * _t);
  walker.set_pose(walker.pos, walker.yaw, BACKDROP_PITCH);
  _update_grass();
  world->update({walker.pos.x, 0.0f, walker.pos.y}, dt);
  _separate();
}

void GardenScene::on_process(double dt) {
  if (!_opened) return;
  if (menu_bg) {
    _backdrop_frame(dt);
    return;
  }
  if (leaving) return;
  // ---- hidden rare creatures and photo mode ----
  _t += float(dt);  // the glints' beat
  // Runs before the photo mode check, so hidden creatures keep their timing while the camera is
  // up.
  rares->step(dt);
  methods->set_hud_shown(!photo->_photo_mode);
  if (photo->_photo_mode) {
    // Photo mode ends the frame here: grass, cell streaming, zones, tutorial and marker all wait.
    walker.step(dt, WalkFrame{.photo = true});
    return;
  }
  // ---- end hidden rare creatures and photo mode ----
  _update_grass();
  world->update({walker.pos.x, 0.0f, walker.pos.y}, dt);
  _zone_check();
  _separate();
  WalkFrame in;
  if (joystick) in.stick = joystick->vector();
  in.busy = busy() || methods->busy();
  in.catching = _catch_bug.get();
  const WalkStep s = walker.step(dt, in);
  // The walker reports a plain node; if it is not a creature the cast gives null, which
  // start_catch ignores.
  if (s.reached) start_catch(dynamic_cast<Bug3D*>(s.reached));
  methods->process(dt);
  _update_tutorial();
  // Follows the walker's step, so the marker is projected with this frame's camera pose.
  _update_marker();
  if (marker) {
    marker->set_visible(marker_shown);
    if (marker_shown) marker->queue_redraw();
  }
  if (net_btn) net_btn->set_disabled(!net_enabled);
  if (s.exit == WalkExit::HouseDoor) _go_room();
}

void GardenScene::_enter_photo() {
  if (photo) photo->_enter_photo();
}

}  // namespace glim
