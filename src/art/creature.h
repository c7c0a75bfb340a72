#pragma once
// Does: the creature node — one 3D node per creature shown in the garden, the room, the desk and
//   the photo studio. Callers set species, stage, morph, generator, roaming area and obstacles
//   and add it to a scene; on entering it builds its model (a species model or a young-stage
//   look) from the shape primitives, merges every part that never moves into one mesh shared by
//   every creature of the same species and look, recolours it for a colour morph, adds its blob
//   shadow and visibility range, and picks its first wander target. Every frame it then wanders,
//   walks to food, flees, freezes, keeps out of obstacles and animates itself; callers steer it
//   (freeze, flee, catch, escape) and hold groups apart with separate().
// Does not: own the obstacle list (shared by many creatures), rebuild its model after entering,
//   or evict its caches (merged meshes and morph materials live for the whole run). It keeps no
//   raw pointer to another node: food, player and crowds are weak handles.
// Needs: the species rows of BugDB; the main thread. No GL context until something draws it.
#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "art/creature_shapes.h"
#include "art/footprint.h"
#include "engine/core/rng.h"
#include "engine/render/nodes.h"
#include "engine/scene/node3d.h"
#include "engine/scene/tween.h"
#include "state/rule_kinds.h"

namespace glim {

// One circle of a creature's body on the ground plane: centre (x, z) and radius.
struct BodyCircle {
  GroundPoint c{0.0f};
  float r = 0.0f;
};

// Obstacle circles shared by many creatures: each holder keeps the list alive.
using ObstacleList = std::shared_ptr<const std::vector<ObstacleCircle>>;

class Bug3D : public eng::Node3D {
 public:
  enum class State { WANDER, FLEE, FROZEN, CAUGHT };
  using Handles = CreatureShapes::Handles;

  static constexpr float VIS_END = 12.0f;
  static constexpr float VIS_END_BIG = 25.0f;
  static constexpr float VIS_MARGIN = 1.0f;
  static constexpr float SNAKE_HEAD = -0.13f;

  explicit Bug3D(std::string name = "bug");
  ~Bug3D() override;

  // ---- set by callers before adding the node (type, stage, morph and speed_mul are read once)
  // ----
  std::string type = "ladybug";
  Stage stage = Stage::adult;
  std::string morph;
  State state = State::WANDER;
  glm::vec3 area_center{0.0f};
  float area_radius = 8.0f;   // above 0: a disc; else the rectangle area_size
  glm::vec2 area_size{0.0f};  // (x, z)
  float fly_min = 0.35f, fly_max = 0.9f;
  float speed_mul = 1.0f;
  float speed = 0.2f;  // worked out on entering
  eng::Weak<eng::Node3D> player;
  eng::Rng rng;
  glm::vec3 target{0.0f};
  eng::Weak<eng::Node3D> food;
  ObstacleList obstacles;

  // ---- queries (valid once the node has entered a scene) ----
  [[nodiscard]] float radius() const;
  [[nodiscard]] std::vector<BodyCircle> body_circles() const;
  // The same circles into a fixed array (no allocation); returns how many.
  static constexpr int MAX_CIRCLES = 5;
  int body_circles(std::array<BodyCircle, MAX_CIRCLES>& out) const;
  [[nodiscard]] bool dormant() const;
  [[nodiscard]] bool flying() const;
  // Moves an adult snake or lizard whose body sticks out of its rectangle back inside.
  void _clamp_body();

  // ---- roaming area ----
  [[nodiscard]] glm::vec3 random_point();
  [[nodiscard]] glm::vec3 clamp_point(glm::vec3 p) const;
  void _new_target();

  // ---- behaviour, steered by the garden, the room and the desk ----
  // The creature has food that still exists and stands within 3 cm of it on the ground.
  [[nodiscard]] bool reached_food() const;
  void freeze();
  void flee();
  // Flies into the net at the world point dest and shrinks, then frees itself.
  void catch_into(glm::vec3 dest);
  // Flies up or dashes off away from the world point from, then frees itself.
  void escape(glm::vec3 from);
  // Pushes the creature out of its obstacle circles now.
  void _avoid_obstacles();
  // Pushes apart the creatures of the list that still exist (several calls per frame are fine).
  static void separate(std::span<const eng::Weak<Bug3D>> bugs);

  // The snake's z along its body for a profile z (head kept whole and moved forward, body
  // stretched).
  [[nodiscard]] static float _snake_z(float z);
  // Key of the merged mesh: type and look joined by "/".
  [[nodiscard]] std::string bake_key() const;
  // The merged mesh cached under a key, or null.
  [[nodiscard]] static eng::MeshPtr baked_mesh(const std::string& key);

  // ---- members shared with the builders, behaviour and callers ----
  eng::Node3D* _model = nullptr;  // first child; every model part hangs below it
  Handles _wings;                 // wing hinges, left first
  Handles _legs;                  // leg pivots until the bake merges them
  Handles _anim;                  // other parts kept apart from the bake (the tongue)
  eng::Node3D* _tongue = nullptr;
  std::string _look;
  bool _fly = false;
  bool _bends = false;
  eng::MeshInstance3D* _baked_mi = nullptr;
  eng::MeshInstance3D* _shadow = nullptr;
  float _shadow_side = 1.0f;  // the blob shadow's width at rest
  float _pause = 0.0f;
  float _t = 0.0f, _phase = 0.0f, _move_k = 0.0f, _tongue_t = 0.0f;
  int _wedged = 0, _crowd = 0;

 protected:
  void on_enter_tree() override;
  void on_process(double dt) override;

 private:
  void _build();
  void _build_species();
  void _bake();
  void _build_shadow();
  void _apply_visibility(eng::Node* n, float end);

  // Behaviour: one frame of motion, the tongue, obstacles for long bodies, relocation.
  void _move(float dt);
  void _flick(float dt);
  [[nodiscard]] bool _free(GroundPoint p, float r) const;
  void _avoid_obstacles_body();
  void _replace_body();
  [[nodiscard]] bool _long_body() const;
  void _finish_after(const std::shared_ptr<eng::Tween>& tw);

  // Young-stage looks (egg clutches, larvae, pupae, nymph); unknown looks get the species model.
  void _build_stage(const std::string& look);
  void _build_eggs(const std::string& kind);
  void _build_caterpillar();
  void _build_beetle_larva(const std::string& look, float L, float r0);
  void _build_grub(const std::string& look, float L, float r0, bool head);
  void _build_chrysalis();
  void _build_ladybug_pupa();
  void _build_cocoon();
  void _build_pupa_white();
  void _build_dragon_nymph();

  // Species builders; each adds its parts below _model.
  void _build_ladybug();
  void _build_ant();
  void _build_bee();
  void _build_grasshopper();
  void _build_snail();
  void _build_butterfly();
  void _build_lizard();
  void _build_dragonfly();
  void _build_firefly();
  void _build_snake();
  void _build_stag_beetle();
  void _build_mantis();
  void _build_woodlouse();
  void _build_diving_beetle();

  bool _built = false;
  float _stage_r = -1.0f;     // stage radius at scale 1, kept once built
  int _long = -1;             // adult snake or lizard, kept once built (-1: not yet known)
  bool _skip_merged = false;  // the merged mesh is cached: build only the separate parts
};

}  // namespace glim
