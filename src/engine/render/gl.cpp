/*
 * Tracks whether GL may be used and wraps a few GL calls for the renderer. gl_context_created
 * stores the loader and raises the ready flag; gl_context_lost lowers the flag again after the
 * renderer has shut down. Loader and flag are state that these functions share.
 */
#include "engine/render/gl.h"

#include <cstdio>
#include <string>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/render/gpu_handle.h"

namespace eng {

// Public headers hold GPU names and locations as plain integers.
static_assert(std::is_same_v<GpuHandle, GLuint>);
static_assert(std::is_same_v<GpuLocation, GLint>);
static_assert(std::is_same_v<GpuEnum, GLenum>);

namespace {
GlProcLoaderFn g_loader = nullptr;
bool g_ready = false;
}  // namespace

void set_gl_loader(GlProcLoaderFn loader) {
  g_loader = loader;
}

void* gl_proc(const char* name) {
  return g_loader ? g_loader(name) : nullptr;
}

bool gl_check(std::string_view where) {
  bool ok = true;
  // GL can hold several error flags and returns one per call. The cap ends the loop if errors keep
  // coming, as they can without a working context.
  for (int i = 0; i < 16; ++i) {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) break;
    ok = false;
    char buf[32];
    std::snprintf(buf, sizeof(buf), "0x%04x", unsigned(e));
    log_error("[render] error " + std::string(buf) + " at " + std::string(where));
  }
  return ok;
}

bool gl_ready() {
  return g_ready;
}
void set_gl_ready(bool on) {
  g_ready = on;
}

}  // namespace eng

#include "engine/render/renderer.h"
#include "engine/render/shader.h"

namespace eng {

void gl_context_created(GlProcLoaderFn loader) {
  set_gl_loader(loader);
  set_gl_ready(true);
  const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  log_info(std::string("[render] ") + (v ? v : "?") + " on " + (r ? r : "?"));
}

std::string gl_renderer_string() {
  if (!gl_ready()) return "";
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return r ? r : "";
}

void gl_context_lost() {
  // Shutdown comes first, while gl_ready still returns true and objects can be deleted.
  Renderer::shutdown();
  set_gl_ready(false);
}

void gl_clamped_sampling(GLint min_filter, GLint mag_filter) {
  // The default minifying filter needs mipmaps; a texture without them stays incomplete until this
  // is set.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag_filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace eng
