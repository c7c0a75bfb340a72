// Small scenes drawn offscreen and probed: shadows, fog, glass, instancing, emission, shader
// materials, transparent views, lens shift, local lights, mirrored meshes and draw distance.
// Covers: engine/render/renderer.cpp, camera.cpp, multimesh.cpp, particles.cpp, material.cpp,
// shader.cpp.
#include "engine/render/particles.h"
#include "engine/render/render_stats.h"
#include "scene_fixture.h"

using namespace eng;
using glt::Scene;

TEST(Shadows, ABoxShadowsTheGroundUnderItWithOneOrTwoCascades) {
  REQUIRE_GL();
  for (int cascades : {1, 2}) {
    SCOPED_TRACE(cascades);
    Scene s(96);
    s.look({0.0f, 4.0f, 5.0f}, {0.0f, 0.0f, 0.0f});
    // The light falls almost straight down, drifting 0.15 towards -z for each unit of height. The
    // underside of the box at 0.7 therefore casts its front edge from z = 0.5 to about 0.395,
    // which leaves the probe at z = 0.2 in shadow.
    s.sun->set_rotation(euler_facing({0.0f, -1.0f, -0.15f}));
    s.sun->light.shadow = true;
    s.sun->light.shadow_cascades = cascades;
    s.sun->light.shadow_distance = 20.0f;
    s.add(plane_arrays({10, 10}), Scene::mat({0.8f, 0.8f, 0.8f, 1}));
    s.add(box_arrays({1, 1, 1}), Scene::mat({0.8f, 0.3f, 0.3f, 1}), {0.0f, 1.2f, 0.0f});
    Image img = s.render(cascades == 1 ? "shadow_1" : "shadow_2");
    // The line of sight to this point crosses the front plane of the box at height 0.25, well
    // under its underside at 0.7, so the pixel shows ground and not the box.
    glm::vec4 under = s.at(img, {0.0f, 0.0f, 0.2f});
    glm::vec4 open = s.at(img, {2.5f, 0.0f, 0.5f});
    EXPECT_LT(glt::luminance(under), glt::luminance(open) * 0.4f);
    // Without this floor the ratio test could pass on a picture that is dark everywhere.
    EXPECT_GT(glt::luminance(open), 0.4f);
  }
}

TEST(Shadows, OpacityLightensTheShadowAndCastingCanBeSwitchedOff) {
  REQUIRE_GL();
  // Each call renders a new scene and returns the display brightness of one shaded ground point,
  // so opacity and casting are the only differences between the three results.
  auto under_lum = [](float opacity, bool cast) {
    Scene s(64);
    s.look({0.0f, 4.0f, 5.0f}, {0.0f, 0.0f, 0.0f});
    s.sun->set_rotation(euler_facing({0.0f, -1.0f, -0.15f}));
    s.sun->light.shadow = true;
    s.sun->light.shadow_opacity = opacity;
    s.add(plane_arrays({10, 10}), Scene::mat({0.8f, 0.8f, 0.8f, 1}));
    s.add(box_arrays(), Scene::mat({0.8f, 0.3f, 0.3f, 1}), {0.0f, 1.2f, 0.0f})->cast_shadow = cast;
    Image img = s.render();
    return glt::luminance(s.at(img, {0.0f, 0.0f, 0.2f}));
  };
  float full = under_lum(1.0f, true), half = under_lum(0.5f, true), none = under_lum(1.0f, false);
  EXPECT_LT(full, half);
  EXPECT_LT(half, none);
  // Half opacity lets half of the light through (in linear light, not display values).
  auto lin = [](float v) { return std::pow(v, 2.2f); };
  // The 2.2 power only approximates the display curve, so the midpoint is compared with a
  // tolerance.
  EXPECT_NEAR(lin(half), (lin(full) + lin(none)) * 0.5f, 0.06f);
}

