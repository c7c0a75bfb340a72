#pragma once
// Primitive shapes centred on their own origin, y up, metres. Every shape carries normals, UVs
// and tangents; front faces are clockwise seen from outside.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/mesh.h"

namespace eng {

// Box of `size`, 6 faces of 4 vertices (36 indices), each face's UVs covering 0..1.
SurfaceArrays box_arrays(glm::vec3 size = glm::vec3(1.0f));

// Sphere of `radius` and full `height` (y from -height/2 to +height/2), `segments` columns
// round the y axis (plus a repeated seam column) and `rings` rows between the poles: vertex rows
// j = 0 .. rings + 1 at v = j / (rings + 1), height cos(pi v), ring radius sin(pi v).
// With `hemisphere` the rows below the equator are pressed flat onto y = 0 with a downward normal:
// a dome on a closed flat base.
SurfaceArrays sphere_arrays(float radius = 0.5f, float height = 1.0f, int segments = 64,
                            int rings = 32, bool hemisphere = false);

// Cylinder or cone of `height` (centred), radius `top` at +height/2 and `bottom` at -height/2,
// `sides` round the axis, `rings` intermediate rows along it, optional flat caps.
SurfaceArrays cylinder_arrays(float top = 0.5f, float bottom = 0.5f, float height = 2.0f,
                              int sides = 64, int rings = 4, bool cap_top = true,
                              bool cap_bottom = true);

// Capsule: total `height` including the two half-sphere ends of `radius`.
SurfaceArrays capsule_arrays(float radius = 0.5f, float height = 2.0f, int sides = 64,
                             int rings = 8);

// A rectangle in the x/y plane facing +z.
SurfaceArrays quad_arrays(glm::vec2 size = glm::vec2(1.0f),
                          glm::vec3 center_offset = glm::vec3(0.0f));

// A rectangle in the x/z plane facing +y, optionally subdivided.
SurfaceArrays plane_arrays(glm::vec2 size = glm::vec2(2.0f), int subdivide_x = 0,
                           int subdivide_z = 0);

// A flat disc in the x/z plane facing +y.
SurfaceArrays disc_arrays(float radius = 0.5f, int segments = 32);

// Torus round the y axis: the tube's centre line at (inner + outer) / 2, tube radius
// (outer - inner) / 2.
SurfaceArrays torus_arrays(float inner_radius = 0.5f, float outer_radius = 1.0f, int rings = 64,
                           int ring_segments = 32);

// Tangents (xyz, with the bitangent sign in w) from positions, normals and UVs. The bitangent
// cross(n, t) * w points towards the top of the texture image (decreasing v).
void generate_tangents(SurfaceArrays& a);

// Puts every triangle in clockwise order seen from the side its vertex normals point to.
void orient_triangles_to_normals(SurfaceArrays& a);

inline MeshPtr make_mesh(SurfaceArrays a, MaterialPtr m = nullptr) {
  return Mesh::from_arrays(std::move(a), std::move(m));
}

}  // namespace eng
