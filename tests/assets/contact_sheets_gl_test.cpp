// Contact sheets of the shipped scenery, for a person to look at: every model as the game places
// it, under the studio's light and sky panorama (build/models_sheet.png), and every tiled
// texture on a sphere in front of a plane that repeats it twice each way
// (build/textures_sheet.png). Each cell is also probed: the model shows against the ground,
// and a texture's plane shows the picture, not a blank.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "art/decor_nodes.h"
#include "art/desk_nodes.h"
#include "art/models.h"
#include "assets/scenery_list.h"
#include "engine/assets/resource_loader.h"
#include "engine/render/gl_fixture.h"
#include "engine/render/nodes.h"
#include "engine/render/primitives.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"

using namespace glim;

namespace {

constexpr int CELL = 200, COLS = 8;
const glm::vec3 BG{0.86f, 0.84f, 0.8f};

// One offscreen view lit like the photo studio: a flat background, ambient light and
// reflections from the sky panorama, a key light pitched down 50 degrees and turned 30.
struct Studio {
  eng::SceneTree tree;
  eng::SubView* view = nullptr;
  eng::Camera3D* cam = nullptr;
  eng::Node3D* stage = nullptr;

  Studio() {
    view = tree.root()->make_child<eng::SubView>(glm::ivec2(CELL, CELL));
    view->mipmaps = false;
    view->settings.msaa = 4;
    auto env = std::make_shared<eng::Environment>();
    env->background_color = BG;
    env->panorama = eng::ResourceLoader::get().panorama(scenery::SKY);
    env->ambient_source = eng::AmbientSource::Sky;
    env->tonemap = eng::ToneMap::AgX;
    view->environment = env;
    cam = view->make_child<eng::Camera3D>();
    cam->fov = 36.0f;
    auto* key = view->make_child<eng::DirectionalLight3D>();
    key->set_rotation({glm::radians(-50.0f), glm::radians(30.0f), 0.0f});
    key->light.energy = 1.6f;
  }

  // Frames a unit-sized subject standing on the origin.
  void frame_unit(float height) {
    cam->set_position({0.0f, height * 0.5f + 0.55f, 1.9f});
    cam->look_at({0.0f, height * 0.45f, 0.0f});
  }

  eng::Image shoot() {
    view->draw(0.0);
    return view->image();
  }

  void clear_stage() {
    if (stage) (void)stage->parent()->remove_child(stage);
    stage = view->make_child<eng::Node3D>("stage");
  }
};

struct Sheet {
  eng::Image image;
  int count = 0;
  explicit Sheet(int cells) : image(COLS * CELL, ((cells + COLS - 1) / COLS) * CELL) {}
  void add(const eng::Image& cell) {
    const int x0 = (count % COLS) * CELL, y0 = (count / COLS) * CELL;
    for (int y = 0; y < CELL; ++y)
      std::memcpy(image.row(y0 + y) + size_t(x0) * 4, cell.row(y), size_t(CELL) * 4);
    ++count;
  }
  void save(const std::string& name) const {
    std::filesystem::create_directories(std::string(GLIM_ROOT_DIR) + "/build");
    EXPECT_TRUE(image.save_png(std::string(GLIM_ROOT_DIR) + "/build/" + name)) << name;
  }
};

// Share of the cell whose colour differs clearly from the given one.
float coverage(const eng::Image& img, glm::vec4 ground) {
  int n = 0, hit = 0;
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width(); x += 2, ++n)
      hit += glt::channel_diff(img.pixel(x, y), ground) > 0.12f;
  return float(hit) / float(n);
}

}  // namespace

TEST(ScenerySheets, EveryModelShowsUnderTheStudioLight) {
  REQUIRE_GL();
  Models::reset_caches();
  Studio studio;
  Sheet sheet(int(std::size(scenery::MODELS)));
  for (const auto& r : scenery::MODELS) {
    SCOPED_TRACE(std::string(r.id));
    studio.clear_stage();
    const float big = std::max({r.size[0], r.size[1], r.size[2]});
    eng::Node3D* m = Models::place_whole(studio.stage, r.id, {0.0f, 0.0f, 0.0f}, 0.6f, 1.0f / big);
    ASSERT_NE(m, nullptr);
    studio.frame_unit(r.size[1] / big);
    const eng::Image cell = studio.shoot();
    ASSERT_EQ(cell.width(), CELL);
    const glm::vec4 corner = cell.pixel(2, 2);
    EXPECT_GT(coverage(cell, corner), 0.03f) << "the model is seen";
    sheet.add(cell);
  }
  sheet.save("models_sheet.png");
}

