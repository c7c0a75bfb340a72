/*
 * Builds a black world without ambient light under a square SubView, so that a probed pixel gets
 * its colour from the added shapes and the sun alone. A test aims the camera with look(), places
 * shapes with add(), calls render() and hands the returned image to at(). Because at() projects
 * through the live camera, the camera must not move between render() and the probes.
 */
#pragma once
// A small offscreen scene for pixel probes: environment, camera, optional sun, and helpers to
// add shapes; render() draws it through a SubView and reads the picture back.
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/primitives.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"
#include "gl_fixture.h"

namespace glt {

struct Scene {
  eng::SceneTree tree;
  eng::SubView* view = nullptr;
  eng::Camera3D* cam = nullptr;
  // Stays null when the scene is built with with_sun = false, so check before using it.
  eng::DirectionalLight3D* sun = nullptr;
  std::shared_ptr<eng::Environment> env = std::make_shared<eng::Environment>();

  explicit Scene(int size = 64, bool with_sun = true) {
    view = tree.root()->make_child<eng::SubView>(glm::ivec2(size, size));
    view->mipmaps = false;
    view->environment = env;
    env->background_color = {0.0f, 0.0f, 0.0f};
    env->ambient_source = eng::AmbientSource::Disabled;
    cam = view->make_child<eng::Camera3D>();
    cam->fov = 50.0f;
    if (with_sun) {
      sun = view->make_child<eng::DirectionalLight3D>();
      sun->set_rotation(eng::euler_facing({0.2f, -1.0f, -0.3f}));
    }
  }

  void look(glm::vec3 eye, glm::vec3 at) {
    cam->set_position(eye);
    cam->look_at(at);
  }

  static std::shared_ptr<eng::StandardMaterial> mat(glm::vec4 c, bool unshaded = false) {
    auto m = std::make_shared<eng::StandardMaterial>();
    m->albedo = c;
    m->unshaded = unshaded;
    return m;
  }

  eng::MeshInstance3D* add(eng::SurfaceArrays a, std::shared_ptr<eng::Material> m,
                           glm::vec3 pos = glm::vec3(0.0f)) {
    auto* n = view->make_child<eng::MeshInstance3D>(eng::make_mesh(std::move(a)), std::move(m));
    n->set_position(pos);
    return n;
  }

  eng::Image render(const char* save_as = nullptr) {
    // The draw must come first: image() reads back what it produced.
    view->draw(0.0);
    eng::Image img = view->image();
    if (save_as) save_picture(img, save_as);
    return img;
  }

  // Gives the pixel where a world point lands, with fractions cut off (31.9 becomes 31). The point
  // has to be in view and not covered by a nearer shape, or the probe reads something else.
  glm::vec4 at(const eng::Image& img, glm::vec3 world) const {
    glm::vec2 p = cam->unproject_position(world);
    return img.pixel(int(p.x), int(p.y));
  }
};

}  // namespace glt
