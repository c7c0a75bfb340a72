#pragma once
// Does: names the plain integers that stand for GPU objects (buffers, textures, programs,
//   framebuffers; 0 for none), uniform and attribute locations (-1 for none) and GL enum values
//   in public headers, so those headers need no GL header.
// Does not: create, bind or delete anything; the renderer's sources do that through gl.h.
// Needs: nothing. gl.cpp checks that these match the GL types they stand for.
#include <cstdint>

namespace eng {

using GpuHandle = uint32_t;
using GpuLocation = int32_t;
using GpuEnum = uint32_t;

}  // namespace eng
