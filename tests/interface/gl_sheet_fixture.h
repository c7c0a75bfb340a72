// A GL context for drawing the interface as a player sees it: the canvas at 1.5 pixels per
// unit over a small lit 3D picture, saved as PNG under a folder of build/. Skips its tests
// where no GL ES 3 context can be opened.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "art/art.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/canvas_textures.h"
#include "engine/canvas/draw_list.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"
#include "engine/render/nodes.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/ui_root.h"
#include "services/loc.h"

namespace glim::test {

constexpr int W = 1920, H = 1080;  // 1.5 pixels per interface unit

class GlSheet : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    eng::set_log_quiet(true);
    if (app) return;
    app = new eng::App();
    eng::AppConfig cfg;
    cfg.width = 64;
    cfg.height = 64;
    cfg.hidden = true;
    cfg.vsync = false;
    if (!app->open(cfg)) return;
    eng::gl_context_created(eng::App::gl_loader());
    renderer = new eng::CanvasRenderer();
    if (!renderer->init()) {
      delete renderer;
      renderer = nullptr;
    }
    art = new Art();
    (void)art->start(loc);
    backdrop = scene_picture();
  }

 protected:
  void SetUp() override {
    if (!renderer) GTEST_SKIP() << "no GL ES 3 context here";
    root = tree.root()->make_child<eng::UiRoot>();
    root->set_window_size(size);
    eng::Control* back = root->add_layer("backdrop", -10);
    auto* pic = back->add<eng::TextureRect>();
    pic->set_anchors_preset(eng::LayoutPreset::FullRect);
    pic->set_stretch(eng::TextureRect::Stretch::KeepAspectCovered);
    pic->set_texture(eng::TexRef::of(*backdrop));
    layer = root->add_layer("ui");
  }

  // A small lit 3D scene: a ground, a row of coloured shapes and a sky colour.
  static std::shared_ptr<eng::CanvasImage> scene_picture() {
    eng::SceneTree t;
    auto* view = t.root()->make_child<eng::SubView>(glm::ivec2(960, 540));
    view->mipmaps = false;
    auto env = std::make_shared<eng::Environment>();
    env->background_color = {0.55f, 0.72f, 0.86f};
    view->environment = env;
    auto* cam = view->make_child<eng::Camera3D>();
    cam->fov = 45.0f;
    cam->set_position({0, 1.6f, 4.2f});
    cam->look_at({0, 0.4f, 0});
    auto* sun = view->make_child<eng::DirectionalLight3D>();
    sun->set_rotation(eng::euler_facing({0.4f, -1.0f, -0.5f}));
    auto mat = [](glm::vec4 c) {
      auto m = std::make_shared<eng::StandardMaterial>();
      m->albedo = c;
      return m;
    };
    view->make_child<eng::MeshInstance3D>(eng::make_mesh(eng::plane_arrays({20, 20})),
                                          mat({0.32f, 0.55f, 0.22f, 1}));
    const glm::vec4 cols[] = {{0.9f, 0.25f, 0.2f, 1},
                              {0.95f, 0.8f, 0.2f, 1},
                              {0.3f, 0.5f, 0.95f, 1},
                              {0.95f, 0.95f, 0.92f, 1},
                              {0.7f, 0.3f, 0.8f, 1}};
    for (int i = 0; i < 5; ++i) {
      auto arrays = i % 2 ? eng::box_arrays({0.6f, 0.9f, 0.6f}) : eng::sphere_arrays(0.4f, 0.8f);
      auto* n =
          view->make_child<eng::MeshInstance3D>(eng::make_mesh(std::move(arrays)), mat(cols[i]));
      n->set_position({-2.4f + 1.2f * float(i), 0.4f, -0.3f * float(i % 3)});
    }
    view->draw(0.0);
    eng::Image img = view->image();
    auto out = std::make_shared<eng::CanvasImage>(img.width(), img.height(),
                                                  eng::CanvasImage::Format::RGBA8);
    std::copy(img.data().begin(), img.data().end(), out->data());
    out->mark_changed();
    return out;
  }

  void render(const std::string& name) {
    rt = std::make_unique<eng::RenderTarget>();
    ASSERT_TRUE(rt->create(size.x, size.y, 0, false));
    rt->bind();
    eng::DrawList dl;
    root->record(dl);
    renderer->render(dl, eng::canvas_target(*rt), root->pixel_scale());
    image = rt->read_pixels();
    const std::string dir = std::string(GLIM_ROOT_DIR) + "/build/" + folder;
    ASSERT_TRUE(eng::make_dirs(dir)) << dir;
    EXPECT_TRUE(image.save_png(dir + "/" + name + ".png")) << name;
  }
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) tree.step(dt);
  }
  // Pixel at a point in interface units.
  glm::vec4 px(glm::vec2 units) const {
    return image.pixel(int(units.x * 1.5f), int(units.y * 1.5f));
  }
  // How much neighbouring pixels differ over a rectangle (units): sharp pictures score high.
  float detail(eng::Rect2 r) const {
    float s = 0;
    int n = 0;
    for (int y = int(r.top() * 1.5f); y < int(r.bottom() * 1.5f); y += 2)
      for (int x = int(r.left() * 1.5f); x < int(r.right() * 1.5f) - 1; x += 2) {
        glm::vec4 a = image.pixel(x, y), b = image.pixel(x + 1, y);
        s += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        ++n;
      }
    return n ? s / float(n) : 0.0f;
  }
  // The steepest change between pixels two apart along the rows of a rectangle (units): a
  // sharp edge steps at once, a blurred one spreads its step out.
  float sharpest(eng::Rect2 r) const {
    float top = 0;
    for (int y = int(r.top() * 1.5f); y < int(r.bottom() * 1.5f); ++y)
      for (int x = int(r.left() * 1.5f); x < int(r.right() * 1.5f) - 2; ++x) {
        glm::vec4 a = image.pixel(x, y), b = image.pixel(x + 2, y);
        top = std::max(top, std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b));
      }
    return top;
  }
  template <class T>
  T* at(std::unique_ptr<T> w, glm::vec2 p) {
    T* c = layer->add_child(std::move(w));
    c->set_anchors_preset(eng::LayoutPreset::TopLeft);
    c->set_position(p);
    return c;
  }

  static inline eng::App* app = nullptr;
  static inline eng::CanvasRenderer* renderer = nullptr;
  static inline Art* art = nullptr;
  static inline Loc* loc = new Loc();
  static inline std::shared_ptr<eng::CanvasImage> backdrop;
  std::string folder = "kit";  // under build/
  glm::ivec2 size{W, H};       // of the window and the picture
  eng::SceneTree tree;
  eng::UiRoot* root = nullptr;
  eng::Control* layer = nullptr;
  std::unique_ptr<eng::RenderTarget> rt;
  eng::Image image;
};

}  // namespace glim::test
