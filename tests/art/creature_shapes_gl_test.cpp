// A lit picture of every creature primitive with back faces culled: holes, inward faces and dark
// seams show as background or black patches.
#include <gtest/gtest.h>

#include "art/creature_mats.h"
#include "art/creature_shapes.h"
#include "engine/render/scene_fixture.h"

using glim::CreatureShapes;

namespace {

TEST(CreaturePrimitivesGl, EveryPrimitiveIsLitWithoutHoles) {
  REQUIRE_GL();
  glt::Scene s(384);
  s.env->background_color = {0.02f, 0.05f, 0.3f};
  s.env->ambient_source = eng::AmbientSource::Color;
  s.env->ambient_color = {0.35f, 0.35f, 0.35f};
  s.sun->set_rotation(eng::euler_facing({0.5f, -0.8f, -0.6f}));
  s.look({0.0f, 0.55f, 0.75f}, {0.0f, 0.0f, 0.0f});
  auto* root = s.view->make_child<eng::Node3D>();
  CreatureShapes::Handles legs, wings;
  // Back row: a full ellipsoid, a dome turned so its base shows, a dome standing.
  CreatureShapes::ellipsoid(root, {0.08f, 0.06f, 0.1f}, {-0.25f, 0.06f, -0.2f}, "dytiscus_rim",
                            false, 16);
  auto* tipped = CreatureShapes::ellipsoid(root, {0.09f, 0.07f, 0.09f}, {0.0f, 0.06f, -0.25f},
                                           "snail_shell", true, 24);
  tipped->set_rotation({1.2f, 0.0f, 0.0f});
  CreatureShapes::ellipsoid(root, {0.09f, 0.08f, 0.1f}, {0.25f, 0.0f, -0.2f}, "elytra", true, 40);
  // Middle row: rods, a leg set, antennae.
  CreatureShapes::rod(root, {-0.35f, 0.02f, 0.0f}, {-0.2f, 0.1f, -0.05f}, 0.012f, "stag_jaw");
  CreatureShapes::rod(root, {-0.15f, 0.02f, 0.05f}, {-0.15f, 0.02f, -0.1f}, 0.012f, "green");
  auto* leg_root = root->make_child<eng::Node3D>();
  leg_root->set_position({0.05f, 0.0f, 0.0f});
  CreatureShapes::add_legs(leg_root, legs, 0.09f, 0.004f, "chitin_ant", 0.03f,
                           {-0.03f, 0.0f, 0.03f});
  CreatureShapes::antennae(leg_root, {0.02f, 0.03f, -0.05f}, 0.08f, "bee_yellow", 0.5f);
  // Front row: a smoothed tube (the snake's skin), both wing kinds on hinges.
  std::vector<glm::vec3> pts;
  std::vector<float> radii;
  for (int i = 0; i <= 6; ++i) {
    float t = float(i) / 6.0f;
    pts.push_back({-0.35f + 0.3f * t, 0.025f, 0.2f + 0.06f * std::sin(6.0f * t)});
    radii.push_back(0.012f + 0.014f * std::sin(3.1f * t));
  }
  CreatureShapes::tube(root, CreatureShapes::smooth(pts, 4), CreatureShapes::smooth(radii, 4),
                       "reptile_snake", 14, 0.8f);
  auto* wing_root = root->make_child<eng::Node3D>();
  wing_root->set_position({0.2f, 0.03f, 0.18f});
  for (float side : {-1.0f, 1.0f}) {
    auto* h = CreatureShapes::hinge(wing_root, wings, side, {0.01f, 0.0f, 0.0f});
    CreatureShapes::wing(h, side, side < 0 ? "wing_fore" : "wing_hind", {0.12f, 0.12f}, {0, 0, 0},
                         0.1f);
    CreatureShapes::clear_wing(h, side, 0.1f, 0.03f, {0.0f, 0.02f, 0.08f}, 0.2f);
  }
  eng::Image img = s.render();
  ASSERT_GT(img.width(), 0);
  EXPECT_TRUE(img.save_png(std::string(GLIM_ROOT_DIR) + "/build/primitives.png"));

  // Lit faces of the solid parts: the centre of each reads clearly brighter than black.
  auto lum = [&](glm::vec3 p) { return glt::luminance(s.at(img, p)); };
  EXPECT_GT(lum({-0.25f, 0.12f, -0.2f}), 0.05f);  // ellipsoid top
  EXPECT_GT(lum({0.25f, 0.075f, -0.2f}), 0.05f);  // elytra dome
  EXPECT_GT(lum({-0.2f, 0.025f, 0.2f}), 0.05f);   // tube wall
  // The tipped dome shows its flat base toward the camera: lit by the ambient at least, no hole.
  glm::vec4 base = s.at(img, {0.0f, 0.1f, -0.2f});
  EXPECT_GT(glt::channel_diff(base, glm::vec4(s.env->background_color, 1.0f)), 0.05f);
}

}  // namespace