TEST(Shadows, AShadowOnlyBoxDarkensTheGroundButIsNotDrawn) {
  REQUIRE_GL();
  Scene s(96);
  s.look({0.0f, 4.0f, 5.0f}, {0.0f, 0.0f, 0.0f});
  s.sun->set_rotation(euler_facing({0.0f, -1.0f, -0.15f}));
  s.sun->light.shadow = true;
  s.sun->light.shadow_distance = 20.0f;
  s.add(plane_arrays({10, 10}), Scene::mat({0.8f, 0.8f, 0.8f, 1}));
  auto* box = s.add(box_arrays({1, 1, 1}), Scene::mat({0.9f, 0.1f, 0.1f, 1}), {0.0f, 1.2f, 0.0f});
  // Ordinary casting is off on purpose: shadow_only has to produce the shadow by itself.
  box->cast_shadow = false;
  box->shadow_only = true;
  Image img = s.render("shadow_only");
  EXPECT_LT(glt::luminance(s.at(img, {0.0f, 0.0f, 0.2f})),
            glt::luminance(s.at(img, {2.5f, 0.0f, 0.5f})) * 0.4f);
  // Where the red box would stand, the grey ground shows through.
  const glm::vec4 c = s.at(img, {0.0f, 1.2f, 0.0f});
  // The box colour has red 0.9 against green 0.1, so nearly equal channels mean its surface was
  // not drawn. The sight line goes on to the ground near z = -2.1, behind the shadow.
  EXPECT_LT(std::abs(c.r - c.g), 0.08f) << c.r << " " << c.g;
}

TEST(Shadows, AGroundThatReceivesNoShadowsStaysLitUnderTheBox) {
  REQUIRE_GL();
  // Two grounds side by side under one box each; only the left one receives shadows.
  Scene s(96);
  s.look({0.0f, 5.0f, 5.0f}, {0.0f, 0.0f, 0.0f});
  s.sun->set_rotation(euler_facing({0.0f, -1.0f, -0.15f}));
  s.sun->light.shadow = true;
  s.sun->light.shadow_distance = 20.0f;
  auto receiving = Scene::mat({0.8f, 0.8f, 0.8f, 1});
  auto ignoring = Scene::mat({0.8f, 0.8f, 0.8f, 1});
  // The two materials are otherwise equal, so a difference between the halves comes from this
  // flag.
  ignoring->receive_shadows = false;
  s.add(plane_arrays({3, 6}), receiving, {-1.5f, 0.0f, 0.0f});
  s.add(plane_arrays({3, 6}), ignoring, {1.5f, 0.0f, 0.0f});
  s.add(box_arrays({0.8f, 0.8f, 0.8f}), Scene::mat({0.8f, 0.3f, 0.3f, 1}), {-1.5f, 1.2f, 0.0f});
  s.add(box_arrays({0.8f, 0.8f, 0.8f}), Scene::mat({0.8f, 0.3f, 0.3f, 1}), {1.5f, 1.2f, 0.0f});
  Image img = s.render("shadow_receive");
  float shadowed = glt::luminance(s.at(img, {-1.5f, 0.0f, 0.2f}));
  float kept_lit = glt::luminance(s.at(img, {1.5f, 0.0f, 0.2f}));
  // This point lies on the same ground that ignores shadows but far in front of the box, which
  // gives the unshaded value that kept_lit has to match.
  float open = glt::luminance(s.at(img, {1.5f, 0.0f, 2.2f}));
  EXPECT_LT(shadowed, kept_lit * 0.4f);
  EXPECT_NEAR(kept_lit, open, 0.05f);
  EXPECT_GT(open, 0.4f);
}

