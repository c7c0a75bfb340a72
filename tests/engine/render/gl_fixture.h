#pragma once
// One hidden window with a GL context for the whole test program, and pixel helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/app.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"

namespace glt {

inline eng::App& app() {
  static eng::App* a = [] {
    auto* x = new eng::App();
    eng::AppConfig cfg;
    cfg.width = 64;
    cfg.height = 64;
    cfg.hidden = true;
    cfg.vsync = false;
    if (x->open(cfg)) {
      eng::gl_context_created(eng::App::gl_loader());
      x->set_gl_renderer(eng::gl_renderer_string());
    }
    return x;
  }();
  return *a;
}

inline bool gl_available() {
  return app().is_open();
}

#define REQUIRE_GL()                                           \
  do {                                                         \
    if (!glt::gl_available()) GTEST_SKIP() << "no GL context"; \
  } while (0)

inline float channel_diff(glm::vec4 a, glm::vec4 b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

inline float luminance(glm::vec4 c) {
  return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// Writes a picture under build/test_pictures for a look with the file viewer.
inline void save_picture(const eng::Image& img, const std::string& name) {
  std::string dir = std::string(GLIM_ROOT_DIR) + "/build/test_pictures";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  EXPECT_TRUE(img.save_png(dir + "/" + name + ".png")) << "picture " << name;
}

}  // namespace glt
