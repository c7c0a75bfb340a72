// An imported model drawn offscreen: loaded in the background, its textures uploaded by poll(),
// instantiated under a SubView and probed where its surfaces should show.
// Covers: engine/assets/resource_loader.cpp, gltf_import.cpp; engine/render/nodes.cpp, view.cpp.
#include <chrono>
#include <thread>

#include "engine/assets/resource_loader.h"
#include "engine/core/res_path.h"
#include "engine/render/gl_fixture.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"

using namespace eng;

namespace {

const char* kModel = "tests/engine/assets/fixtures/garden_pot.gltf";

std::shared_ptr<Environment> plain_blue() {
  auto e = std::make_shared<Environment>();
  e->background_color = glm::vec3(0.0f, 0.0f, 1.0f);
  e->ambient_source = AmbientSource::Color;
  e->ambient_color = glm::vec3(1.0f);
  e->ambient_energy = 0.4f;
  return e;
}

}  // namespace

TEST(ModelOnScreen, BackgroundLoadUploadsTexturesThenTheModelDrawsWithItsMaterials) {
  REQUIRE_GL();
  set_resource_root("");  // the repository, through GLIM_ROOT
  ResourceLoader loader;
  ASSERT_TRUE(loader.request(kModel));
  for (int frame = 0; frame < 2000 && loader.status(kModel) == LoadStatus::Loading; ++frame) {
    loader.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(loader.status(kModel), LoadStatus::Loaded);
  ModelPtr model = loader.model(kModel);
  ASSERT_TRUE(model);
  // poll() put the pictures on the GPU: nothing is left waiting for the first draw.
  for (const auto& t : model->textures) {
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->pending_image().empty());
    EXPECT_NE(t->gl_id(), 0u);
  }

  SceneTree tree;
  auto* view = tree.root()->make_child<SubView>(glm::ivec2(128, 128));
  view->environment = plain_blue();
  view->mipmaps = false;
  view->settings.shadows = false;
  auto* cam = view->make_child<Camera3D>();
  cam->current = true;
  cam->fov = 50.0f;
  cam->set_position({0.5f, 2.5f, 6.0f});
  cam->look_at({0.5f, 0.7f, 0.0f});
  auto* sun = view->make_child<DirectionalLight3D>();
  sun->set_rotation(euler_facing(glm::vec3(-0.3f, -1.0f, -0.6f)));
  view->add_child(model->instantiate());

  view->draw(0.0);
  Image img = view->image();
  glt::save_picture(img, "assets_garden_pot");
  ASSERT_EQ(img.width(), 128);
  cam->view_size = glm::vec2(128.0f);
  auto at = [&](glm::vec3 world) {
    glm::vec2 px = cam->unproject_position(world);
    return img.pixel(int(px.x), int(px.y));
  };

  // The pot's +z face (clay, reddish), the lid above it (leaf green), the stone triangle to the
  // left (untextured default white; it only shows when its winding was turned for the engine).
  glm::vec4 body = at({1.0f, 0.5f, 1.0f});
  glm::vec4 lid = at({1.0f, 1.2f, 0.0f});
  glm::vec4 stone = at({-0.35f, 0.12f, 0.0f});
  EXPECT_GT(body.r, body.g + 0.2f) << body.r << " " << body.g << " " << body.b;
  EXPECT_GT(body.r, body.b + 0.2f);
  EXPECT_GT(lid.g, lid.r + 0.15f) << lid.r << " " << lid.g << " " << lid.b;
  EXPECT_GT(lid.g, lid.b + 0.15f);
  EXPECT_LT(std::abs(stone.r - stone.b), 0.15f) << stone.r << " " << stone.g << " " << stone.b;
  EXPECT_GT(stone.r, 0.2f);
  // A corner shows the background.
  EXPECT_LT(glt::channel_diff(img.pixel(2, 2), glm::vec4(0, 0, 1, 1)), 0.05f);
}