TEST(Fog, ThickensTowardsTheFarEndButLeavesTheSkyClear) {
  REQUIRE_GL();
  Scene s(64);
  s.look({0.0f, 1.0f, 0.0f}, {0.0f, 0.6f, -10.0f});
  s.env->background_color = {0.0f, 0.0f, 1.0f};
  s.env->fog = true;
  s.env->fog_color = {1.0f, 0.0f, 0.0f};
  s.env->fog_start = 2.0f;
  s.env->fog_end = 30.0f;
  // The ground is 80 long and centred at z = -40, so it runs from the camera's feet to z = -80,
  // far past the end of the fog.
  s.add(plane_arrays({4, 80}), Scene::mat({0.0f, 1.0f, 0.0f, 1}, true), {0.0f, 0.0f, -40.0f});
  Image img = s.render("fog");
  // The three probes are about 2.7, 12 and 60 units from the camera. With fog from 2 to 30 they
  // fall just past the start, well inside the ramp and beyond the end, where only the fog colour
  // is left.
  glm::vec4 near_px = s.at(img, {0.0f, 0.0f, -2.5f});
  glm::vec4 mid_px = s.at(img, {0.0f, 0.0f, -12.0f});
  glm::vec4 far_px = s.at(img, {0.0f, 0.0f, -60.0f});
  EXPECT_GT(near_px.g, 0.9f);
  EXPECT_LT(near_px.r, 0.2f);
  EXPECT_GT(mid_px.r, near_px.r + 0.2f);
  EXPECT_GT(far_px.r, 0.95f);
  EXPECT_LT(far_px.g, 0.05f);
  // The sky above the horizon keeps its colour.
  glm::vec4 sky = img.pixel(32, 2);
  // The background is blue and the fog red, so fog applied to the sky would show up at once.
  EXPECT_GT(sky.b, 0.95f);
  EXPECT_LT(sky.r, 0.05f);
}

TEST(Transparency, GlassOverABoxMixesBothColoursAndDrawsAfterOpaques) {
  REQUIRE_GL();
  Scene s(64, false);
  s.look({0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 0.0f});
  s.env->background_color = {0.0f, 0.0f, 0.0f};
  s.add(box_arrays({1, 1, 1}), Scene::mat({1, 0, 0, 1}, true), {0.0f, 0.0f, -1.0f});
  auto glass = Scene::mat({0, 0, 1, 0.5f}, true);
  glass->transparency = Transparency::AlphaBlend;
  // Added first, so only the sorting puts it after the box.
  s.view->move_child(s.add(quad_arrays({3, 3}), glass, {0.0f, 0.0f, 0.5f}), 0);
  Image img = s.render("glass");
  // The centre row looks through the glass at the red box; row 6 still hits the glass but passes
  // above the box.
  glm::vec4 over_box = img.pixel(32, 32);
  glm::vec4 over_bg = img.pixel(32, 6);
  // Half and half, blended in display values.
  EXPECT_NEAR(over_box.r, 0.5f, 0.05f);
  // Blending in linear light would display a half as about 0.735, which this tolerance rejects.
  EXPECT_NEAR(over_box.b, 0.5f, 0.05f);
  EXPECT_LT(over_bg.r, 0.05f);
  EXPECT_NEAR(over_bg.b, 0.5f, 0.05f);
}

TEST(Transparency, ATransparentViewKeepsAlphaWithoutDarkFringes) {
  REQUIRE_GL();
  Scene s(64, false);
  s.look({0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 0.0f});
  s.view->settings.transparent = true;
  s.view->settings.msaa = 4;
  auto* q = s.add(quad_arrays({1.3f, 1.3f}), Scene::mat({1.0f, 0.8f, 0.2f, 1}, true));
  q->set_rotation({0.0f, 0.0f, 0.4f});  // slanted edges get partial coverage
  auto glassy = Scene::mat({0.2f, 0.4f, 1.0f, 0.5f}, true);
  glassy->transparency = Transparency::AlphaBlend;
  s.add(quad_arrays({0.4f, 0.4f}), glassy, {1.0f, 0.0f, 0.0f});
  Image img = s.render("transparent_view");
  // An exact zero is expected, because nothing covers the corner and the clear must not leave any
  // alpha behind.
  EXPECT_EQ(img.pixel(1, 1).a, 0.0f);
  EXPECT_GT(img.pixel(32, 32).a, 0.99f);
  // Half-covered edge pixels keep the full colour; only their alpha drops.
  int edges = 0;
  // The columns stop at 48 to keep the blue glass on the right out of the scan. Its alpha of 0.5
  // would pass the filter below, and its red of 0.2 would fail the colour check.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 48; ++x) {
      glm::vec4 c = img.pixel(x, y);
      if (c.a > 0.15f && c.a < 0.85f) {
        ++edges;
        EXPECT_GT(c.r, 0.85f) << x << "," << y;
        EXPECT_GT(c.g, 0.65f) << x << "," << y;
      }
    }
  // The colour checks run only on pixels the filter lets through, so this count keeps the loop
  // from passing without having tested anything.
  EXPECT_GT(edges, 10);
  // Glass over nothing: half alpha, its own colour.
  glm::vec2 gp = s.cam->unproject_position({1.0f, 0.0f, 0.0f});
  glm::vec4 g = img.pixel(int(gp.x), int(gp.y));
  EXPECT_NEAR(g.a, 0.5f, 0.03f);
  // Blue stays at 1.0 beside an alpha of 0.5, so the image holds colour that is not multiplied by
  // alpha; otherwise it would read about 0.5.
  EXPECT_NEAR(g.b, 1.0f, 0.05f);
}

