// A GL ES 3 context on SDL's offscreen driver, an offscreen target to draw into, pixel probes
// and PNG snapshots (written under $HOME/shots so they can be looked at).
#pragma once

#include <GLES3/gl3.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "engine/canvas/canvas_renderer.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng::test {

struct Rgba {
  int r, g, b, a;
};

class GlTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    set_log_quiet(true);
    if (window) return;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    window = SDL_CreateWindow("canvas tests", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return;
    context = SDL_GL_CreateContext(window);
    if (!context) return;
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
  void TearDown() override {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (tex) glDeleteTextures(1, &tex);
    fbo = tex = 0;
  }

  // An RGBA8 offscreen target cleared to `clear`.
  void make_target(int w, int h, glm::vec4 clear) {
    width = w;
    height = h;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, w, h);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  CanvasTarget target() const { return CanvasTarget{fbo, {width, height}}; }

  void draw(const DrawList& list, float scale = 1.0f) {
    renderer->render(list, target(), scale);
    read_back();
  }

  void read_back() {
    pixels.assign(size_t(width) * size_t(height) * 4, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows start at the bottom; keep them top row first like the canvas.
    std::vector<uint8_t> row(size_t(width) * 4);
    for (int y = 0; y < height / 2; ++y) {
      uint8_t* a = pixels.data() + size_t(y) * row.size();
      uint8_t* b = pixels.data() + size_t(height - 1 - y) * row.size();
      std::copy(a, a + row.size(), row.data());
      std::copy(b, b + row.size(), a);
      std::copy(row.begin(), row.end(), b);
    }
  }

  Rgba at(int x, int y) const {
    const uint8_t* p = pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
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

  void save(const std::string& name) const {
    const char* home = std::getenv("HOME");
    std::string dir = std::string(home ? home : ".") + "/shots";
    make_dirs(dir);
    stbi_write_png((dir + "/" + name + ".png").c_str(), width, height, 4, pixels.data(), width * 4);
  }

  static inline SDL_Window* window = nullptr;
  static inline SDL_GLContext context = nullptr;
  static inline CanvasRenderer* renderer = nullptr;
  GLuint fbo = 0, tex = 0;
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

}  // namespace eng::test
