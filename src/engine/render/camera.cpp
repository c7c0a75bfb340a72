/*
 * Turns the camera's placement and lens settings into view and projection matrices, and maps
 * between world points and view pixels with them. Pixel y grows downwards while normalised y grows
 * upwards, so each conversion flips it. The ray methods invert the same projection-times-view
 * product that unproject_position() applies, which keeps picking in step with drawing.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

namespace eng {

glm::mat4 Camera::view() const {
  return glm::inverse(transform);
}

glm::mat4 Camera::projection(float aspect) const {
  // Keeps the aspect above zero, since both projections divide by the width derived from it.
  aspect = std::max(aspect, 1e-4f);
  glm::mat4 p;
  if (orthographic) {
    float h = ortho_height * 0.5f, w = h * aspect;
    p = glm::ortho(-w, w, -h, h, near, far);
    p[3][0] += lens_shift_x;
    p[3][1] += lens_shift_y;
  } else {
    p = glm::perspective(glm::radians(std::clamp(fov_y_degrees, 1.0f, 179.0f)), aspect, near, far);
    // Off-axis shift: x_ndc += shift for every depth (clip w = -z_view).
    p[2][0] -= lens_shift_x;
    p[2][1] -= lens_shift_y;
  }
  return p;
}

void Camera::look_at(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up) {
  glm::vec3 f = target - eye;
  // With eye and target together there is no direction to normalise, so the camera moves but keeps
  // its orientation.
  if (glm::length(f) < 1e-6f) {
    transform[3] = glm::vec4(eye, 1.0f);
    return;
  }
  glm::vec3 u = up;
  // An up vector parallel to the view direction gives no sideways axis; looking straight down with
  // +y up therefore switches to +z.
  if (glm::length(glm::cross(glm::normalize(f), u)) < 1e-4f) u = glm::vec3(0, 0, 1);
  transform = glm::inverse(glm::lookAt(eye, target, u));
}

bool Camera::is_position_behind(const glm::vec3& world) const {
  // Measured against near, not zero: with near at 0.05, a point 0.03 ahead also counts as behind.
  return glm::dot(world - position(), forward()) < near;
}

glm::vec2 Camera::unproject_position(const glm::vec3& world, glm::vec2 size, bool* behind) const {
  glm::vec4 clip = projection(size.x / std::max(size.y, 1.0f)) * view() * glm::vec4(world, 1.0f);
  if (behind) *behind = is_position_behind(world);
  float w = std::abs(clip.w) < 1e-9f ? 1e-9f : clip.w;
  glm::vec2 ndc(clip.x / w, clip.y / w);
  // In an 800 by 600 view, ndc (0, 0) lands on (400, 300) and ndc y = 1 on row 0.
  return {(ndc.x * 0.5f + 0.5f) * size.x, (0.5f - ndc.y * 0.5f) * size.y};
}

glm::vec3 Camera::project_ray_origin(glm::vec2 pixel, glm::vec2 size) const {
  if (!orthographic) return position();
  glm::mat4 inv = glm::inverse(projection(size.x / std::max(size.y, 1.0f)) * view());
  glm::vec2 ndc(pixel.x / size.x * 2.0f - 1.0f, 1.0f - pixel.y / size.y * 2.0f);
  // Depth -1 is the near plane, so orthographic rays start there.
  glm::vec4 p = inv * glm::vec4(ndc, -1.0f, 1.0f);
  return glm::vec3(p) / p.w;
}

glm::vec3 Camera::project_ray_normal(glm::vec2 pixel, glm::vec2 size) const {
  if (orthographic) return forward();
  glm::mat4 inv = glm::inverse(projection(size.x / std::max(size.y, 1.0f)) * view());
  glm::vec2 ndc(pixel.x / size.x * 2.0f - 1.0f, 1.0f - pixel.y / size.y * 2.0f);
  glm::vec4 a = inv * glm::vec4(ndc, -1.0f, 1.0f);
  glm::vec4 b = inv * glm::vec4(ndc, 1.0f, 1.0f);
  return glm::normalize(glm::vec3(b) / b.w - glm::vec3(a) / a.w);
}

}  // namespace eng