TEST(Instancing, AFieldOfInstancesIsOneDrawWithPerInstanceColours) {
  REQUIRE_GL();
  Scene s(96, false);
  // The small z offset keeps the downward view from running exactly along the y axis, where a y up
  // vector would leave the camera's roll undefined.
  s.look({0.0f, 8.0f, 0.01f}, {0.0f, 0.0f, 0.0f});
  auto mm = std::make_shared<MultiMesh>();
  mm->mesh = make_mesh(box_arrays({0.8f, 0.8f, 0.8f}));
  mm->use_colors = true;
  mm->set_instance_count(25);
  // The index fills a 5 by 5 grid row by row: instance 9 has 9 % 5 - 2 = 2 and 9 / 5 - 2 = -1, so
  // it stands at (2, 0, -1). Odd instances are red and even ones green.
  for (int i = 0; i < 25; ++i) {
    mm->set_instance_transform(
        i, glm::translate(glm::mat4(1.0f), glm::vec3(float(i % 5 - 2), 0.0f, float(i / 5 - 2))));
    mm->set_instance_color(i, i % 2 ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 1, 0, 1));
  }
  auto m = Scene::mat({1, 1, 1, 1}, true);
  m->vertex_color_albedo = true;
  auto* node = s.view->make_child<MultiMeshInstance3D>(mm);
  node->material_override = m;
  // Cleared just before drawing so that the counters hold this one render and nothing from the
  // setup or earlier tests.
  frame_stats().clear();
  Image img = s.render("instanced");
  EXPECT_EQ(frame_stats().main().draw_calls, 2);  // the field and the background
  // Each box has 12 triangles, so the field gives 300. The background costs a draw call but adds
  // nothing to this count.
  EXPECT_EQ(frame_stats().main().triangles, 25 * 12);
  for (int i : {0, 1, 12, 24}) {
    glm::vec4 c = s.at(img, {float(i % 5 - 2), 0.4f, float(i / 5 - 2)});
    if (i % 2)
      EXPECT_GT(c.r, 0.9f) << i;
    else
      EXPECT_GT(c.g, 0.9f) << i;
  }
  // Only the first ten are drawn.
  mm->set_visible_instance_count(10);
  img = s.render();
  // The point (2, 2) belongs to instance 24, which was drawn before and now lies past the limit of
  // ten.
  EXPECT_LT(glt::luminance(s.at(img, {2.0f, 0.4f, 2.0f})), 0.02f);
  EXPECT_GT(s.at(img, {2.0f, 0.4f, -1.0f}).r, 0.9f);  // instance 9
}

TEST(Emission, GlowsWithoutLightAndFollowsChangesAtRunTime) {
  REQUIRE_GL();
  Scene s(32, false);
  s.look({0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 0.0f});
  // Black albedo reflects nothing, so what the camera sees is emission alone.
  auto m = Scene::mat({0, 0, 0, 1});
  m->emission_on = true;
  m->emission = {1.0f, 0.5f, 0.0f};
  m->emission_energy = 1.0f;
  s.add(sphere_arrays(), m);
  glm::vec4 lit = s.render().pixel(16, 16);
  EXPECT_GT(lit.r, 0.9f);
  // The 0.5 given comes back as about 0.5, so the emission colour is taken as a display value;
  // treated as linear light it would show as 0.735.
  EXPECT_NEAR(lit.g, 0.5f, 0.08f);
  m->emission_energy = 0.0f;
  // The material is changed after it has been drawn once, so a renderer that kept the first values
  // would still show the glow.
  EXPECT_LT(s.render().pixel(16, 16).r, 0.02f);
}

