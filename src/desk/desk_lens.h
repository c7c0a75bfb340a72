// Does: the one way between the desk's screen and its 3D world: a desk point to a screen pixel
//   and a screen pixel to the point it shows on a horizontal plane, both through the camera's
//   current sideways lens shift, so picks and drops land where the player sees things.
// Does not: move or shift the camera (the desk scene does), or look at anything but the camera.
// Needs: a camera whose view size is current (the view sets it each frame).
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>

namespace eng {
class Camera3D;
}

namespace glim {

class DeskLens {
 public:
  // The pixel of a desk point; none without a camera or when the point lies behind it.
  [[nodiscard]] static std::optional<glm::vec2> to_screen(const eng::Camera3D* cam, glm::vec3 p);
  // Where the ray through a pixel meets the plane y = plane_y; none without a camera or when
  // the ray runs parallel to the plane or away from it.
  [[nodiscard]] static std::optional<glm::vec3> to_plane(const eng::Camera3D* cam, glm::vec2 px,
                                                         float plane_y);
};

}  // namespace glim
