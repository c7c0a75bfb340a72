// Polygon triangulation for filled shapes.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

namespace eng {

// Ear-clipping triangulation of a simple polygon (either winding, convex or concave).
// Repeated points, closing duplicates and collinear points are dropped first. Appends
// triangles as indices into `points` to `out`; returns the number of triangles. Fewer than
// three distinct points give none. A self-intersecting outline still yields triangles
// (best effort) rather than looping.
int triangulate_polygon(std::span<const glm::vec2> points, std::vector<uint32_t>& out);

// The outline without repeated points, a closing duplicate or collinear points.
std::vector<glm::vec2> clean_polygon(std::span<const glm::vec2> points);

// Twice the signed area (positive for clockwise on screen, y down).
float polygon_area2(std::span<const glm::vec2> points);

}  // namespace eng