TEST(ShaderMaterial, ParametersDefaultsAndPerInstanceValuesReachTheProgram) {
  REQUIRE_GL();
  auto info = parse_material_program("test_tint", R"(
#pragma render unshaded
uniform vec3 tint : color = vec3(0.0, 1.0, 0.0);
uniform float gain = 1.0;
instance uniform float strength = 1.0;
void fragment(inout Surface s) {
  s.albedo = tint * gain * strength;
}
)");
  ASSERT_TRUE(info->ok);
  // The pointer is checked with ASSERT because the next line dereferences it.
  ASSERT_NE(info->param("strength"), nullptr);
  EXPECT_TRUE(info->param("strength")->instance);
  EXPECT_TRUE(info->unshaded);
  Scene s(48, false);
  s.look({0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 0.0f});
  auto mat = std::make_shared<ShaderMaterial>();
  mat->set_program_info(info);
  auto* left = s.add(box_arrays(), mat, {-1.0f, 0.0f, 0.0f});
  auto* right = s.add(box_arrays(), mat, {1.0f, 0.0f, 0.0f});
  Image img = s.render("shader_material");
  EXPECT_GT(s.at(img, {-1.0f, 0.0f, 0.5f}).g, 0.95f);  // the program's default colour
  // Both boxes share this material, so the tint changes on both, while the strength set on the
  // node touches only the right one.
  mat->set_param("tint", glm::vec3(1.0f, 0.0f, 0.0f));
  right->set_instance_param("strength", 0.5f);
  img = s.render();
  glm::vec4 l = s.at(img, {-1.0f, 0.0f, 0.5f}), r = s.at(img, {1.0f, 0.0f, 0.5f});
  EXPECT_GT(l.r, 0.95f);
  EXPECT_LT(l.g, 0.05f);
  // Half of linear red, shown in display encoding.
  EXPECT_NEAR(r.r, 0.735f, 0.03f);
  (void)left;
}

TEST(ShaderMaterial, VertexDisplacementMovesTheSurface) {
  REQUIRE_GL();
  auto info = parse_material_program("test_lift", R"(
#pragma render unshaded
uniform float lift = 0.0;
void vertex(inout Vertex v) { v.position.y += lift; }
void fragment(inout Surface s) { s.albedo = vec3(1.0); }
)");
  Scene s(48, false);
  s.look({0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 0.0f});
  auto mat = std::make_shared<ShaderMaterial>();
  mat->set_program_info(info);
  s.add(box_arrays({0.5f, 0.5f, 0.5f}), mat);
  EXPECT_GT(s.render().pixel(24, 24).r, 0.9f);
  // The box is 0.5 high, so a lift of 1 puts it between y = 0.75 and 1.25. The centre pixel falls
  // on the background, and the second probe finds the front face at its new height.
  mat->set_param("lift", 1.0f);
  Image img = s.render();
  EXPECT_LT(img.pixel(24, 24).r, 0.1f);
  EXPECT_GT(s.at(img, {0.0f, 1.0f, 0.25f}).r, 0.9f);
}

TEST(Camera, LensShiftMovesThePictureSidewaysWithoutTurning) {
  REQUIRE_GL();
  // Returns the mean column of the bright pixels in the middle row, which is the box centre
  // whatever its width. Without bright pixels it returns -1, so a missing box fails both checks.
  auto box_x = [](float shift) {
    Scene s(64, false);
    s.look({0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 0.0f});
    s.cam->h_offset = shift;
    s.add(box_arrays({0.4f, 0.4f, 0.4f}), Scene::mat({1, 1, 1, 1}, true));
    Image img = s.render();
    float sum = 0, n = 0;
    for (int x = 0; x < 64; ++x)
      if (img.pixel(x, 32).r > 0.5f) {
        sum += float(x);
        n += 1;
      }
    return n > 0 ? sum / n : -1.0f;
  };
  float centre = box_x(0.0f), shifted = box_x(0.5f);
  // Columns run from 0 to 63, which puts the middle at 31.5.
  EXPECT_NEAR(centre, 31.5f, 1.0f);
  EXPECT_NEAR(shifted, 31.5f + 16.0f, 1.5f);  // half of a half width
}

