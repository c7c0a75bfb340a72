// The first rendering check: a lit box drawn offscreen, read back and probed.
// Covers: engine/render/renderer.cpp, render_target.cpp.
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "gl_fixture.h"

using namespace eng;

namespace {

struct BoxScene {
  Environment env;
  RenderList list;
  MeshPtr box = Mesh::from_arrays(box_arrays(glm::vec3(1.0f)));
  std::shared_ptr<StandardMaterial> mat = std::make_shared<StandardMaterial>();

  BoxScene() {
    env.background = Background::Color;
    env.background_color = glm::vec3(0.0f, 0.0f, 1.0f);
    env.ambient_source = AmbientSource::Disabled;
    mat->albedo = glm::vec4(1.0f, 0.2f, 0.2f, 1.0f);
    mat->roughness = 0.6f;
    list.environment = &env;
    list.camera.look_at(glm::vec3(1.6f, 1.4f, 2.2f), glm::vec3(0.0f));
    list.camera.fov_y_degrees = 50.0f;
    DirectionalLight sun;
    // Shines down and towards -z: the top face is lit most, the +z face a little, -z not at all.
    sun.transform =
        glm::inverse(glm::lookAt(glm::vec3(0), glm::vec3(0.3f, -1.0f, -0.5f), glm::vec3(0, 0, -1)));
    sun.energy = 1.0f;
    list.directional_lights.push_back(sun);
    DrawItem it;
    it.mesh = box.get();
    it.material_override = mat.get();
    list.items.push_back(it);
  }
};

}  // namespace

TEST(LitBox, FacesShadeByTheirAngleToTheLightOverTheBackground) {
  REQUIRE_GL();
  BoxScene s;
  RenderTarget rt;
  ASSERT_TRUE(rt.create(96, 96));
  Renderer::get().render(s.list, rt, ViewSettings{});
  Image img = rt.read_pixels();
  glt::save_picture(img, "lit_box");
  ASSERT_EQ(img.width(), 96);

  // Corner: background colour, untouched by lighting.
  glm::vec4 bg = img.pixel(2, 2);
  EXPECT_LT(glt::channel_diff(bg, glm::vec4(0, 0, 1, 1)), 0.05f);

  // Project face centres to find them on screen.
  auto at = [&](glm::vec3 p) {
    glm::vec2 px = s.list.camera.unproject_position(p, glm::vec2(96.0f));
    return img.pixel(int(px.x), int(px.y));
  };
  glm::vec4 top = at({0.0f, 0.5f, 0.0f});
  glm::vec4 front = at({0.0f, 0.0f, 0.5f});  // +z, faces away from the light's travel: lit
  glm::vec4 side = at({0.5f, 0.0f, 0.0f});   // +x, light travels towards +x: unlit
  // Red material: red dominates wherever light arrives.
  EXPECT_GT(top.r, top.g + 0.2f);
  EXPECT_GT(glt::luminance(top), glt::luminance(front));
  EXPECT_GT(glt::luminance(front), glt::luminance(side));
  // No ambient light: the face turned from the light is black.
  EXPECT_LT(side.r, 0.05f);
}

TEST(LitBox, ReadBackPutsTheTopRowFirst) {
  REQUIRE_GL();
  // Only the upper half of the view holds the box: the camera looks down at a box placed high.
  BoxScene s;
  s.list.camera.look_at(glm::vec3(0.0f, 0.0f, 4.0f), glm::vec3(0.0f, 0.0f, 0.0f));
  s.list.items[0].world = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  s.mat->unshaded = true;
  RenderTarget rt;
  ASSERT_TRUE(rt.create(64, 64));
  Renderer::get().render(s.list, rt, ViewSettings{});
  Image img = rt.read_pixels();
  glm::vec4 upper = img.pixel(32, 14);
  glm::vec4 lower = img.pixel(32, 50);
  EXPECT_GT(upper.r, 0.8f);
  EXPECT_LT(lower.r, 0.1f);
  EXPECT_GT(lower.b, 0.9f);
}
