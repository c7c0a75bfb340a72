// The room's build: light, materials, the merged shell and furniture, books, jars, wall photos
// and the bought desk with its props.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "art/art.h"
#include "art/desk_nodes.h"
#include "art/footprint.h"
#include "art/models.h"
#include "engine/assets/resource_loader.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/render/environment.h"
#include "engine/render/image.h"
#include "engine/render/nodes.h"
#include "engine/render/primitives.h"
#include "engine/render/texture.h"
#include "garden/room_scene.h"
#include "garden/scenery_textures.h"
#include "services/device.h"
#include "state/desk_db.h"
#include "state/game_state.h"

namespace glim {

namespace {

constexpr float DEG = eng::PI / 180.0f;

// One row of the room's material table.
struct MatRow {
  const char* key;
  const char* tex;  // "" for none
  // Becomes the triplanar uv_scale, so it has no effect on rows without a texture.
  float scale;
  glm::vec4 tint;
  float rough;
};

// Looked up by key in _mat(key). A tint alpha below 1, as in glass and jar, switches the material
// to alpha blending.
const MatRow MATS[] = {
    {"floor", "wood_floor_deck", 0.6f, {1.0f, 0.9f, 0.78f, 1.0f}, 0.55f},
    // A tint above 1 brightens the plaster.
    {"wall", "white_plaster_02", 1.6f, {1.16f, 1.12f, 1.04f, 1.0f}, 0.85f},
    {"trim", "", 1.0f, {0.95f, 0.95f, 0.93f, 1.0f}, 0.6f},
    {"skirt", "", 1.0f, {0.92f, 0.9f, 0.86f, 1.0f}, 0.5f},
    {"glass", "", 1.0f, {0.6f, 0.72f, 0.78f, 0.25f}, 0.05f},
    {"curtain", "", 1.0f, {0.55f, 0.68f, 0.5f, 1.0f}, 1.0f},
    {"panel", "wood_table_001", 1.4f, {0.86f, 0.68f, 0.5f, 1.0f}, 0.6f},
    {"rail", "wood_table_001", 1.4f, {0.66f, 0.48f, 0.34f, 1.0f}, 0.5f},
    {"beam", "wood_table_001", 1.0f, {0.45f, 0.32f, 0.22f, 1.0f}, 0.7f},
    {"rug", "", 1.0f, {0.4f, 0.18f, 0.15f, 1.0f}, 1.0f},
    {"rug_in", "", 1.0f, {0.72f, 0.6f, 0.44f, 1.0f}, 1.0f},
    {"rug_mid", "", 1.0f, {0.33f, 0.38f, 0.44f, 1.0f}, 1.0f},
    {"mattress", "", 1.0f, {0.93f, 0.92f, 0.88f, 1.0f}, 0.95f},
    {"quilt", "", 1.0f, {0.36f, 0.5f, 0.42f, 1.0f}, 0.95f},
    {"quilt_band", "", 1.0f, {0.85f, 0.78f, 0.6f, 1.0f}, 0.95f},
    {"pillow", "", 1.0f, {0.97f, 0.96f, 0.93f, 1.0f}, 0.95f},
    {"wood", "wood_table_001", 1.2f, {0.78f, 0.6f, 0.45f, 1.0f}, 0.6f},
    {"shade", "", 1.0f, {0.98f, 0.92f, 0.8f, 1.0f}, 0.9f},
    {"cord", "", 1.0f, {0.1f, 0.1f, 0.1f, 1.0f}, 0.85f},
    {"jar", "", 1.0f, {0.8f, 0.92f, 0.9f, 0.22f}, 0.05f},
    {"frame", "", 1.0f, {0.06f, 0.06f, 0.06f, 1.0f}, 0.35f},
    {"moss", "", 1.0f, {0.3f, 0.5f, 0.24f, 1.0f}, 0.9f},
    {"pframe", "", 1.0f, {0.2f, 0.14f, 0.1f, 1.0f}, 0.5f},
};

constexpr glm::vec3 BOOK_COLORS[6] = {{0.5f, 0.2f, 0.17f},  {0.2f, 0.3f, 0.45f},
                                      {0.78f, 0.66f, 0.4f}, {0.25f, 0.4f, 0.28f},
                                      {0.88f, 0.86f, 0.8f}, {0.35f, 0.22f, 0.15f}};
// Heights of the boards above the foot of the bookshelf model.
constexpr float SHELF_LEVELS[4] = {0.06f, 0.46f, 0.86f, 1.26f};
constexpr const char* FILLER_PHOTOS[4] = {"butterfly", "ladybug", "stag_beetle", "dragonfly"};

struct PhotoSpot {
  glm::vec3 at;
  float yaw;
  float size;
};
// The first two hang on the right wall and face -x, the third hangs on the back wall and faces +z.
// `size` is the picture's side; the frame adds 0.06.
const PhotoSpot PHOTO_SPOTS[3] = {{{2.97f, 1.75f, -2.2f}, -eng::PI / 2.0f, 0.42f},
                                  {{2.97f, 1.8f, -1.35f}, -eng::PI / 2.0f, 0.34f},
                                  {{-2.0f, 1.55f, -4.97f}, 0.0f, 0.5f}};

// A scenery texture by folder name; the grain of "wood_table_001" ships as PNG only.
eng::TexturePtr scenery_texture(const std::string& name) {
  if (eng::TexturePtr t = SceneryTextures::by_name(name)) return t;
  return SceneryTextures::by_path("assets/textures/" + name + "/" + name + "_diff_1k.png");
}

// A 3D texture of a canvas picture (the studio's photos); null when it has no pixels.
eng::TexturePtr picture_texture(const eng::TexRef& ref) {
  const eng::CanvasImage* src = ref.image;
  if (!src || src->format() != eng::CanvasImage::Format::RGBA8 || src->width() <= 0 ||
      src->height() <= 0)
    return nullptr;
  // Copied row by row into the 3D image, reading the source as tightly packed rows of 4 bytes per
  // pixel.
  eng::Image img(src->width(), src->height());
  const size_t row = size_t(src->width()) * 4;
  for (int y = 0; y < src->height(); ++y)
    std::memcpy(img.row(y), src->data() + size_t(y) * row, row);
  return eng::Texture::from_image(std::move(img));
}

// The unit vector a yaw looks along: 0 gives +z, -90 degrees gives -x. _wall_photos() uses it to
// push a picture out of its frame.
glm::vec3 facing(float yaw) {
  return {std::sin(yaw), 0.0f, std::cos(yaw)};
}

// Turned by yaw about the vertical, then moved to at.
glm::mat4 placed_at(glm::vec3 at, float yaw = 0.0f) {
  return glm::rotate(glm::translate(glm::mat4(1.0f), at), yaw, glm::vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace

// ==== materials and merging ====

eng::StandardMaterialPtr RoomScene::_mat(const std::string& key, const std::string& tex,
                                         float scale, glm::vec4 tint, float rough) {
  // The first call for a key fixes the material; later calls get the same shared object and their
  // other arguments are ignored.
  auto it = _mats.find(key);
  if (it != _mats.end()) return it->second;
  auto m = std::make_shared<eng::StandardMaterial>();
  m->albedo = tint;
  m->roughness = rough;
  if (tint.a < 1.0f) m->transparency = eng::Transparency::AlphaBlend;
  if (!tex.empty()) {
    m->albedo_texture = scenery_texture(tex);
    // A texture that fails to load leaves the plain tint. World triplanar mapping needs no texture
    // coordinates and lets the grain run on across neighbouring boxes of different sizes.
    if (m->albedo_texture) {
      m->triplanar = true;
      m->triplanar_world = true;
      m->uv_scale = glm::vec3(scale);
    }
  }
  _mats[key] = m;
  return m;
}

eng::StandardMaterialPtr RoomScene::_mat(const std::string& key) {
  auto it = _mats.find(key);
  if (it != _mats.end()) return it->second;
  for (const MatRow& r : MATS) {
    if (key != r.key) continue;
    eng::StandardMaterialPtr m = _mat(key, r.tex, r.scale, r.tint, r.rough);
    // The cache already holds this object, so the extra settings for glass and shade reach later
    // lookups too.
    if (key == "glass") m->specular = 0.9f;
    if (key == "shade") {
      m->emission_on = true;
      m->emission = {1.0f, 0.85f, 0.6f};
      m->emission_energy = 0.6f;
    }
    return m;
  }
  // Accepts exactly book0 to book5. The length test comes before key[4] is read, and the digit
  // range keeps the index inside BOOK_COLORS.
  if (key.rfind("book", 0) == 0 && key.size() == 5 && key[4] >= '0' && key[4] <= '5')
    return _mat(key, "", 1.0f, glm::vec4(BOOK_COLORS[key[4] - '0'], 1.0f), 0.8f);
  eng::log_info("[garden] the room has no material " + key);
  return nullptr;
}

// One batch per material and shadow flag. The key holds only a raw pointer, so _batch_mats keeps
// the shared material alive until the merge.
RoomScene::Batch& RoomScene::_batch(const eng::MaterialPtr& mat, bool shadow) {
  const BatchKey key{mat.get(), shadow};
  _batch_mats.emplace(key, mat);
  return _batches[key];
}

void RoomScene::_box(const eng::MaterialPtr& mat, glm::vec3 size, glm::vec3 center, bool shadow) {
  REFUSE_IF(!mat, , "a box without a material");
  // _commit_boxes() has already emptied the batches by then, so a later box would never reach a
  // mesh.
  REFUSE_IF(_committed, , "a box after the static geometry was merged");
  const BatchKey key{mat.get(), shadow};
  // Order of first use is kept in a list of its own, because the batch keys contain pointers,
  // whose order says nothing about the build.
  if (std::find(_box_order.begin(), _box_order.end(), key) == _box_order.end())
    _box_order.push_back(key);
  _batch(mat, shadow).boxes.add(size, center);
}

void RoomScene::_prim(const eng::MaterialPtr& mat, const eng::SurfaceArrays& mesh,
                      const glm::mat4& xf, bool shadow) {
  REFUSE_IF(!mat, , "a primitive without a material");
  REFUSE_IF(_committed, , "a primitive after the static geometry was merged");
  const BatchKey key{mat.get(), shadow};
  if (std::find(_prim_order.begin(), _prim_order.end(), key) == _prim_order.end())
    _prim_order.push_back(key);
  // Baked to plain triangles in room space so that differently indexed and placed shapes can be
  // appended to one list.
  eng::SurfaceArrays a = mesh.unindexed().transformed(xf);
  // Each shape in a batch must carry the same attributes: tangents and colours are dropped, and
  // missing texture coordinates are filled with zeros to match the vertex count.
  a.tangents.clear();
  a.colors.clear();
  if (a.uvs.size() != a.positions.size()) a.uvs.assign(a.positions.size(), glm::vec2(0.0f));
  _batch(mat, shadow).tris.append(a);
}

// Turns the collected batches into one mesh node each. It works once; call it after the last
// _box() and _prim().
void RoomScene::_commit_boxes() {
  if (_committed) return;
  _committed = true;
  std::vector<BatchKey> keys = _prim_order;
  // Batches with primitives come first, then those with boxes only; a key found in both lists is
  // taken once.
  for (const BatchKey& k : _box_order)
    if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
  for (const BatchKey& k : keys) {
    Batch& b = _batches[k];
    // The batch's triangles go into the same mesh as its boxes, so a material used by both still
    // needs one node.
    eng::MeshPtr mesh = b.boxes.commit(b.tris.triangle_count() > 0 ? &b.tris : nullptr);
    if (!mesh) continue;
    auto* mi = make_child<eng::MeshInstance3D>("Merged");
    mi->mesh = mesh;
    mi->material_override = _batch_mats[k];
    mi->cast_shadow = k.second;
    merged.push_back(mi);
  }
  _batches.clear();
  _batch_mats.clear();
  _box_order.clear();
  _prim_order.clear();
}

// Moves the shadows of the placed models into a single shadow-only mesh, so the models' separate
// meshes no longer cast their own. Call it once the models stand in their final places: the
// vertices are baked with their world transforms, and a model moved later would leave its shadow
// behind.
void RoomScene::_merge_model_shadows() {
  eng::SurfaceBuilder all;
  std::vector<eng::Node*> stack(_models.begin(), _models.end());
  while (!stack.empty()) {
    eng::Node* n = stack.back();
    stack.pop_back();
    for (const auto& c : n->children()) stack.push_back(c.get());
    auto* mi = dynamic_cast<eng::MeshInstance3D*>(n);
    if (!mi || !mi->mesh || !mi->cast_shadow || !mi->is_visible_in_tree()) continue;
    bool cut_out = false;
    // One surface that is not opaque excludes the whole mesh. The merged caster has a plain opaque
    // material, which would turn glass or cut-out leaves into solid shadows, so such a mesh goes
    // on casting its own.
    for (int i = 0; i < mi->mesh->surface_count(); ++i) {
      const auto* m = dynamic_cast<const eng::StandardMaterial*>(mi->surface_material(i).get());
      cut_out = cut_out || (m && m->transparency != eng::Transparency::Opaque);
    }
    if (cut_out) continue;
    for (int i = 0; i < mi->mesh->surface_count(); ++i)
      all.append(mi->mesh->surface_arrays(i), mi->global_transform());
    // Switched off only after its triangles are in the merged caster, otherwise the mesh would be
    // drawn into the shadows twice.
    mi->cast_shadow = false;
  }
  if (all.triangle_count() == 0) return;
  auto* caster = make_child<eng::MeshInstance3D>(eng::make_mesh(all.arrays()),
                                                 std::make_shared<eng::StandardMaterial>());
  caster->set_name("ModelShadows");
  caster->shadow_only = true;
  model_shadows = caster;
}

eng::SurfaceArrays RoomScene::_disc(float r, float h) {
  return eng::cylinder_arrays(r, r, h, 14, 1);
}

// The wall is 0.1 thick and centred on z, so one at -5.05 has its inner face at -5.0. _wall_z()
// does the same along the other axis.
void RoomScene::_wall_x(const eng::MaterialPtr& mat, float x0, float x1, float y0, float y1,
                        float z) {
  _box(mat, {x1 - x0, y1 - y0, 0.1f}, {(x0 + x1) / 2.0f, (y0 + y1) / 2.0f, z});
}

void RoomScene::_wall_z(const eng::MaterialPtr& mat, float z0, float z1, float y0, float y1,
                        float x) {
  _box(mat, {0.1f, y1 - y0, z1 - z0}, {x, (y0 + y1) / 2.0f, (z0 + z1) / 2.0f});
}

// A glowing backdrop behind an opening, unlit and without fog so its colours stay the same
// whatever the room's light does.
eng::Node3D* RoomScene::_daylight_pane(glm::vec2 size, glm::vec3 center, float yaw, glm::vec3 top,
                                       glm::vec3 bottom) {
  eng::Image grad(4, 64);
  for (int y = 0; y < 64; ++y) {
    // Dividing by 63 lets the last of the 64 rows reach `bottom` exactly.
    const glm::vec3 c = glm::mix(top, bottom, float(y) / 63.0f);
    for (int x = 0; x < 4; ++x) grad.set_pixel(x, y, glm::vec4(c, 1.0f));
  }
  eng::TextureOptions opt;
  // Without mipmaps and with clamping, the top colour does not bleed into the bottom edge.
  opt.mipmaps = false;
  opt.wrap = eng::TextureWrap::Clamp;
  auto m = std::make_shared<eng::StandardMaterial>();
  m->albedo_texture = eng::Texture::from_image(std::move(grad), opt);
  m->unshaded = true;
  m->fog = false;
  auto* mi = make_child<eng::MeshInstance3D>(eng::make_mesh(eng::quad_arrays(size)), m);
  mi->set_name("Daylight");
  mi->set_position(center);
  mi->set_rotation({0.0f, yaw, 0.0f});
  mi->cast_shadow = false;
  return mi;
}

// Closes the rectangle with four walls, each starting where the last one ended, so a walker is
// stopped from every side.
void RoomScene::_rect_segments(const GroundRect& r) {
  const GroundPoint a{r.x, r.z}, b{r.x + r.w, r.z}, c{r.x + r.w, r.z + r.d}, d{r.x, r.z + r.d};
  segments.push_back({a, b});
  segments.push_back({b, c});
  segments.push_back({c, d});
  segments.push_back({d, a});
}

eng::Node3D* RoomScene::_model(const std::string& id, glm::vec2 at, float yaw, float floor_y,
                               bool solid) {
  eng::Node3D* n = Models::place_whole(this, id, {at.x, floor_y, at.y}, yaw, 1.0f);
  // A missing model is not fatal: callers test for null and leave out whatever would stand on it.
  if (!n) {
    eng::log_info("[garden] the room goes without the model " + id);
    return nullptr;
  }
  const GroundRect r = Footprint::settle(n, at, floor_y);
  // Things standing on furniture pass solid = false, as the piece beneath already blocks the
  // walker. The margin goes on both sides, so a footprint 1.0 wide becomes 1.04 and starts 0.02
  // earlier.
  if (solid) {
    constexpr float GROW = 0.02f;
    _rect_segments({r.x - GROW, r.z - GROW, r.w + 2 * GROW, r.d + 2 * GROW});
  }
  placed[id] = n;
  // _merge_model_shadows() starts from this list, so a model left out of it keeps casting its own
  // shadows.
  _models.push_back(n);
  return n;
}

// ==== environment ====

void RoomScene::_build_env() {
  _env = std::make_shared<eng::Environment>();
  _env->background = eng::Background::Color;
  _env->background_color = {0.2f, 0.17f, 0.14f};
  _env->panorama = eng::ResourceLoader::get().panorama(PANORAMA);
  // Without the panorama there is no sky to light from, so the flat ambient colour takes over.
  _env->ambient_source = _env->panorama ? eng::AmbientSource::Sky : eng::AmbientSource::Color;
  _env->ambient_color = {0.62f, 0.56f, 0.5f};  // warm room light while the panorama is missing
  _env->ambient_energy = 0.9f;
  _env->tonemap = eng::ToneMap::AgX;
  _env->adjustments = true;
  _env->saturation = 1.05f;
  make_child<eng::WorldEnvironment>(_env, "Environment");

  auto* sun = make_child<eng::DirectionalLight3D>("Sun");
  sun->set_rotation({-35.0f * DEG, -70.0f * DEG, 0.0f});
  sun->light.color = {1.0f, 0.93f, 0.82f};
  sun->light.energy = 1.6f;
  const Device* dev = Device::instance_or_null();
  // Shadows stay on when there is no Device to ask.
  sun->light.shadow = dev ? dev->shadows() : true;
  sun->light.shadow_softness = 2.0f;
  sun->light.shadow_cascades = 2;
  sun->light.shadow_distance = 7.0f;

  auto* ceiling = make_child<eng::OmniLight3D>("CeilingLight");
  ceiling->set_position({0.0f, 2.4f, -2.5f});
  ceiling->light.color = {1.0f, 0.88f, 0.7f};
  ceiling->light.energy = 0.9f;
  ceiling->light.range = 6.0f;

  auto* lamp = make_child<eng::SpotLight3D>("DeskLamp");
  lamp->set_position(DESK_ORIGIN + glm::vec3(0.36f, 0.62f, -0.05f));
  lamp->set_rotation({-78.0f * DEG, 25.0f * DEG, 0.0f});
  lamp->light.color = {1.0f, 0.8f, 0.55f};
  lamp->light.energy = 2.5f;
  lamp->light.range = 1.6f;
  lamp->light.spot_angle = 38.0f;
}

// ==== the shell ====

void RoomScene::_build_room() {
  const auto wall = _mat("wall"), trim = _mat("trim"), skirt = _mat("skirt");
  // The slab's centre lies half its thickness down, which puts the walking surface at y 0. It
  // reaches 0.1 beyond the 6 by 5 room on each side, under the walls.
  _box(_mat("floor"), {6.2f, 0.1f, 5.2f}, {0.0f, -0.05f, -2.5f});
  _box(wall, {6.2f, 0.1f, 5.2f}, {0.0f, 2.75f, -2.5f}, false);

  _wall_x(wall, -3.1f, 3.1f, 0.0f, H, -5.05f);
  _wall_z(wall, -5.0f, 0.0f, 0.0f, H, 3.05f);
  // The front wall is three pieces around the doorway: left, right and the part above DOOR_H. DOOR
  // holds the opening's two x edges.
  _wall_x(wall, -3.1f, DOOR.x, 0.0f, H, 0.05f);
  _wall_x(wall, DOOR.y, 3.1f, 0.0f, H, 0.05f);
  _wall_x(wall, DOOR.x, DOOR.y, DOOR_H, H, 0.05f);
  // WINDOW_AT.x runs along z and WINDOW_AT.y is a height. The four pieces below surround the
  // opening: two beside it, one under it and one over it.
  const float wz0 = WINDOW_AT.x, wz1 = WINDOW_AT.x + WINDOW_SIZE.x;
  const float wy0 = WINDOW_AT.y, wy1 = WINDOW_AT.y + WINDOW_SIZE.y;
  _wall_z(wall, -5.0f, wz0, 0.0f, H, -3.05f);
  _wall_z(wall, wz1, 0.0f, 0.0f, H, -3.05f);
  _wall_z(wall, wz0, wz1, 0.0f, wy0, -3.05f);
  _wall_z(wall, wz0, wz1, wy1, H, -3.05f);

  // Skirting at the foot of the walls, cornice under the ceiling.
  _box(skirt, {6.0f, 0.08f, 0.02f}, {0.0f, 0.04f, -4.99f}, false);
  _box(skirt, {0.02f, 0.08f, 5.0f}, {-2.99f, 0.04f, -2.5f}, false);
  _box(skirt, {0.02f, 0.08f, 5.0f}, {2.99f, 0.04f, -2.5f}, false);
  // These two 2.5 long pieces span x -3 to -0.5 and 0.5 to 3, leaving the doorway free.
  _box(skirt, {2.5f, 0.08f, 0.02f}, {-1.75f, 0.04f, -0.01f}, false);
  _box(skirt, {2.5f, 0.08f, 0.02f}, {1.75f, 0.04f, -0.01f}, false);
  _box(skirt, {6.0f, 0.06f, 0.04f}, {0.0f, H - 0.03f, -4.98f}, false);
  _box(skirt, {6.0f, 0.06f, 0.04f}, {0.0f, H - 0.03f, -0.02f}, false);
  _box(skirt, {0.04f, 0.06f, 5.0f}, {-2.98f, H - 0.03f, -2.5f}, false);
  _box(skirt, {0.04f, 0.06f, 5.0f}, {2.98f, H - 0.03f, -2.5f}, false);

  // The door: jambs, head and the open leaf with its glass, daylight beyond.
  for (float x : {-0.54f, 0.54f}) _box(trim, {0.08f, 2.18f, 0.16f}, {x, 1.09f, 0.0f}, false);
  _box(trim, {1.16f, 0.08f, 0.16f}, {0.0f, 2.14f, 0.0f}, false);
  _box(trim, {0.05f, 2.08f, 1.0f}, {0.56f, 1.04f, -0.55f}, false);
  // Slightly thicker than the 0.05 leaf, so the glass stands 0.0025 proud on both faces instead of
  // being buried in it.
  _box(_mat("glass"), {0.055f, 1.7f, 0.8f}, {0.56f, 1.05f, -0.55f}, false);
  _daylight_pane({1.0f, 2.1f}, {0.0f, 1.05f, 0.2f}, eng::PI, {0.78f, 0.9f, 1.0f},
                 {0.5f, 0.72f, 0.38f});

  // The window: rails, posts, bar, sill, curtains on a rod, daylight beyond.
  const float wc = -3.65f;
  _box(trim, {0.14f, 0.06f, 1.46f}, {-2.98f, 0.92f, wc}, false);
  _box(trim, {0.14f, 0.06f, 1.46f}, {-2.98f, 2.13f, wc}, false);
  _box(trim, {0.14f, 1.15f, 0.06f}, {-2.98f, 1.525f, -4.33f}, false);
  _box(trim, {0.14f, 1.15f, 0.06f}, {-2.98f, 1.525f, -2.97f}, false);
  _box(trim, {0.1f, 1.15f, 0.04f}, {-3.0f, 1.525f, wc}, false);
  _box(trim, {0.22f, 0.04f, 1.6f}, {-2.92f, 0.89f, wc}, false);
  const auto curtain = _mat("curtain");
  // The z centres of three folds per side. They are 0.085 apart and 0.1 wide, so neighbours
  // overlap by 0.015 and leave no gap; the middle fold stands 0.03 further into the room.
  const float folds[2][3] = {{-4.335f, -4.42f, -4.505f}, {-2.965f, -2.88f, -2.795f}};
  for (const auto& side : folds)
    for (int i = 0; i < 3; ++i)
      _box(curtain, {0.05f, 2.3f, 0.1f}, {i == 1 ? -2.88f : -2.91f, 1.22f, side[i]});
  _box(skirt, {0.03f, 0.03f, 2.1f}, {-2.92f, 2.38f, wc}, false);
  _daylight_pane(WINDOW_SIZE, {-3.12f, 1.525f, wc}, eng::PI / 2.0f, {0.72f, 0.86f, 1.0f},
                 {0.62f, 0.78f, 0.5f});

  // Walls for the walker along the inner faces. The front is split at DOOR so one can pass
  // through, while the window side is unbroken.
  segments.push_back({{-3.0f, -5.0f}, {3.0f, -5.0f}});
  segments.push_back({{3.0f, -5.0f}, {3.0f, 0.0f}});
  segments.push_back({{-3.0f, -5.0f}, {-3.0f, 0.0f}});
  segments.push_back({{-3.0f, 0.0f}, {DOOR.x, 0.0f}});
  segments.push_back({{DOOR.y, 0.0f}, {3.0f, 0.0f}});
}

// ==== furniture ====

void RoomScene::_build_furniture() {
  // Wainscot boards with a rail on top (none over the short board under the window).
  const auto panel = _mat("panel"), rail = _mat("rail");
  struct Run {
    glm::vec3 size, center;
    bool railed;
  };
  // The left wall takes three boards: z -5 to -4.3, -3 to 0, and between them the one under the
  // window, which is 0.87 high and so ends exactly at the underside of the sill.
  const Run runs[] = {
      {{6.0f, 0.92f, 0.02f}, {0.0f, 0.46f, -4.988f}, true},
      {{0.02f, 0.92f, 5.0f}, {2.988f, 0.46f, -2.5f}, true},
      {{2.5f, 0.92f, 0.02f}, {-1.75f, 0.46f, -0.012f}, true},
      {{2.5f, 0.92f, 0.02f}, {1.75f, 0.46f, -0.012f}, true},
      {{0.02f, 0.92f, 0.7f}, {-2.988f, 0.46f, -4.65f}, true},
      {{0.02f, 0.92f, 3.0f}, {-2.988f, 0.46f, -1.5f}, true},
      {{0.02f, 0.87f, 1.3f}, {-2.988f, 0.435f, -3.65f}, false},
  };
  for (const Run& r : runs) {
    _box(panel, r.size, r.center, false);
    if (!r.railed) continue;
    // The rail stands 0.02 inside the wall where the board stands 0.012.
    glm::vec3 size = r.size, c = r.center;
    c.y = 0.92f;
    size.y = 0.04f;
    // The thinner axis tells which wall a board is on, and its position tells which side. The
    // board at x 2.988 gets a rail 0.04 deep at 2.98, whose back touches the wall face at 3.0.
    if (size.x < size.z) {
      size.x = 0.04f;
      c.x = c.x > 0.0f ? 2.98f : -2.98f;
    } else {
      size.z = 0.04f;
      c.z = c.z < -2.5f ? -4.98f : -0.02f;
    }
    _box(rail, size, c, false);
  }

  const auto beam = _mat("beam");
  // Centred at 2.62 and 0.16 high, the beams reach up to 2.70, the underside of the ceiling slab.
  for (float z : {-1.0f, -2.5f, -4.0f}) _box(beam, {6.0f, 0.16f, 0.14f}, {0.0f, 2.62f, z}, false);

  // The rug, each layer a little thicker than the one below.
  const auto rug = _mat("rug"), rug_in = _mat("rug_in"), rug_mid = _mat("rug_mid");
  const float rx = 0.1f, rz = -2.3f;
  // Each layer's centre is half its thickness, so all rest on the floor and their tops end at
  // least 1 mm apart, which avoids flicker where they overlap.
  _box(rug, {2.7f, 0.01f, 1.9f}, {rx, 0.005f, rz}, false);
  _box(rug_in, {2.5f, 0.012f, 1.7f}, {rx, 0.006f, rz}, false);
  _box(rug, {2.3f, 0.013f, 1.5f}, {rx, 0.0065f, rz}, false);
  _box(rug_in, {2.26f, 0.014f, 1.46f}, {rx, 0.007f, rz}, false);
  // Nine squares from x -0.9 to 1.1, centred on the rug's 0.1.
  for (int k = 0; k <= 8; ++k)
    for (float dz : {-0.6f, 0.6f})
      _box(rug_mid, {0.1f, 0.016f, 0.1f}, {-0.9f + 0.25f * float(k), 0.008f, rz + dz}, false);
  _box(rug_mid, {1.0f, 0.016f, 0.56f}, {rx, 0.008f, rz}, false);
  _box(rug, {0.44f, 0.018f, 0.24f}, {rx, 0.009f, rz}, false);

  // The models; what stands on one is made only when that one stands.
  if (eng::Node3D* bed = _model("old_bed_frame", {2.48f, -1.7f}, 0.0f)) {
    // Bedding is sized from the bounds of the placed frame, so it follows the model if its width
    // or length changes.
    const eng::Aabb b = Footprint::world_aabb(bed);
    const float bx = b.center().x, mz = b.center().z, sx = b.size().x, sz = b.size().z;
    const float L = sz - 0.2f;
    _box(_mat("mattress"), {sx - 0.12f, 0.16f, L}, {bx, 0.48f, mz});
    // With L = 2 the quilt runs from -0.18 to 0.98 around the middle and the band from -0.19 to
    // -0.09, covering the quilt's edge. The band is a little wider and higher, so it stays visible
    // on top.
    _box(_mat("quilt"), {sx - 0.06f, 0.05f, 0.58f * L}, {bx, 0.585f, mz + 0.2f * L});
    _box(_mat("quilt_band"), {sx - 0.05f, 0.052f, 0.1f}, {bx, 0.587f, mz - 0.07f * L});
    for (float s : {-1.0f, 1.0f})
      _box(_mat("pillow"), {0.36f, 0.1f, 0.26f}, {bx + s * 0.19f, 0.61f, b.min.z + 0.28f});
  }
  if (eng::Node3D* stand = _model("painted_wooden_nightstand", {2.7f, -3.2f}, -eng::PI / 2.0f))
    _model("vintage_oil_lamp", {2.7f, -3.2f}, 0.4f, Footprint::world_aabb(stand).max.y, false);
  if (eng::Node3D* shelf = _model("wooden_bookshelf_worn", {-2.7f, -1.85f}, eng::PI / 2.0f))
    _shelf_books(Footprint::world_aabb(shelf));
  if (eng::Node3D* chest = _model("vintage_wooden_drawer_01", {-1.95f, -0.52f}, eng::PI)) {
    // The chest's measured top carries both the microscope and the jars, so neither depends on a
    // fixed height.
    const float top = Footprint::world_aabb(chest).max.y;
    _model("vintage_microscope", {-1.6f, -0.5f}, 2.6f, top, false);
    _specimen_jars({-2.45f, top, -0.5f});
  }
  _model("Rockingchair_01", {-2.25f, -3.6f}, 2.2f);

  // The wall clock, its back against the back wall.
  if (eng::Node3D* clock = Models::place_whole(this, "wall_clock", {-1.2f, 1.85f, -4.97f})) {
    // Shifted by its measured back, whatever the model's origin: a back at -5.0 moves forward 0.02
    // to -4.98. It bypasses _model(), which would settle it on the floor and put walls around it.
    const eng::Aabb a = Footprint::world_aabb(clock);
    if (a.valid()) clock->set_position(clock->position() + glm::vec3(0, 0, -4.98f - a.min.z));
    placed["wall_clock"] = clock;
    _models.push_back(clock);
  }

  // The chair comes with the desk; without one, neither its boxes nor its walls are made.
  if (gs().has_desk()) {
    const auto wood = _mat("wood");
    const glm::vec3 S = CHAIR_SEAT;
    _box(wood, {0.42f, 0.04f, 0.4f}, S);
    _box(wood, {0.42f, 0.42f, 0.03f}, S + glm::vec3(0.0f, 0.23f, 0.19f));
    for (float sx : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f})
        _box(wood, {0.035f, 0.46f, 0.035f}, {S.x + sx * 0.18f, 0.23f, S.z + sz * 0.17f});
    _rect_segments(CHAIR_RECT);
  }

  // The ceiling lamp: a glowing shade on its cord.
  _prim(_mat("shade"), eng::cylinder_arrays(0.2f, 0.26f, 0.22f, 20, 1),
        placed_at({0.0f, 2.28f, -2.5f}), false);
  _box(_mat("cord"), {0.012f, 0.26f, 0.012f}, {0.0f, 2.5f, -2.5f}, false);
}

void RoomScene::_shelf_books(const eng::Aabb& A) {
  // A fixed seed gives the same books on each build. Every draw advances the generator, so adding
  // or reordering one changes all books after it.
  eng::Rng rng(BOOK_SEED);
  for (float level : SHELF_LEVELS) {
    float z = A.min.z + 0.06f;
    // Only a book's start is tested. As a book is at most 0.06 wide, one that starts just before
    // the margin still ends inside the shelf.
    while (z < A.max.z - 0.06f) {
      // About one step in eight leaves a gap instead of a book.
      if (rng.randf() < 0.12) {
        z += float(rng.randf_range(0.08, 0.2));
        continue;
      }
      const float w = float(rng.randf_range(0.03, 0.06));
      const float h = float(rng.randf_range(0.22, 0.32));
      const int color = int(rng.next_u32() % 6u);
      const float depth = float(rng.randf_range(0.18, 0.24));
      // A book 0.3 high on the 0.46 level is centred at 0.46 + 0.025 + 0.15 = 0.635 above the
      // shelf's foot, so its lower edge stands 0.025 above the level.
      _box(_mat("book" + std::to_string(color)), {depth, h, w},
           {A.min.x + 0.16f, A.min.y + level + 0.025f + h / 2.0f, z + w / 2.0f}, false);
      z += w + 0.003f;
    }
  }
}

int RoomScene::_jar_count(size_t found) {
  // No finds still give 2 jars, and 10 finds give 6.
  return int(std::clamp<size_t>(found, 2, 6));
}

void RoomScene::_specimen_jars(glm::vec3 base) {
  const int n = _jar_count(gs().data.found.size());
  const auto jar = _mat("jar"), moss = _mat("moss"), lid = _mat("frame");
  for (int i = 0; i < n; ++i) {
    // Keeps the row centred 0.2 to the right of `base` for any count: three jars stand at 0.06,
    // 0.2 and 0.34.
    const glm::vec3 p = base + glm::vec3(0.14f * float(i) - 0.07f * float(n - 1) + 0.2f, 0, 0);
    const float h = i % 2 == 0 ? 0.13f : 0.16f;
    _prim(jar, eng::cylinder_arrays(0.05f, 0.05f, h, 14, 1), placed_at(p + glm::vec3(0, h / 2, 0)),
          false);
    // The moss is narrower than the jar and starts 1 mm above its base, so the surfaces do not
    // coincide; the lid rests on the rim.
    _prim(moss, _disc(0.046f, 0.03f), placed_at(p + glm::vec3(0.0f, 0.016f, 0.0f)), false);
    _prim(lid, _disc(0.053f, 0.012f), placed_at(p + glm::vec3(0.0f, h + 0.006f, 0.0f)), false);
    // _wall_photos() reads these spots for the labels, so the jars must be built before it gets
    // that far.
    _jar_spots.push_back(p);
  }
}

// ==== photos ====

std::vector<std::string> RoomScene::_photo_list(const std::vector<std::string>& found) {
  // Finds come first and fillers top the list up to three without repeats: only a ladybug found
  // gives ladybug, butterfly, stag_beetle. A longer list is not cut here; the caller hangs the
  // first three.
  std::vector<std::string> out = found;
  for (const char* id : FILLER_PHOTOS) {
    if (out.size() >= 3) break;
    if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
  }
  return out;
}

eng::Task RoomScene::_wall_photos() {
  Art* art = Art::instance();
  if (art) co_await art->ensure();
  // The room may have left the tree during the wait above; stop before adding nodes to it.
  if (!is_inside_tree()) co_return;
  std::vector<std::string> found;
  for (const auto& [type, entry] : gs().data.found) found.push_back(type);
  const std::vector<std::string> list = _photo_list(found);

  std::map<std::string, eng::TexturePtr> pictures;
  auto picture = [&](const std::string& type) -> eng::TexturePtr {
    if (!art) return nullptr;
    auto it = pictures.find(type);
    if (it != pictures.end()) return it->second;
    // A null result is stored as well, so a picture without pixels is not converted again, and a
    // species on both wall and jar shares one texture.
    return pictures[type] = picture_texture(art->photo(type));
  };
  auto photo_quad = [&](const std::string& type, float size, glm::vec3 at, float yaw, float rough) {
    auto m = std::make_shared<eng::StandardMaterial>();
    m->albedo_texture = picture(type);
    m->roughness = rough;
    auto* q = make_child<eng::MeshInstance3D>(eng::make_mesh(eng::quad_arrays({size, size})), m);
    q->set_name("Photo_" + type);
    q->set_position(at);
    q->set_rotation({0.0f, yaw, 0.0f});
    q->cast_shadow = false;
  };

  const auto pframe = _mat("pframe");
  for (size_t i = 0; i < 3 && i < list.size(); ++i) {
    const PhotoSpot& s = PHOTO_SPOTS[i];
    auto* f = make_child<eng::MeshInstance3D>(
        eng::make_mesh(eng::box_arrays({s.size + 0.06f, s.size + 0.06f, 0.03f})), pframe);
    f->set_name("PhotoFrame");
    f->set_position(s.at);
    f->set_rotation({0.0f, s.yaw, 0.0f});
    f->cast_shadow = false;
    // The frame is 0.03 deep, so its front lies 0.015 out; the picture at 0.017 sits 2 mm before
    // it.
    photo_quad(list[i], s.size, s.at + facing(s.yaw) * 0.017f, s.yaw, 0.6f);
    wall_ids.push_back(list[i]);
  }
  // Labels use only real finds, never fillers, so one find with two jars leaves the second
  // unlabelled. The label sits just outside the 0.05 radius and faces -z, into the room.
  for (size_t i = 0; i < _jar_spots.size() && i < found.size(); ++i) {
    photo_quad(found[i], 0.07f, _jar_spots[i] + glm::vec3(0.0f, 0.07f, -0.052f), eng::PI, 0.7f);
    label_ids.push_back(found[i]);
  }
  // Set last, so it stays false if the room left the tree during the wait.
  photos_placed = true;
}

// ==== the desk ====

void RoomScene::_build_desk() {
  const eng::MaterialPtr wood = DeskNodes::wood_material();
  const glm::vec2 c{DESK_RECT.x + DESK_RECT.w / 2.0f, DESK_RECT.z + DESK_RECT.d / 2.0f};
  // Centred half its thickness down, so the board's upper face is exactly DESK_TOP, the height the
  // props are settled on.
  _box(wood, {DESK_RECT.w, 0.04f, DESK_RECT.d}, {c.x, DESK_TOP - 0.02f, c.y});
  for (float x : {-0.05f, 1.85f})
    for (float z : {-4.95f, -3.9f}) _box(wood, {0.05f, 0.72f, 0.05f}, {x, 0.36f, z});
  _rect_segments(DESK_RECT);

  const DeskLayout layout =
      gs().data.desk == DeskLayout{} ? DeskDB::default_layout() : gs().data.desk;
  for (const DeskProp& e : layout.props) {
    const DeskItemRow* row = DeskDB::item(e.item);
    // Props with an unknown item or a model that cannot be placed are skipped, and the rest of the
    // desk is still built.
    if (!row) continue;
    const std::string model(row->model);
    // A negative `v` places the whole model; otherwise `v` goes to Models::place() as a selector
    // within it.
    eng::Node3D* node =
        row->v < 0
            ? Models::place_whole(this, model, glm::vec3(0.0f), 0.0f, float(row->scale))
            : Models::place(this, model, int(row->v), glm::vec3(0.0f), 0.0f, float(row->scale));
    if (!node) continue;
    // Flat items are tipped a quarter turn about x. Turning comes before settle(), so the turned
    // shape is what gets set on the desk.
    node->set_rotation({row->flat ? -eng::PI / 2.0f : 0.0f, float(e.rot), 0.0f});
    Footprint::settle(node, {DESK_ORIGIN.x + float(e.x), DESK_ORIGIN.z + float(e.z)}, DESK_TOP);
    node->set_name("Prop_" + e.item);
    _models.push_back(node);
  }

  // The terrarium position is stored relative to DESK_ORIGIN, as the props' are, and serves both
  // the real tank and its ghost.
  const glm::vec3 at =
      DESK_ORIGIN + glm::vec3(float(layout.terrarium[0]), 0.0f, float(layout.terrarium[1]));
  if (gs().has_tank())
    _terrarium(at);
  else {
    // Converts the centre to a corner, as ground rectangles start at their smallest x and z.
    _ghost({at.x - T_SIZE.x / 2.0f, at.z - T_SIZE.z / 2.0f, T_SIZE.x, T_SIZE.z}, T_SIZE.y,
           DESK_TOP);
    _ghost_at = at + glm::vec3(0.0f, T_SIZE.y, 0.0f);
  }
}

}  // namespace glim
