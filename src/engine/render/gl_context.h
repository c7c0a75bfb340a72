#pragma once
// Does: starts and stops the renderer's use of a GL context made current elsewhere (the window,
//   a test), and says whether GL is ready and which renderer runs it.
// Does not: include any GL header or create a context; GL calls go through engine/render/gl.h,
//   which only engine/render and engine/canvas include.
// Needs: the platform's proc-address function once its context is current.
#include <string>

namespace eng {

using GlProcLoaderFn = void* (*)(const char* name);

// Called by whoever made a GL context current: hands over the loader and marks GL usable.
void gl_context_created(GlProcLoaderFn loader);
// Drops the renderer's GPU objects, then marks GL unusable.
void gl_context_lost();

// True once a GL context was made current and the renderer's GL state has been set up.
bool gl_ready();
void set_gl_ready(bool on);

// The GL_RENDERER string of the current context ("" without one).
std::string gl_renderer_string();

}  // namespace eng