TEST(ScenerySheets, EveryTextureShowsOnASphereAndARepeatedPlane) {
  REQUIRE_GL();
  struct Tex {
    std::string albedo, normal;
  };
  std::vector<Tex> list;
  for (auto name : scenery::TEXTURE_SETS) {
    auto f = scenery::texture_set_files(name);
    list.push_back({f[0], f[1]});
  }
  list.push_back({std::string(scenery::GRASS_COLOR), std::string(scenery::GRASS_NORMAL)});
  list.push_back({std::string(scenery::BARK), ""});
  list.push_back({DeskNodes::GRAIN_TEX, DeskNodes::NORMAL_TEX});
  list.push_back({std::string(scenery::LEAVES), ""});

  Studio studio;
  Sheet sheet(int(list.size()));
  for (const auto& t : list) {
    SCOPED_TRACE(t.albedo);
    studio.clear_stage();
    auto mat = std::make_shared<eng::StandardMaterial>();
    mat->albedo_texture = eng::ResourceLoader::get().texture(t.albedo);
    ASSERT_NE(mat->albedo_texture, nullptr);
    if (!t.normal.empty()) mat->normal_texture = eng::ResourceLoader::get().texture(t.normal);
    mat->roughness = 0.85f;
    const bool cutout = t.albedo.find("rgba") != std::string::npos;
    if (cutout) {
      mat->transparency = eng::Transparency::AlphaScissor;
      mat->alpha_scissor = 0.45f;
      mat->cull = eng::CullMode::Disabled;
    }
    auto tiled = std::static_pointer_cast<eng::StandardMaterial>(mat->clone());
    tiled->uv_scale = {2.0f, 2.0f, 1.0f};
    // A wall behind, repeating the picture twice each way, and a sphere in front.
    auto* wall = studio.stage->make_child<eng::MeshInstance3D>(
        eng::make_mesh(eng::quad_arrays({1.6f, 1.6f})), cutout ? mat : tiled);
    wall->set_position({0.0f, 0.55f, -0.6f});
    if (!cutout) {
      studio.stage
          ->make_child<eng::MeshInstance3D>(
              eng::make_mesh(eng::sphere_arrays(0.28f, 0.56f, 32, 16)), mat)
          ->set_position({0.22f, 0.3f, 0.1f});
    }
    studio.frame_unit(0.6f);
    const eng::Image cell = studio.shoot();
    EXPECT_GT(coverage(cell, glm::vec4(BG, 1.0f)), 0.3f) << "the texture fills the view";
    sheet.add(cell);
  }
  sheet.save("textures_sheet.png");
}

// The decor items on a terrarium's soil at the sizes the catalogue places them: each stands
// within the floor and under the lid. Saved as build/test_pictures/scenery_decor.png.
TEST(ScenerySheets, DecorStandsOnTheTerrariumFloorAtItsSize) {
  REQUIRE_GL();
  Models::reset_caches();
  constexpr float TOP = 0.062f;
  Studio studio;
  studio.view->set_size({960, 360});
  studio.clear_stage();
  auto soil = std::make_shared<eng::StandardMaterial>();
  soil->albedo = {0.36f, 0.26f, 0.17f, 1.0f};
  studio.stage
      ->make_child<eng::MeshInstance3D>(eng::make_mesh(eng::box_arrays({0.44f, TOP, 0.3f})), soil)
      ->set_position({0.0f, TOP / 2, 0.0f});
  const char* items[] = {"fern",  "fern_small", "moss_rock", "pebble", "branch",
                         "stump", "gazania",    "celandine", "shrub",  "sorrel"};
  int placed = 0;
  for (size_t i = 0; i < std::size(items); ++i) {
    DecorEntry e;
    e.item = items[i];
    e.x = -0.18 + 0.09 * double(i % 5);
    e.z = i < 5 ? -0.07 : 0.07;
    eng::Node3D* n = DecorNodes::spawn(studio.stage, e, TOP);
    EXPECT_NE(n, nullptr) << items[i];
    placed += n != nullptr;
  }
  EXPECT_EQ(placed, int(std::size(items)));
  studio.cam->fov = 40.0f;
  // The camera's eye is in the lid's plane, so the whole plane shows as one row of the picture.
  studio.cam->set_position({0.0f, TOP + 0.24f, 0.62f});
  studio.cam->look_at({0.0f, TOP + 0.1f, 0.0f});
  const eng::Image img = studio.shoot();
  glt::save_picture(img, "scenery_decor");
  // The lid line at 0.24 m over the soil stays clear of decor: its row shows the background.
  const glm::vec2 lid = studio.cam->unproject_position({0.0f, TOP + 0.24f, -0.15f});
  ASSERT_GE(lid.y, 0.0f);
  ASSERT_LT(lid.y, float(img.height()));
  int blocked = 0;
  for (int x = 0; x < img.width(); x += 4)
    blocked += glt::channel_diff(img.pixel(x, int(lid.y)), glm::vec4(BG, 1.0f)) > 0.2f;
  EXPECT_EQ(blocked, 0);
}
