#pragma once
// Scene nodes that draw or light a 3D world: meshes, instanced meshes, lights, the camera and the
// environment. A view (the window or a SubView) gathers the ones below it each frame.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/multimesh.h"
#include "engine/scene/node3d.h"

namespace eng {

struct RenderList;
class View;

// Base of the nodes a view gathers. collect() adds this node's share of the frame.
class VisualNode3D : public Node3D {
 public:
  using Node3D::Node3D;
  virtual void collect(RenderList& list) = 0;
};

// Draw distance with hysteresis (distance from the camera to the centre of the object's bounds):
// a shown object hides once it is farther than end + margin, a hidden one shows again once it is
// nearer than end. end 0: no limit.
struct VisibilityRange {
  float end = 0.0f;
  float margin = 0.0f;
  bool shown = true;
};

class MeshInstance3D : public VisualNode3D {
 public:
  explicit MeshInstance3D(std::string name = "") : VisualNode3D(std::move(name)) {}
  MeshInstance3D(MeshPtr m, MaterialPtr override = nullptr)
      : mesh(std::move(m)), material_override(std::move(override)) {}

  MeshPtr mesh;
  MaterialPtr material_override;  // replaces every surface's material
  bool cast_shadow = true;
  bool shadow_only = false;  // casts its shadow but is not drawn itself
  VisibilityRange visibility;

  // Per-object values for the program's `instance uniform` parameters.
  void set_instance_param(const std::string& name, ShaderValue v) {
    _instance_params[name] = std::move(v);
  }
  const ShaderValue* instance_param(const std::string& name) const;
  const std::map<std::string, ShaderValue>& instance_params() const { return _instance_params; }

  // The material a surface is drawn with.
  MaterialPtr surface_material(int i) const;
  void collect(RenderList& list) override;

 private:
  std::map<std::string, ShaderValue> _instance_params;
};

class MultiMeshInstance3D : public VisualNode3D {
 public:
  explicit MultiMeshInstance3D(std::string name = "") : VisualNode3D(std::move(name)) {}
  explicit MultiMeshInstance3D(MultiMeshPtr mm) : multimesh(std::move(mm)) {}

  MultiMeshPtr multimesh;
  MaterialPtr material_override;
  bool cast_shadow = true;
  VisibilityRange visibility;
  void collect(RenderList& list) override;
};

class DirectionalLight3D : public VisualNode3D {
 public:
  explicit DirectionalLight3D(std::string name = "") : VisualNode3D(std::move(name)) {}
  // Colour, energy and shadow settings; the transform comes from the node (it shines along -z).
  DirectionalLight light;
  void collect(RenderList& list) override;
};

class OmniLight3D : public VisualNode3D {
 public:
  explicit OmniLight3D(std::string name = "") : VisualNode3D(std::move(name)) {
    light.type = LocalLightType::Point;
  }
  LocalLight light;
  void collect(RenderList& list) override;
};

class SpotLight3D : public VisualNode3D {
 public:
  explicit SpotLight3D(std::string name = "") : VisualNode3D(std::move(name)) {
    light.type = LocalLightType::Spot;
  }
  LocalLight light;  // shines along the node's -z
  void collect(RenderList& list) override;
};

class Camera3D : public Node3D {
 public:
  explicit Camera3D(std::string name = "") : Node3D(std::move(name)) {}
  float fov = 75.0f;  // vertical, degrees
  float near = 0.05f;
  float far = 4000.0f;
  float h_offset = 0.0f;  // sideways lens shift, in half view widths
  float v_offset = 0.0f;
  bool current = false;  // the camera its view uses (else the first camera found)

  // Looks at a point: turns the node (yaw, then pitch) so its -z faces the target.
  void look_at(const glm::vec3& target);
  Camera camera() const;

  // Projection helpers in the pixels of the view the camera belongs to (or `view_size`).
  glm::vec2 unproject_position(const glm::vec3& world) const;
  bool is_position_behind(const glm::vec3& world) const;
  glm::vec3 project_ray_origin(const glm::vec2& pixel) const;
  glm::vec3 project_ray_normal(const glm::vec2& pixel) const;
  // Size of the view in pixels; set by the view each frame (the window size before the first).
  glm::vec2 view_size{1280.0f, 720.0f};
};

// The environment of the world it is in (the first one a view finds).
class WorldEnvironment : public Node {
 public:
  explicit WorldEnvironment(std::shared_ptr<Environment> env = std::make_shared<Environment>(),
                            std::string name = "")
      : Node(std::move(name)), environment(std::move(env)) {}
  std::shared_ptr<Environment> environment;
};

// Euler angles (pitch x, yaw y) that turn -z towards `dir` (roll 0).
glm::vec3 euler_facing(const glm::vec3& dir);

}  // namespace eng
