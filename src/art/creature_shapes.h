#pragma once
// Does: the shape primitives creatures are put together from — ellipsoids and domes, tapered
//   rods, leg sets, swept tubes along smoothed centre lines, flat and clear wings on hinges,
//   antennae — each a mesh node added below a given parent, in model space (metres, y up, head
//   toward -z), painted with a material from CreatureMats by key. Also the raw mesh arrays, so
//   they can be checked without nodes.
// Does not: merge, animate or own anything; the parent owns every node it adds.
// Needs: nothing (no GL context; meshes upload on first draw). The unit ellipsoid meshes are
//   cached process-wide and shared by every node that uses them.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/nodes.h"
#include "engine/scene/node3d.h"

namespace glim {

class CreatureShapes {
 public:
  using Node3D = eng::Node3D;
  using Mesh3D = eng::MeshInstance3D;
  using Handles = std::vector<eng::Weak<eng::Node3D>>;

  // ---- mesh arrays ----
  // Unit sphere (radius 1) of `segs` columns and segs / 2 rings; a dome (height 0 to 1) standing
  // on its own flat base with `hemi`.
  static eng::SurfaceArrays ellipsoid_arrays(int segs, bool hemi);
  // The shared mesh of ellipsoid_arrays.
  static const eng::MeshPtr& ellipsoid_mesh(int segs, bool hemi);
  // Capped 6-sided rod from a to b, radius r at a and 0.8 r at b, positions relative to the
  // midpoint of a and b.
  static eng::SurfaceArrays rod_arrays(glm::vec3 a, glm::vec3 b, float r);
  // Swept tube through the points with one radius and one flatness per point, closed by shallow
  // end cones; indexed, with tangents.
  static eng::SurfaceArrays tube_arrays(const std::vector<glm::vec3>& pts,
                                        const std::vector<float>& radii, int sides,
                                        const std::vector<float>& flat);
  // Flat quad of span size.x (along x) and chord size.y (along z), facing up, centred.
  static eng::SurfaceArrays quad_arrays(glm::vec2 size);

  // Uniform Catmull-Rom resampling: (n - 1) * k + 1 values through every input value.
  static std::vector<float> smooth(const std::vector<float>& values, int k);
  static std::vector<glm::vec3> smooth(const std::vector<glm::vec3>& values, int k);

  // ---- parts (each added below `parent` and returned) ----
  static Mesh3D* ellipsoid(Node3D* parent, glm::vec3 r, glm::vec3 pos, std::string_view mat,
                           bool hemi = false, int segs = 32);
  static Mesh3D* rod(Node3D* parent, glm::vec3 a, glm::vec3 b, float r, std::string_view mat);
  static Mesh3D* tube(Node3D* parent, const std::vector<glm::vec3>& pts,
                      const std::vector<float>& radii, std::string_view mat, int sides = 12,
                      float flat = 1.0f);
  static Mesh3D* tube(Node3D* parent, const std::vector<glm::vec3>& pts,
                      const std::vector<float>& radii, std::string_view mat, int sides,
                      const std::vector<float>& flat);
  // Leg pivots with three-segment legs below `model`, each pivot listed in `legs`.
  static void add_legs(Node3D* model, Handles& legs, float len, float r, std::string_view mat,
                       float body_y, const std::vector<float>& zs);
  // A wing hinge at (side * pos.x, pos.y, pos.z) below `model`, listed in `wings`.
  static Node3D* hinge(Node3D* model, Handles& wings, float side, glm::vec3 pos);
  // One flat wing (a quad whose u runs from the hinge to the tip) below a hinge.
  static Mesh3D* wing(Node3D* hinge, float side, std::string_view mat, glm::vec2 size,
                      glm::vec3 off, float sweep);
  // One clear wing (a flat ellipsoid) below a hinge; a positive sweep swings the tip backward.
  static Mesh3D* clear_wing(Node3D* hinge, float side, float length, float width, glm::vec3 off,
                            float sweep);
  // A pair of antenna rods on `model`, left first.
  static void antennae(Node3D* model, glm::vec3 base, float length, std::string_view mat,
                       float spread = 0.5f);

  // The node's material: the part's override (every part keeps its material there).
  static eng::MaterialPtr part_material(const Mesh3D& part);
};

}  // namespace glim
