/*
 * Simulates a pool of particles on the CPU and hands them to the renderer as one multimesh item.
 * step() ages and moves the live ones, then refills dead slots through spawn() as fast as the
 * emission accumulator allows. Live particles are therefore scattered through _parts, and are
 * packed to the front of the multimesh when drawn. collect() adds the draw item at once but leaves
 * the instance transforms to a callback, because they depend on the camera it receives.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/renderer.h"

namespace eng {

CpuParticles3D::CpuParticles3D(std::string name) : VisualNode3D(std::move(name)) {
  restart();
}

void CpuParticles3D::restart() {
  _parts.clear();
  _emit_acc = 0.0;
  // Without the + 1, seed 0 would give state 0, which the shifts and xors in rand01() can never
  // leave.
  _rng = uint64_t(seed) * 0x9E3779B97F4A7C15ull + 1;
}

float CpuParticles3D::rand01() {
  // xorshift64*: quick and the same everywhere.
  _rng ^= _rng >> 12;
  _rng ^= _rng << 25;
  _rng ^= _rng >> 27;
  // Keeps the top 24 bits, which a float holds exactly, so the result is in [0, 1) and never
  // rounds up to 1.
  return float((_rng * 2685821657736338717ull) >> 40) / float(1ull << 24);
}

void CpuParticles3D::spawn(P& p) {
  const glm::mat4& g = global_transform();
  glm::vec3 local(emission_box.x * (rand01() * 2 - 1), emission_box.y * (rand01() * 2 - 1),
                  emission_box.z * (rand01() * 2 - 1));
  p.pos = glm::vec3(g * glm::vec4(local, 1.0f));
  glm::vec3 d = glm::length(direction) > 0 ? glm::normalize(direction) : glm::vec3(0, -1, 0);
  // A direction inside the spread cone, uniformly over the cap.
  float cos_max = std::cos(glm::radians(std::clamp(spread, 0.0f, 180.0f)));
  // z is the cosine of the angle off d: a spread of 60 degrees gives z between 0.5 and 1, and
  // spread 0 gives exactly d.
  float z = 1.0f - rand01() * (1.0f - cos_max);
  float phi = rand01() * 6.2831853f;
  float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  // The helper axis must not be parallel to d, or the cross product would be zero and could not be
  // normalized.
  glm::vec3 up = std::abs(d.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  glm::vec3 t = glm::normalize(glm::cross(up, d)), b = glm::cross(d, t);
  glm::vec3 dir = d * z + t * (r * std::cos(phi)) + b * (r * std::sin(phi));
  // The mat3 drops the translation, and normalizing removes the node's scale so that it does not
  // change the speed.
  dir = glm::normalize(glm::mat3(g) * dir);
  float speed = speed_min + (speed_max - speed_min) * rand01();
  p.vel = dir * speed;
  p.age = 0.0f;
  p.life = std::max(0.01f, lifetime);
  p.scale = scale_min + (scale_max - scale_min) * rand01();
  p.alive = true;
}

void CpuParticles3D::step(double dt) {
  if (dt <= 0.0) return;
  const float fdt = float(dt);
  if (int(_parts.size()) != std::max(0, amount)) _parts.resize(size_t(std::max(0, amount)));
  for (P& p : _parts) {
    if (!p.alive) continue;
    p.age += fdt;
    if (p.age >= p.life) {
      p.alive = false;
      continue;
    }
    p.vel += gravity * fdt;
    p.pos += p.vel * fdt;
  }
  if (!emitting || amount <= 0) return;
  // A steady stream: amount particles per lifetime.
  _emit_acc += dt * double(amount) / double(std::max(0.01f, lifetime));
  for (P& p : _parts) {
    if (_emit_acc < 1.0) break;
    if (p.alive) continue;
    spawn(p);
    _emit_acc -= 1.0;
  }
  // While no slot is free the credit keeps growing; the cap limits a later burst to one pool's
  // worth.
  if (_emit_acc > double(amount)) _emit_acc = double(amount);
}

int CpuParticles3D::alive_count() const {
  return int(std::count_if(_parts.begin(), _parts.end(), [](const P& p) { return p.alive; }));
}

void CpuParticles3D::collect(RenderList& list) {
  if (!mesh || alive_count() == 0) return;
  _mm->mesh = mesh;
  DrawItem it;
  it.multimesh = _mm.get();
  it.material_override = material.get();
  it.world = glm::mat4(1.0f);
  it.cast_shadow = cast_shadow;
  if (visibility_aabb.valid()) it.world_aabb = visibility_aabb.transformed(global_transform());
  list.items.push_back(it);
  // An index stays right when later items make the list reallocate; a pointer would not. The
  // callback also holds `this` and the list by reference, so both must outlive it.
  size_t index = list.items.size() - 1;
  list.before_draw.push_back([this, &list, index](const Camera& cam) {
    int n = alive_count();
    if (_mm->instance_count() != int(_parts.size())) _mm->set_instance_count(int(_parts.size()));
    glm::vec3 eye = cam.position();
    int k = 0;
    Aabb box;
    const Aabb mb = mesh->aabb();
    // Distance from the mesh origin to the farthest possible corner, so the bounds hold whichever
    // way a particle is turned.
    float reach = glm::length(glm::max(glm::abs(mb.min), glm::abs(mb.max)));
    for (const P& p : _parts) {
      if (!p.alive) continue;
      glm::mat4 m(1.0f);
      if (align_to_velocity && glm::length(p.vel) > 1e-4f) {
        glm::vec3 y = glm::normalize(p.vel);
        glm::vec3 to_cam = eye - p.pos;
        glm::vec3 x = glm::cross(y, to_cam);
        x = glm::length(x) > 1e-5f ? glm::normalize(x) : glm::vec3(1, 0, 0);
        glm::vec3 z = glm::cross(x, y);
        m = glm::mat4(glm::vec4(x, 0), glm::vec4(y, 0), glm::vec4(z, 0), glm::vec4(0, 0, 0, 1));
      } else if (face_camera_y) {
        // Yaw that takes +z to the camera: a camera straight along +x gives 90 degrees.
        float yaw = std::atan2(eye.x - p.pos.x, eye.z - p.pos.z);
        m = glm::rotate(glm::mat4(1.0f), yaw, glm::vec3(0, 1, 0));
      }
      m = glm::translate(glm::mat4(1.0f), p.pos) * m *
          glm::scale(glm::mat4(1.0f), glm::vec3(p.scale));
      _mm->set_instance_transform(k++, m);
      box.expand(p.pos - glm::vec3(reach * p.scale));
      box.expand(p.pos + glm::vec3(reach * p.scale));
    }
    _mm->set_visible_instance_count(n);
    if (!list.items[index].world_aabb.valid()) list.items[index].world_aabb = box;
  });
}

}  // namespace eng
