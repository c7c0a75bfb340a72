#pragma once
// Primitive shapes centred on their own origin, y up. Front faces are clockwise from outside.
#include "engine/render/mesh.h"

#include <glm/vec3.hpp>

namespace eng {

// Box of `size` (default 1 x 1 x 1), 6 faces of 4 vertices, each face's UVs covering 0..1.
SurfaceArrays box_arrays(glm::vec3 size = glm::vec3(1.0f));

}  // namespace eng
