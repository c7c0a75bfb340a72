/*
 * Both conversions read the camera at the moment of the call and keep nothing, so a result holds
 * only until the camera or its view size changes.
 */
#include "desk/desk_lens.h"

#include <cmath>

#include "engine/render/nodes.h"

namespace glim {

std::optional<glm::vec2> DeskLens::to_screen(const eng::Camera3D* cam, glm::vec3 p) {
  if (!cam) return std::nullopt;
  bool behind = false;
  const glm::vec2 px = cam->camera().unproject_position(p, cam->view_size, &behind);
  if (behind) return std::nullopt;
  return px;
}

std::optional<glm::vec3> DeskLens::to_plane(const eng::Camera3D* cam, glm::vec2 px, float plane_y) {
  if (!cam) return std::nullopt;
  const eng::Camera c = cam->camera();
  const glm::vec3 o = c.project_ray_origin(px, cam->view_size);
  const glm::vec3 d = c.project_ray_normal(px, cam->view_size);
  if (std::abs(d.y) < 1e-6f) return std::nullopt;
  // Solves o.y + t * d.y = plane_y for t.
  const float t = (plane_y - o.y) / d.y;
  if (t <= 0.0f) return std::nullopt;
  return o + d * t;
}

}  // namespace glim
