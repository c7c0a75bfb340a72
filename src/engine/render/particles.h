#pragma once
// CPU particles drawn as one instanced call: emitted from a box, along a direction with a spread,
// with a speed range and gravity, each living `lifetime` seconds. Particles live in world space
// (moving the emitter does not drag the ones already out). Optionally each particle turns about
// the vertical axis to face the camera.
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/render/nodes.h"

namespace eng {

class CpuParticles3D : public VisualNode3D {
 public:
  explicit CpuParticles3D(std::string name = "");

  int amount = 16;        // particles alive at a time (about)
  float lifetime = 1.0f;  // seconds
  bool emitting = true;
  glm::vec3 emission_box{0.0f};   // half extents of the box particles start in (local space)
  glm::vec3 direction{0, -1, 0};  // local space
  float spread = 0.0f;            // degrees off the direction
  float speed_min = 1.0f, speed_max = 1.0f;
  glm::vec3 gravity{0.0f, -9.8f, 0.0f};  // world space, m/s^2
  float scale_min = 1.0f, scale_max = 1.0f;
  bool face_camera_y = false;      // turn about +y so the mesh's +z faces the camera
  bool align_to_velocity = false;  // stretch along the motion (rain): the mesh's +y follows it
  // Bounds the emitter counts as visible within (local space); empty: computed from the particles.
  Aabb visibility_aabb;
  MeshPtr mesh;
  MaterialPtr material;
  bool cast_shadow = false;
  uint32_t seed = 1;

  // Advances the particles (the tree calls it each frame; tests step it by hand).
  void step(double dt);
  int alive_count() const;
  void restart();
  void collect(RenderList& list) override;

 protected:
  void on_process(double dt) override { step(dt); }

 private:
  struct P {
    glm::vec3 pos, vel;
    float age = 0.0f, life = 1.0f, scale = 1.0f;
    bool alive = false;
  };
  float rand01();
  void spawn(P& p);
  std::vector<P> _parts;
  double _emit_acc = 0.0;
  uint64_t _rng = 1;
  MultiMeshPtr _mm = std::make_shared<MultiMesh>();
};

}  // namespace eng