TEST(Camera, ProjectsPointsWithABehindTestAndCastsRaysThroughPixels) {
  Camera c;
  c.look_at({0, 0, 5}, {0, 0, 0});
  // Starts as true so that the check below can only pass if the call writes false into it.
  bool behind = true;
  glm::vec2 p = c.unproject_position({0, 0, 0}, {200, 100}, &behind);
  EXPECT_FALSE(behind);
  EXPECT_NEAR(p.x, 100.0f, 1e-3f);
  EXPECT_NEAR(p.y, 50.0f, 1e-3f);
  glm::vec2 up = c.unproject_position({0, 1, 0}, {200, 100});
  EXPECT_LT(up.y, 50.0f);  // up in the world is up on screen (smaller y)
  // The camera stands at z = 5 and looks towards -z, so z = 6 is behind it.
  EXPECT_TRUE(c.is_position_behind({0, 0, 6}));
  glm::vec3 d = c.project_ray_normal(up, {200, 100});
  glm::vec3 o = c.project_ray_origin(up, {200, 100});
  // Goes the opposite way, from pixel to world. The ray looks along -z, so dividing by -d.z gives
  // the length at which it has gone 5 units forward to the plane z = 0. There it must meet the
  // point (0, 1, 0) that was projected above.
  glm::vec3 hit = o + d * (5.0f / -d.z);
  EXPECT_NEAR(hit.y, 1.0f, 1e-3f);
  EXPECT_NEAR(hit.x, 0.0f, 1e-3f);
}

TEST(LocalLights, PointAndSpotLightOnlyNearbyOrInsideTheCone) {
  REQUIRE_GL();
  Scene s(64, false);
  s.look({0.0f, 6.0f, 0.01f}, {0.0f, 0.0f, 0.0f});
  s.add(plane_arrays({8, 8}), Scene::mat({1, 1, 1, 1}));
  auto* omni = s.view->make_child<OmniLight3D>();
  omni->set_position({-2.0f, 0.5f, 0.0f});
  omni->light.range = 1.5f;
  omni->light.energy = 2.0f;
  auto* spot = s.view->make_child<SpotLight3D>();
  spot->set_position({2.0f, 2.0f, 0.0f});
  spot->set_rotation(euler_facing({0, -1, 0}));
  spot->light.range = 5.0f;
  spot->light.spot_angle = 20.0f;
  spot->light.energy = 4.0f;
  Image img = s.render("local_lights");
  EXPECT_GT(glt::luminance(s.at(img, {-2.0f, 0.0f, 0.0f})), 0.3f);
  // The probe is about 2.5 units from the point light, whose range is 1.5.
  EXPECT_LT(glt::luminance(s.at(img, {-2.0f, 0.0f, 2.5f})), 0.02f);  // beyond the range
  EXPECT_GT(glt::luminance(s.at(img, {2.0f, 0.0f, 0.0f})), 0.3f);
  // Seen from the spot at height 2, this point is about 42 degrees off the axis, outside a 20
  // degree cone. Its distance of about 2.7 is within the range of 5, so only the cone can keep it
  // dark.
  EXPECT_LT(glt::luminance(s.at(img, {2.0f, 0.0f, 1.8f})), 0.02f);  // outside the cone
}

TEST(Culling, AMirroringScaleFlipsFaceCullingSoTheOutsideStillShows) {
  REQUIRE_GL();
  auto centre = [](glm::vec3 scale) {
    Scene s(32);
    s.look({0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 0.0f});
    s.sun->set_rotation(euler_facing({0, 0, -1}));
    // A negative scale on one axis reverses the winding of the triangles. If culling did not
    // follow, the near faces would be dropped and the inside of the far ones would show.
    s.add(box_arrays(), Scene::mat({1, 1, 1, 1}))->set_scale(scale);
    return s.render().pixel(16, 16);
  };
  glm::vec4 plain = centre({1, 1, 1}), mirrored = centre({-1, 1, 1});
  // Two black pixels would also match each other, so the plain box must first be seen lit.
  EXPECT_GT(plain.r, 0.5f);
  EXPECT_LT(glt::channel_diff(plain, mirrored), 0.02f);
}

