#pragma once
// OpenGL ES 3.0 access for the renderer (and the 2D canvas). Only engine/render and
// engine/canvas include this header.
#include <GLES3/gl3.h>

#include <string>
#include <string_view>

namespace eng {

using GlProcLoaderFn = void* (*)(const char* name);

// The platform hands its proc-address function over once the context exists; extension entry
// points are looked up through it. Core ES 3.0 functions are linked directly.
void set_gl_loader(GlProcLoaderFn loader);
void* gl_proc(const char* name);

// Logs and clears any pending GL errors, naming the place. True when there were none.
bool gl_check(std::string_view where);
// Filters of the bound 2D texture, with both wrap modes clamped to the edge.
void gl_clamped_sampling(GLint min_filter, GLint mag_filter);

// True once a GL context was made current and the renderer's GL state has been set up.
bool gl_ready();
void set_gl_ready(bool on);

}  // namespace eng

namespace eng {
// Called by whoever made a GL context current (the window, a test): hands over the loader and
// marks GL usable. gl_context_lost() drops the renderer's GPU objects first.
void gl_context_created(GlProcLoaderFn loader);
void gl_context_lost();
// The GL_RENDERER string of the current context ("" without one).
std::string gl_renderer_string();
}  // namespace eng
