// One terrarium of each kind seen through the front glass, as the desk shows it: soil, the kind's
// fittings (the paludarium's pond, the vivarium's lit lamp), the backdrop, a water dish, three
// decor items and every food kind on the soil, the tank standing on the wooden desk top. Saved as
// build/terrarium_kinds.png.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "art/decor_nodes.h"
#include "art/desk_nodes.h"
#include "art/food_models.h"
#include "art/models.h"
#include "engine/render/gl_fixture.h"
#include "engine/render/nodes.h"
#include "engine/render/primitives.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"

using namespace glim;

namespace {

constexpr int W = 640, H = 480;
constexpr float TOP = 0.062f;
const glm::vec3 TANK{0.44f, 0.3f, 0.3f};

const char* const FOODS[] = {"fruit",       "leaf",        "nectar",   "aphids",
                             "fruit_flies", "springtails", "crickets", "mealworms"};

struct Tank {
  eng::SceneTree tree;
  eng::SubView* view = nullptr;
  eng::Camera3D* cam = nullptr;
  eng::Node3D* kind = nullptr;
  eng::Node3D* dish = nullptr;

  explicit Tank(std::string_view k) {
    view = tree.root()->make_child<eng::SubView>(glm::ivec2(W, H));
    view->mipmaps = false;
    view->settings.msaa = 4;
    auto env = std::make_shared<eng::Environment>();
    env->background_color = {0.93f, 0.9f, 0.84f};
    env->ambient_source = eng::AmbientSource::Color;
    env->ambient_color = {0.75f, 0.72f, 0.68f};
    env->ambient_energy = 0.6f;
    view->environment = env;
    cam = view->make_child<eng::Camera3D>();
    cam->fov = 50.0f;
    cam->set_position({0.0f, 0.2f, 0.46f});
    cam->look_at({0.0f, 0.135f, -0.02f});
    auto* sun = view->make_child<eng::DirectionalLight3D>();
    sun->set_rotation(eng::euler_facing({0.3f, -1.0f, -0.5f}));

    auto* contents = view->make_child<eng::Node3D>("contents");
    // Soil and a dark frame under it, as the desk's shell draws them.
    auto soil = std::make_shared<eng::StandardMaterial>();
    soil->albedo = {0.36f, 0.26f, 0.17f, 1.0f};
    soil->roughness = 0.95f;
    contents
        ->make_child<eng::MeshInstance3D>(eng::make_mesh(eng::box_arrays({TANK.x, TOP, TANK.z})),
                                          soil)
        ->set_position({0.0f, TOP / 2, 0.0f});

    // The desk top the tank stands on.
    contents
        ->make_child<eng::MeshInstance3D>(eng::make_mesh(eng::box_arrays({1.2f, 0.03f, 0.8f})),
                                          DeskNodes::wood_material())
        ->set_position({0.0f, -0.015f, 0.1f});

    kind = DecorNodes::build_kind(contents, k, TOP, TANK);
    DecorNodes::set_lamp(kind, 2);
    DecorNodes::build_backdrop(kind, TOP, TANK);
    auto spawn = [&](std::string_view item, double x, double z, double rot) {
      DecorEntry e;
      e.item = std::string(item);
      e.x = x;
      e.z = z;
      e.rot = rot;
      return DecorNodes::spawn(contents, e, TOP);
    };
    dish = spawn("water_dish", 0.155, 0.085, 0.0);
    DecorNodes::set_dish_level(dish, 80.0);
    spawn("glow_mushrooms", 0.16, -0.05, 0.4);
    spawn("crystal", -0.02, 0.02, 0.9);
    spawn("fern", 0.0, -0.1, 0.3);  // an asset model: shows once its file exists

    // Every food kind in a row along the front of the soil.
    eng::Rng rng(7);
    for (size_t i = 0; i < std::size(FOODS); ++i) {
      auto piece = FoodModels::build(FOODS[i], rng);
      piece->set_position({-0.18f + 0.04f * float(i), TOP, 0.1f});
      contents->add_child(std::move(piece));
    }
  }

  eng::Image render() {
    view->draw(0.0);
    return view->image();
  }

  glm::vec4 at(const eng::Image& img, glm::vec3 world) const {
    const glm::vec2 p = cam->unproject_position(world);
    return img.pixel(int(p.x), int(p.y));
  }
};

}  // namespace

TEST(TerrariumKinds, EachKindReadsThroughTheFront) {
  REQUIRE_GL();
  Models::reset_caches();
  Tank insect("insect"), vivarium("vivarium"), paludarium("paludarium");
  const eng::Image a = insect.render(), b = vivarium.render(), c = paludarium.render();
  ASSERT_EQ(a.width(), W);

  eng::Image sheet(W * 3, H);
  const eng::Image* parts[3] = {&a, &b, &c};
  for (int k = 0; k < 3; ++k)
    for (int y = 0; y < H; ++y)
      std::memcpy(sheet.row(y) + size_t(k * W) * 4, parts[k]->row(y), size_t(W) * 4);
  std::filesystem::create_directories(std::string(GLIM_ROOT_DIR) + "/build");
  EXPECT_TRUE(sheet.save_png(std::string(GLIM_ROOT_DIR) + "/build/terrarium_kinds.png"));
  glt::save_picture(c, "terrarium_paludarium");

  // The pond's water is blue-green over the dark soil.
  const glm::vec4 pond = paludarium.at(c, {-0.12f, TOP + 0.009f, -0.04f});
  EXPECT_GT(pond.b, pond.r + 0.05f);
  const glm::vec4 soil = insect.at(a, {-0.12f, TOP, -0.04f});
  EXPECT_GT(soil.r, soil.b);
  // The lit bulb glows warm and bright.
  const glm::vec4 bulb = vivarium.at(b, {0.09f, TANK.y - 0.003f, -0.04f});
  EXPECT_GT(bulb.r, 0.8f);
  EXPECT_GT(bulb.r, bulb.b + 0.2f);
  // The dish's water shows inside the bowl.
  const glm::vec4 water = insect.at(a, {0.155f, TOP + 0.005f + 0.8f * 0.0115f, 0.085f});
  EXPECT_GT(water.b, water.r);
  // The backdrop is painted, not left blank: its middle differs from the room behind it.
  const glm::vec4 panel = insect.at(a, {0.0f, 0.2f, -0.138f});
  EXPECT_GT(glt::channel_diff(panel, glm::vec4(0.93f, 0.9f, 0.84f, 1.0f)), 0.1f);
}