TEST(DrawDistance, HidesBeyondTheEndPlusMarginAndReturnsInsideTheEnd) {
  REQUIRE_GL();
  Scene s(16, false);
  auto* n = s.add(box_arrays({0.2f, 0.2f, 0.2f}), Scene::mat({1, 1, 1, 1}, true));
  n->visibility.end = 8.0f;
  n->visibility.margin = 1.0f;
  // The order of the steps matters, because each result depends on the last state. The box hides
  // only past 8 + 1 = 9 and returns only below 8, so 8.5 is shown on the way out and hidden on the
  // way back. The gap stops flicker when the camera hovers near the limit.
  struct Step {
    float dist;
    bool shown;
  } steps[] = {{5, true}, {8.5f, true}, {9.5f, false}, {8.5f, false}, {7.5f, true}, {8.9f, true}};
  for (const auto& st : steps) {
    s.look({0.0f, 0.0f, st.dist}, {0.0f, 0.0f, 0.0f});
    // The shown flag is read after a render because moving the camera alone does not bring it up
    // to date.
    s.render();
    EXPECT_EQ(n->visibility.shown, st.shown) << st.dist;
  }
}

TEST(Views, MultisamplingAndALowerRenderScaleStillFillTheTarget) {
  REQUIRE_GL();
  // A scale of 0.5 draws this 64-pixel view at 32 pixels and 0.75 at 48, but the image handed back
  // must still be 64 wide.
  for (auto [msaa, scale] : {std::pair{2, 1.0f}, std::pair{4, 0.5f}, std::pair{0, 0.75f}}) {
    Scene s(64, false);
    s.look({0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 0.0f});
    s.view->settings.msaa = msaa;
    s.view->settings.scale = scale;
    s.env->background_color = {0.0f, 0.0f, 1.0f};
    s.add(box_arrays(), Scene::mat({1, 0, 0, 1}, true));
    Image img = s.render();
    ASSERT_EQ(img.width(), 64);
    EXPECT_GT(img.pixel(32, 32).r, 0.9f) << msaa << " " << scale;
    // The corner must be blue as well; a smaller picture that was not stretched to the target
    // would leave part of it unfilled.
    EXPECT_GT(img.pixel(1, 1).b, 0.9f) << msaa << " " << scale;
  }
}

TEST(Particles, AllLiveParticlesAreOneInstancedDraw) {
  REQUIRE_GL();
  Scene s(48, false);
  s.look({0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, 0.0f});
  auto* p = s.view->make_child<CpuParticles3D>();
  p->amount = 50;
  p->lifetime = 5.0f;
  p->emission_box = {1.5f, 1.5f, 0.1f};
  // With no speed and no gravity the particles stay where they appear, inside the emission box and
  // in view.
  p->speed_min = p->speed_max = 0.0f;
  p->gravity = {0, 0, 0};
  p->face_camera_y = true;
  p->mesh = make_mesh(quad_arrays({0.3f, 0.3f}));
  p->material = Scene::mat({1, 1, 0, 1}, true);
  // 60 steps of 0.1 make 6 seconds, longer than the lifetime of 5, so the emitter has been through
  // a full cycle before it is drawn.
  for (int i = 0; i < 60; ++i) p->step(0.1);
  frame_stats().clear();
  Image img = s.render("particles");
  EXPECT_EQ(frame_stats().main().draw_calls, 2);  // the particles and the background
  // Each quad has two triangles. The count follows alive_count rather than amount, so the check
  // holds even if some particles are between lives.
  EXPECT_EQ(frame_stats().main().triangles, 2 * p->alive_count());
  int lit = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) lit += img.pixel(x, y).r > 0.9f ? 1 : 0;
  EXPECT_GT(lit, 40);
}

