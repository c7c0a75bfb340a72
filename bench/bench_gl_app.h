// Does: one hidden 64 x 64 window with a GL context for a whole benchmark program, under the
//   offscreen video driver unless another is asked for.
// Does not: draw or present anything; each benchmark makes its own views.
// Needs: SDL2 and GL ES 3; is_open() is false where no context can be made (skip then).
#pragma once

#include <cstdlib>

#include "engine/platform/app.h"
#include "engine/render/gl_context.h"

namespace glim_bench {

inline eng::App& gl_app() {
  static eng::App* a = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto* x = new eng::App();
    eng::AppConfig c;
    c.width = 64;
    c.height = 64;
    c.hidden = true;
    c.vsync = false;
    if (x->open(c)) eng::gl_context_created(eng::App::gl_loader());
    return x;
  }();
  return *a;
}

}  // namespace glim_bench
