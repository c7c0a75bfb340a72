// Environment: procedural sky, panorama light, tone mapping and colour adjustment; GPU memory
// accounting; material programs read from the shaders folder.
// Covers: engine/render/environment.cpp, renderer_sky.cpp, render_stats.cpp, material.cpp.
#include <filesystem>

#include "engine/render/render_stats.h"
#include "scene_fixture.h"

using namespace eng;
using glt::Scene;

// The camera looks level, so the horizon crosses the middle of the 64-pixel image and row 0 is the
// top. With 120 degrees of view, row 1 looks about 59 degrees up, row 29 about 8 degrees up and
// row 40 about 25 degrees down.
TEST(Sky, TopAndHorizonColoursShowAboveAndTheGroundColourBelow) {
  REQUIRE_GL();
  Scene s(64, false);
  s.look({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
  s.cam->fov = 120.0f;
  s.env->background = Background::Sky;
  s.env->sky.top_color = {0.0f, 0.0f, 1.0f};
  s.env->sky.horizon_color = {1.0f, 1.0f, 1.0f};
  // Both ground colours are the same green, so the result does not depend on where row 40 falls in
  // the ground gradient.
  s.env->sky.ground_horizon_color = {0.0f, 1.0f, 0.0f};
  s.env->sky.ground_bottom_color = {0.0f, 1.0f, 0.0f};
  s.env->sky.curve = 0.5f;
  Image img = s.render("sky");
  glm::vec4 top = img.pixel(32, 1), above = img.pixel(32, 29), below = img.pixel(32, 40);
  EXPECT_GT(top.b, 0.9f);
  EXPECT_LT(top.r, 0.5f);
  EXPECT_GT(above.r, top.r + 0.3f);  // nearer the horizon: whiter
  EXPECT_GT(below.g, 0.9f);
  EXPECT_LT(below.r, 0.1f);
}

TEST(AmbientLight, APanoramaLightsWhatTheSunDoesNotReach) {
  REQUIRE_GL();
  std::string path = (std::filesystem::temp_directory_path() / "glim_panorama_test.hdr").string();
  ImageF pano;
  pano.width = 32;
  pano.height = 16;
  pano.rgb.assign(32 * 16 * 3, 0.0f);
  // The floats are interleaved as red, green, blue, so index i * 3 is the red of pixel i; green
  // and blue keep the zeros from assign.
  for (int i = 0; i < 32 * 16; ++i) pano.rgb[size_t(i) * 3] = 0.8f;  // red light from everywhere
  ASSERT_TRUE(pano.save_hdr(path));
  auto loaded = std::make_shared<ImageF>(ImageF::load(path));
  std::filesystem::remove(path);
  ASSERT_EQ(loaded->width, 32);
  // The HDR format stores each channel with 8 bits under a shared exponent, so 0.8 comes back as
  // something like 205/256 = 0.801 and needs a tolerance.
  EXPECT_NEAR(loaded->rgb[0], 0.8f, 0.02f);

  // Builds a new scene on each call so that only the energy differs, and returns the whole centre
  // pixel, not just red.
  auto lum_red = [&](float energy) {
    Scene s(32, false);
    s.look({0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 0.0f});
    s.env->panorama = loaded;
    s.env->ambient_source = AmbientSource::Sky;
    s.env->ambient_energy = energy;
    s.add(sphere_arrays(), Scene::mat({1, 1, 1, 1}));
    return s.render().pixel(16, 16);
  };
  glm::vec4 lit = lum_red(1.0f), dim = lum_red(0.25f);
  EXPECT_GT(lit.r, 0.6f);
  EXPECT_LT(lit.g, 0.1f);
  EXPECT_LT(dim.r, lit.r - 0.2f);
}

TEST(ToneMapping, CurvesKeepHighlightsBelowWhiteAndSaturationCanDrainColour) {
  REQUIRE_GL();
  // The albedo is black, so the colour at the centre comes from emission alone and passes through
  // the chosen curve.
  auto centre = [](ToneMap tm, float energy, float saturation = 1.0f) {
    Scene s(16, false);
    s.look({0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 0.0f});
    s.env->tonemap = tm;
    s.env->white = 6.0f;
    // The adjustment step is switched on only for a saturation other than 1, which keeps it out of
    // the pure tone curve comparisons.
    s.env->adjustments = saturation != 1.0f;
    s.env->saturation = saturation;
    auto m = Scene::mat({0, 0, 0, 1});
    m->emission_on = true;
    m->emission = {1.0f, 0.6f, 0.3f};
    m->emission_energy = energy;
    s.add(box_arrays({3, 3, 0.1f}), m);
    return s.render().pixel(8, 8);
  };
  // Linear clips bright light to white; the curves keep detail below it and stay ordered.
  EXPECT_GT(centre(ToneMap::Linear, 4.0f).g, 0.99f);
  for (ToneMap tm : {ToneMap::Filmic, ToneMap::AgX}) {
    // Taken as a display value, green 0.6 is about 0.32 in linear light, and four times that is
    // 1.27. Linear output clips it, while a curve must bring it back below white.
    glm::vec4 mid = centre(tm, 1.0f), hot = centre(tm, 4.0f);
    EXPECT_LT(hot.g, 0.99f) << int(tm);
    EXPECT_GT(glt::luminance(hot), glt::luminance(mid)) << int(tm);
    // Red staying above blue shows that the bright orange has not washed out to plain white.
    EXPECT_GT(hot.r, hot.b) << int(tm);
  }
  glm::vec4 grey = centre(ToneMap::Linear, 1.0f, 0.0f);
  // At saturation 0 the three channels must meet, although the emission has three different
  // values. Energy 1 keeps them from clipping, which could make them equal by accident.
  EXPECT_NEAR(grey.r, grey.b, 0.02f);
  EXPECT_NEAR(grey.r, grey.g, 0.02f);
}

TEST(Memory, TexturesAndBuffersCountTheirBytesWhileTheyLive) {
  REQUIRE_GL();
  // Other live objects may already be counted, so the checks compare against these starting totals
  // instead of zero.
  int64_t tex0 = texture_bytes(), buf0 = buffer_bytes();
  {
    auto t = Texture::from_image(Image(64, 32), TextureOptions{false});
    EXPECT_EQ(texture_bytes(), tex0);  // nothing on the GPU until first use
    t->gl_id();
    // Four bytes for each of the 64 * 32 pixels make 8192, with no smaller mip levels in the sum.
    EXPECT_EQ(texture_bytes(), tex0 + 64 * 32 * 4);
    MeshPtr m = make_mesh(box_arrays());
    m->bind_surface(0);
    glBindVertexArray(0);
    // A box has 24 vertices, four for each of six faces, at 64 bytes, and 36 indices at 4 bytes:
    // 1536 + 144 = 1680 bytes.
    EXPECT_EQ(buffer_bytes(), buf0 + 24 * 64 + 36 * 4);
  }
  // Leaving the block drops the last references to the texture and the mesh, and both totals must
  // fall back to the start.
  EXPECT_EQ(texture_bytes(), tex0);
  EXPECT_EQ(buffer_bytes(), buf0);
}

TEST(MaterialPrograms, AreReadFromTheShadersFolderWithTheirDeclaredParameters) {
  auto info = material_program_info("shaders/engine/standard.glsl");
  ASSERT_TRUE(info->ok);
  EXPECT_EQ(info->name, "engine/standard");
  ASSERT_NE(info->param("albedo_color"), nullptr);
  EXPECT_EQ(info->param("albedo_texture")->type, "sampler2D");
  EXPECT_TRUE(info->has_fragment);
  // This compares pointers: the short name and the full path must lead to the same parsed object.
  EXPECT_EQ(material_program_info("engine/standard"), info);  // cached
  // A missing program gives a material that declares nothing.
  ShaderMaterial missing("no_such_program");
  EXPECT_FALSE(missing.declares("base_color"));
  // A failed load still hands out an info object with ok false, so a caller tests ok and not for
  // null.
  ASSERT_TRUE(missing.program_info());
  EXPECT_FALSE(missing.program_info()->ok);
}

TEST(MaterialPrograms, ParsesDefaultsHintsAndRenderModes) {
  auto info = parse_material_program("t", R"(
#pragma render blend cull_disabled fog_disabled
uniform vec3 base_color : color = vec3(0.98, 0.72, 0.06);
uniform vec4 tint = vec4(0.5);
uniform int pattern = 2;
uniform bool hind = true;
uniform sampler2D noise_tex;
instance uniform float phase;
varying vec3 v_local;
void vertex(inout Vertex v) { v_local = v.position; }
void fragment(inout Surface s) { s.albedo = base_color * v_local; }
)");
  ASSERT_TRUE(info->ok);
  EXPECT_TRUE(info->blend);
  EXPECT_EQ(info->cull, CullMode::Disabled);
  EXPECT_FALSE(info->fog);
  EXPECT_TRUE(info->param("base_color")->color);
  // std::get throws when the variant holds another type, so these lines check the parsed type as
  // well as the value.
  EXPECT_EQ(std::get<glm::vec3>(*info->param("base_color")->default_value),
            glm::vec3(0.98f, 0.72f, 0.06f));
  EXPECT_EQ(std::get<glm::vec4>(*info->param("tint")->default_value), glm::vec4(0.5f));
  EXPECT_EQ(std::get<int>(*info->param("pattern")->default_value), 2);
  EXPECT_EQ(std::get<bool>(*info->param("hind")->default_value), true);
  // A sampler cannot state a default in the source, so the optional stays empty.
  EXPECT_FALSE(info->param("noise_tex")->default_value.has_value());
  EXPECT_TRUE(info->param("phase")->instance);
  ShaderMaterial m;
  m.set_program_info(info);
  EXPECT_TRUE(m.declares("base_color"));
  // Before set_param the material answers with the default from the program, here 2; afterwards
  // its own value 1 wins.
  EXPECT_EQ(std::get<int>(*m.param("pattern")), 2);
  m.set_param("pattern", 1);
  EXPECT_EQ(std::get<int>(*m.param("pattern")), 1);
  EXPECT_TRUE(m.is_transparent());
}

TEST(MaterialPrograms, VaryingsAndTexturesWorkInBothStages) {
  REQUIRE_GL();
  auto info = parse_material_program("test_varying_tex", R"(
#pragma render unshaded
uniform sampler2D pattern_tex;
varying float v_height;
void vertex(inout Vertex v) { v_height = v.position.y + 0.5; }
void fragment(inout Surface s) { s.albedo = texture(pattern_tex, vec2(0.5)).rgb * v_height; }
)");
  Scene s(32, false);
  s.look({0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 0.0f});
  auto m = std::make_shared<ShaderMaterial>();
  m->set_program_info(info);
  m->set_param("pattern_tex",
               Texture::from_image(Image(2, 2, {0, 0, 1, 1}), TextureOptions{false}));
  s.add(box_arrays(), m);
  Image img = s.render();
  // The unit box reaches from -0.5 to 0.5, so v_height is 0.9 at the upper probe and 0.1 at the
  // lower. The blue texture is scaled by that, and its zero red stays zero.
  glm::vec4 top = s.at(img, {0.0f, 0.4f, 0.5f}), bottom = s.at(img, {0.0f, -0.4f, 0.5f});
  EXPECT_GT(top.b, bottom.b + 0.3f);
  EXPECT_LT(top.r, 0.05f);
}

TEST(AlphaScissor, CutsHolesWhereTheTextureIsClear) {
  REQUIRE_GL();
  Scene s(32, false);
  s.look({0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 0.0f});
  // The blue background tells a cut hole apart from the red quad; the clear texel is white, so
  // drawing it anyway would show red.
  s.env->background_color = {0, 0, 1};
  Image holes(2, 1);
  holes.set_pixel(0, 0, {1, 1, 1, 1});
  holes.set_pixel(1, 0, {1, 1, 1, 0});
  auto m = Scene::mat({1, 0, 0, 1}, true);
  m->transparency = Transparency::AlphaScissor;
  // Nearest filtering and clamping keep the two texels apart. Smoothing would spread alpha values
  // between 0 and 1 across the quad and blur where the cut falls.
  m->albedo_texture =
      Texture::from_image(holes, TextureOptions{false, TextureFilter::Nearest, TextureWrap::Clamp});
  s.add(quad_arrays({2, 2}), m);
  Image img = s.render();
  EXPECT_GT(img.pixel(10, 16).r, 0.9f);  // left half: opaque texel
  EXPECT_GT(img.pixel(22, 16).b, 0.9f);  // right half: cut away, background shows
}

TEST(MaterialPrograms, TheDocumentedExampleCompilesAndDraws) {
  REQUIRE_GL();
  // The test leaves noise_tex unset, so the brightness check at the end also needs an unset
  // sampler to read as something other than black.
  auto info = parse_material_program("doc_example", R"(
#pragma render cull_disabled
uniform vec3 base_color : color = vec3(0.3, 0.52, 0.16);
uniform float sway = 0.05;
uniform sampler2D noise_tex;
instance uniform float phase = 0.0;
varying float v_tip;
void vertex(inout Vertex v) {
  v_tip = v.position.y;
  v.position.x += sin(TIME * 2.0 + phase) * sway * v_tip;
}
void fragment(inout Surface s) {
  s.albedo = base_color * texture(noise_tex, s.uv).r;
  s.roughness = 0.8;
  s.backlight = s.albedo * 0.4;
}
)");
  auto m = std::make_shared<ShaderMaterial>();
  m->set_program_info(info);
  // Compiling is checked on its own first, so a broken program stops the test here and not at a
  // colour check.
  ASSERT_TRUE(Renderer::get().warm_up(*m));
  Scene s(32);
  s.look({0.0f, 1.0f, 3.0f}, {0.0f, 0.0f, 0.0f});
  s.sun->set_rotation(euler_facing({0.0f, -0.5f, -1.0f}));
  // The shift is at most 0.05 * 0.5 = 0.025 units at the top of the box, so the centre pixel stays
  // on it whatever TIME is.
  s.add(box_arrays(), m)->set_instance_param("phase", 1.0f);
  glm::vec4 c = s.render().pixel(16, 16);
  EXPECT_GT(c.g, c.r);
  EXPECT_GT(c.g, 0.1f);
}

TEST(MaterialPrograms, ArrayParametersTakeAVectorAndDefaultToZero) {
  REQUIRE_GL();
  auto info = parse_material_program("test_array", R"(
#pragma render unshaded
uniform vec4 masks[4];
uniform float weights[2];
void fragment(inout Surface s) { s.albedo = masks[2].rgb + vec3(weights[1]); }
)");
  // The brackets go into array_size, while type keeps the plain element type.
  ASSERT_EQ(info->param("masks")->array_size, 4);
  EXPECT_EQ(info->param("masks")->type, "vec4");
  Scene s(16, false);
  s.look({0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 0.0f});
  s.env->background_color = {0, 0, 1};
  auto m = std::make_shared<ShaderMaterial>();
  m->set_program_info(info);
  s.add(box_arrays({3, 3, 0.1f}), m);
  EXPECT_LT(glt::luminance(s.render().pixel(8, 8)), 0.01f);  // unset: zeros
  // Three values for an array of four are accepted; the shader reads index 2, the last one given.
  m->set_param("masks", std::vector<glm::vec4>{{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 1}});
  m->set_param("weights", std::vector<float>{0.0f, 0.5f});
  glm::vec4 c = s.render().pixel(8, 8);
  EXPECT_GT(c.r, 0.95f);
  // Green is 0 + weights[1] = 0.5 in linear light, which displays as about 0.735. Red is 1 + 0.5
  // and clips to white level.
  EXPECT_NEAR(c.g, 0.735f, 0.03f);
}
