#pragma once
// A perspective (or orthographic) camera: where it stands and how it projects.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace eng {

struct Camera {
  glm::mat4 transform{1.0f};    // camera to world; the camera looks along its local -z
  float fov_y_degrees = 75.0f;  // vertical field of view
  float near = 0.05f;
  float far = 4000.0f;
  bool orthographic = false;
  float ortho_height = 2.0f;  // view height in metres when orthographic
  // Moves the picture sideways without turning the camera: a shift of s moves the frame by s
  // half-widths (the look direction ends up at s on the normalised x axis).
  float lens_shift_x = 0.0f;
  float lens_shift_y = 0.0f;

  glm::mat4 view() const;
  glm::mat4 projection(float aspect) const;
  glm::vec3 position() const { return glm::vec3(transform[3]); }
  glm::vec3 forward() const { return -glm::vec3(transform[2]); }

  // Looks from `eye` at `target` with `up` (default +y).
  void look_at(const glm::vec3& eye, const glm::vec3& target,
               const glm::vec3& up = glm::vec3(0, 1, 0));

  // Projects a world point to view pixels (origin top left). `behind` is set when the point lies
  // behind the camera plane (the pixel is then meaningless).
  glm::vec2 unproject_position(const glm::vec3& world, glm::vec2 view_size,
                               bool* behind = nullptr) const;
  bool is_position_behind(const glm::vec3& world) const;
  // The ray through a view pixel: origin and unit direction in world space.
  glm::vec3 project_ray_origin(glm::vec2 pixel, glm::vec2 view_size) const;
  glm::vec3 project_ray_normal(glm::vec2 pixel, glm::vec2 view_size) const;
};

}  // namespace eng
