/*
 * Turns scene nodes into entries of a RenderList and gives the camera node its aiming and
 * projection helpers. Each collect call appends a snapshot of the node with its current global
 * transform, or nothing when there is no geometry to draw. Draw items borrow raw pointers into
 * their node, so the node and its mesh must outlive the use of the list; lights are copied by
 * value.
 */
#include "engine/render/nodes.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/render/renderer.h"

namespace eng {

// Gives pitch and yaw in radians, without roll, that turn -Z towards dir, which may have any
// length. For (1, 0, 0) the yaw is -pi/2. A near-zero dir gives no rotation. The clamp guards asin
// against rounding that pushes d.y just past 1.
glm::vec3 euler_facing(const glm::vec3& dir) {
  float l = glm::length(dir);
  if (l < 1e-8f) return glm::vec3(0.0f);
  glm::vec3 d = dir / l;
  return {std::asin(std::clamp(d.y, -1.0f, 1.0f)), std::atan2(-d.x, -d.z), 0.0f};
}

// The pointer refers into the node's own map, so it is valid until that entry is removed; null
// means the parameter is not set here.
const ShaderValue* MeshInstance3D::instance_param(const std::string& name) const {
  auto it = _instance_params.find(name);
  return it == _instance_params.end() ? nullptr : &it->second;
}

MaterialPtr MeshInstance3D::surface_material(int i) const {
  // The override wins for every surface, even when i is out of range or no mesh is set.
  if (material_override) return material_override;
  if (mesh && i >= 0 && i < mesh->surface_count()) return mesh->surface_material(i);
  return nullptr;
}

void MeshInstance3D::collect(RenderList& list) {
  if (!mesh || mesh->surface_count() == 0) return;
  DrawItem it;
  it.mesh = mesh.get();
  it.material_override = material_override.get();
  it.world = global_transform();
  // A shadow-only object has to cast a shadow whatever cast_shadow says, or it would contribute
  // nothing.
  it.cast_shadow = cast_shadow || shadow_only;
  it.shadow_only = shadow_only;
  it.instance_params = _instance_params.empty() ? nullptr : &_instance_params;
  it.visibility_end = visibility.end;
  it.visibility_margin = visibility.margin;
  // Points at the node's own flag, so the visibility state can carry over from one list to the
  // next.
  it.visibility_state = &visibility.shown;
  list.items.push_back(it);
}

void MultiMeshInstance3D::collect(RenderList& list) {
  if (!multimesh || !multimesh->mesh || multimesh->drawn_instance_count() <= 0) return;
  DrawItem it;
  it.multimesh = multimesh.get();
  it.material_override = material_override.get();
  it.world = global_transform();
  it.cast_shadow = cast_shadow;
  it.visibility_end = visibility.end;
  it.visibility_margin = visibility.margin;
  it.visibility_state = &visibility.shown;
  list.items.push_back(it);
}

void DirectionalLight3D::collect(RenderList& list) {
  // Works on a copy, so the node's stored light settings stay as they were set.
  DirectionalLight l = light;
  l.transform = global_transform();
  list.directional_lights.push_back(l);
}

void OmniLight3D::collect(RenderList& list) {
  LocalLight l = light;
  l.type = LocalLightType::Point;
  l.position = global_position();
  list.local_lights.push_back(l);
}

void SpotLight3D::collect(RenderList& list) {
  LocalLight l = light;
  l.type = LocalLightType::Spot;
  const glm::mat4& g = global_transform();
  l.position = glm::vec3(g[3]);
  // The light shines along the node's -Z axis; normalising removes any scale in the transform.
  l.direction = glm::normalize(-glm::vec3(g[2]));
  list.local_lights.push_back(l);
}

void Camera3D::look_at(const glm::vec3& target) {
  glm::vec3 d = target - global_position();
  // Rotation is relative to the parent, so the world direction is brought into the parent's space
  // first. The mat3 leaves out translation, which must not affect a direction.
  if (Node3D* p = parent_3d()) d = glm::inverse(glm::mat3(p->global_transform())) * d;
  glm::vec3 r = euler_facing(d);
  // Keeps the current roll. A target at the camera's own position resets pitch and yaw to zero.
  set_rotation({r.x, r.y, rotation().z});
}

Camera Camera3D::camera() const {
  Camera c;
  glm::mat4 g = global_transform();
  // A camera sees without the scale of its parents.
  for (int i = 0; i < 3; ++i) {
    glm::vec3 col(g[i]);
    float l = glm::length(col);
    // Each axis is brought to length 1, so (0, 0, 2) becomes (0, 0, 1); a zero axis is left alone.
    // The position in column 3 is not touched.
    if (l > 0.0f) g[i] = glm::vec4(col / l, 0.0f);
  }
  c.transform = g;
  c.fov_y_degrees = fov;
  c.near = near;
  c.far = far;
  c.lens_shift_x = h_offset;
  c.lens_shift_y = v_offset;
  return c;
}

// Builds a fresh Camera per call, so node moves take effect at once; view_size must match the
// viewport that the pixel coordinates refer to.
glm::vec2 Camera3D::unproject_position(const glm::vec3& world) const {
  return camera().unproject_position(world, view_size);
}
bool Camera3D::is_position_behind(const glm::vec3& world) const {
  return camera().is_position_behind(world);
}
glm::vec3 Camera3D::project_ray_origin(const glm::vec2& px) const {
  return camera().project_ray_origin(px, view_size);
}
glm::vec3 Camera3D::project_ray_normal(const glm::vec2& px) const {
  return camera().project_ray_normal(px, view_size);
}

}  // namespace eng
