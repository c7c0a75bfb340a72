#pragma once
// OpenGL ES 3.0 access for the renderer (and the 2D canvas). Only engine/render and
// engine/canvas include this header; everyone else starts and stops GL through gl_context.h.
#include <GLES3/gl3.h>

#include <string_view>

#include "engine/render/gl_context.h"

namespace eng {

// The platform hands its proc-address function over once the context exists; extension entry
// points are looked up through it. Core ES 3.0 functions are linked directly.
void set_gl_loader(GlProcLoaderFn loader);
void* gl_proc(const char* name);

// Logs and clears any pending GL errors, naming the place. True when there were none.
bool gl_check(std::string_view where);
// Filters of the bound 2D texture, with both wrap modes clamped to the edge.
void gl_clamped_sampling(GLint min_filter, GLint mag_filter);

}  // namespace eng
