// An offscreen garden view for the scenery pictures: a summer sky, a sun with shadows, a plain
// lawn under everything (the scene's own grass is drawn elsewhere) and the walker's camera;
// pictures are saved under build/garden.
#pragma once

#include <filesystem>
#include <string>

#include "engine/render/gl_fixture.h"
#include "engine/render/nodes.h"
#include "engine/render/primitives.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"
#include "garden/walker.h"

namespace garden_test {

// Builds a lit scene in a tree of its own and lets a test draw it, probe single pixels and keep
// the picture. The constructor sets up the sub-view and has the walker build its player inside it,
// so the walker's camera takes part in the same scene. Place scenery and aim the walker first,
// then call render(), then at(): it projects with the camera as it stands at that moment, so
// moving it after render() would probe the wrong pixel.
struct GardenView {
  static constexpr int W = 960, H = 540;
  eng::SceneTree tree;
  // Owned by the tree as a child of its root; this pointer must not be deleted.
  eng::SubView* view = nullptr;
  glim::Walker walker{glim::GARDEN_WALK};

  GardenView() {
    view = tree.root()->make_child<eng::SubView>(glm::ivec2(W, H));
    view->mipmaps = false;
    view->settings.msaa = 4;
    auto env = std::make_shared<eng::Environment>();
    env->background = eng::Background::Sky;
    env->sky.top_color = {0.36f, 0.55f, 0.82f};
    env->sky.horizon_color = {0.78f, 0.85f, 0.9f};
    env->ambient_source = eng::AmbientSource::Sky;
    env->ambient_energy = 0.7f;
    env->tonemap = eng::ToneMap::Filmic;
    env->fog = true;
    env->fog_color = {0.78f, 0.85f, 0.9f};
    env->fog_start = 30.0f;
    env->fog_end = 160.0f;
    env->fog_amount = 0.6f;
    view->environment = env;
    auto* sun = view->make_child<eng::DirectionalLight3D>();
    sun->set_rotation(eng::euler_facing({0.45f, -1.0f, -0.6f}));
    sun->light.energy = 1.6f;
    sun->light.color = {1.0f, 0.96f, 0.88f};
    sun->light.shadow = true;
    sun->light.shadow_distance = 40.0f;
    auto lawn = std::make_shared<eng::StandardMaterial>();
    lawn->albedo = {0.34f, 0.5f, 0.22f, 1.0f};
    lawn->roughness = 1.0f;
    auto* ground = view->make_child<eng::MeshInstance3D>(
        eng::make_mesh(eng::plane_arrays({400.0f, 400.0f})), lawn);
    // Sits 1 mm below zero so that flat scenery at y = 0 does not share its plane and flicker
    // against it.
    ground->set_position({0.0f, -0.001f, 30.0f});
    walker._build_player(view);
  }

  eng::Image render() {
    view->draw(0.0);
    return view->image();
  }

  // The point must project inside the 960 by 540 picture; fractions are cut, so (12.7, 40.2) reads
  // pixel (12, 40).
  glm::vec4 at(const eng::Image& img, glm::vec3 world) const {
    glm::vec2 p = walker.cam()->unproject_position(world);
    return img.pixel(int(p.x), int(p.y));
  }

  static void save(const eng::Image& img, const std::string& name) {
    std::string dir = std::string(GLIM_ROOT_DIR) + "/build/garden";
    std::filesystem::create_directories(dir);
    // A failed write fails the test but lets its remaining checks run.
    EXPECT_TRUE(img.save_png(dir + "/" + name + ".png")) << name;
  }
};

}  // namespace garden_test
