// One hidden window with a GL context for the whole test program, an offscreen render target
// to draw into, pixel probes and PNG snapshots (under build/test_pictures/canvas, to look at).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/canvas_textures.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"
#include "engine/render/render_target.h"

namespace eng::test {

struct Rgba {
  int r, g, b, a;
};

class GlTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    set_log_quiet(true);
    if (app) return;
    app = new App();
    AppConfig cfg;
    cfg.width = 64;
    cfg.height = 64;
    cfg.hidden = true;
    cfg.vsync = false;
    if (!app->open(cfg)) return;
    gl_context_created(App::gl_loader());
    renderer = new CanvasRenderer();
    if (!renderer->init()) {
      delete renderer;
      renderer = nullptr;
    }
  }

 protected:
  void SetUp() override {
    if (!renderer) GTEST_SKIP() << "no GL ES 3 context here";
    renderer->reset_stats();
  }

  // An offscreen target cleared to `clear`.
  void make_target(int w, int h, glm::vec4 clear) {
    rt = std::make_unique<RenderTarget>();
    ASSERT_TRUE(rt->create(w, h, 0, false));
    rt->bind();
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
    width = w;
    height = h;
  }
  CanvasTarget target() const { return canvas_target(*rt); }

  void draw(const DrawList& list, float scale = 1.0f) {
    renderer->render(list, target(), scale);
    read_back();
  }
  void read_back() { image = rt->read_pixels(); }

  Rgba at(int x, int y) const {
    const uint8_t* p = image.row(y) + size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  float lum(int x, int y) const {
    Rgba c = at(x, y);
    return (float(c.r) + float(c.g) + float(c.b)) / (3.0f * 255.0f);
  }
  // Sum of (1 - luminance) over a rectangle: how much dark ink is on a light background.
  float ink(int x0, int y0, int x1, int y1) const {
    float s = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) s += 1.0f - lum(x, y);
    return s;
  }

  // Ink of dark marks on a bright ground: pixels clearly darker than the area's brightest.
  float ink_on(int x0, int y0, int x1, int y1) const {
    float top = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) top = std::max(top, lum(x, y));
    float s = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) s += std::max(top - lum(x, y) - 0.15f, 0.0f);
    return s;
  }

  void save(const std::string& name) const {
    std::string dir = std::string(GLIM_ROOT_DIR) + "/build/test_pictures/canvas";
    EXPECT_TRUE(make_dirs(dir) && image.save_png(dir + "/" + name + ".png")) << "picture " << name;
  }

  static inline App* app = nullptr;
  static inline CanvasRenderer* renderer = nullptr;
  std::unique_ptr<RenderTarget> rt;
  Image image;
  int width = 0, height = 0;
};

}  // namespace eng::test