TEST(Triplanar, WorldSpaceMappingFollowsPositionNotUv) {
  REQUIRE_GL();
  // A texture whose left half is red and right half blue, mapped 1 repeat per 2 m in world space:
  // two boxes with identical UVs but 1 m apart show different halves on their front faces.
  Image tex(2, 1);
  tex.set_pixel(0, 0, {1, 0, 0, 1});
  tex.set_pixel(1, 0, {0, 0, 1, 1});
  auto m = Scene::mat({1, 1, 1, 1}, true);
  m->albedo_texture =
      Texture::from_image(tex, TextureOptions{false, TextureFilter::Nearest, TextureWrap::Repeat});
  m->triplanar = true;
  m->triplanar_world = true;
  m->uv_scale = glm::vec3(0.5f);
  Scene s(64, false);
  s.look({0.5f, 0.0f, 4.0f}, {0.5f, 0.0f, 0.0f});
  s.add(box_arrays({0.4f, 0.4f, 0.4f}), m, {0.25f, 0.0f, 0.0f});
  s.add(box_arrays({0.4f, 0.4f, 0.4f}), m, {1.25f, 0.0f, 0.0f});
  Image img = s.render();
  // With a scale of 0.5, x = 0.25 maps to 0.125 in the red half and x = 1.25 to 0.625 in the blue
  // half. Each box is 0.4 wide and stays within its half, so no edge of the pattern comes near the
  // probe.
  glm::vec4 a = s.at(img, {0.25f, 0.0f, 0.2f}), b = s.at(img, {1.25f, 0.0f, 0.2f});
  EXPECT_GT(a.r, 0.9f);
  EXPECT_LT(a.b, 0.1f);
  EXPECT_GT(b.b, 0.9f);
  EXPECT_LT(b.r, 0.1f);
}

TEST(DepthOfField, BlursOnlyWhatLiesBeyondTheStart) {
  REQUIRE_GL();
  // Two striped walls side by side, one near and one far: with far blur on, the far stripes
  // smear into grey while the near ones stay crisp.
  Image stripes(16, 1);
  for (int x = 0; x < 16; ++x)
    stripes.set_pixel(x, 0, x % 2 ? glm::vec4(1) : glm::vec4(0, 0, 0, 1));
  auto m = Scene::mat({1, 1, 1, 1}, true);
  m->albedo_texture = Texture::from_image(
      stripes, TextureOptions{false, TextureFilter::Nearest, TextureWrap::Repeat});
  // Measures how far apart the darkest and brightest pixels are in a short strip across one wall:
  // near 1 for crisp stripes, falling towards 0 as they smear into grey. The sign of x picks the
  // wall, negative for the near one.
  auto contrast = [&](bool dof, float x, int msaa = 0) {
    Scene s(128, false);
    s.view->settings.msaa = msaa;
    s.look({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    s.env->dof_far = dof;
    // Blur starts at 4 and is complete at 5, so the wall at 2 is clear of it and the wall at 10
    // gets it in full.
    s.env->dof_far_begin = 4.0f;
    s.env->dof_far_transition = 1.0f;
    s.env->dof_amount = 0.3f;
    s.add(quad_arrays({0.6f, 0.6f}), m, {-0.35f, 0.0f, -2.0f});  // near: 2 m
    s.add(quad_arrays({3.0f, 3.0f}), m, {1.75f, 0.0f, -10.0f});  // far: 10 m, same size on screen
    Image img = s.render(dof ? "dof" : nullptr);
    glm::vec2 p = s.cam->unproject_position({x, 0.0f, x < 0 ? -2.0f : -10.0f});
    float lo = 1, hi = 0;
    // The strip is 17 pixels wide, so that it takes in both black and white stripes and does not
    // depend on which one the centre hits.
    for (int dx = -8; dx <= 8; ++dx) {
      float v = img.pixel(int(p.x) + dx, int(p.y)).r;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    return hi - lo;
  };
  // The far wall must be crisp without blur; otherwise its low contrast later could come from
  // distance alone.
  EXPECT_GT(contrast(false, 1.75f), 0.9f);
  EXPECT_GT(contrast(true, -0.35f), 0.9f);  // near stays sharp
  EXPECT_LT(contrast(true, 1.75f), 0.5f);   // far is smeared
  // With multisampling the depth is resolved for the blur too.
  EXPECT_GT(contrast(true, -0.35f, 4), 0.9f);
  EXPECT_LT(contrast(true, 1.75f, 4), 0.5f);
}
