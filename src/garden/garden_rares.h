// Does: the garden's hidden rare creatures: a rare or legendary creature spawns invisible and
//   holding still, with three trail signs on the ground (paw prints or leaves) leading toward
//   it, each marked on screen by a pulsing glint; walking within 2.6 m reveals it with a coin
//   chime and a toast. Signs live exactly as long as their creature stays hidden.
// Does not: draw the glints by itself (the interface's overlay calls _draw_signs) or decide
//   when a stone flip un-hides a creature (the stones call unhide).
// Needs: the main thread; the garden scene it belongs to (its player, camera, generator and
//   toast); the sound and screenshot services when they exist.
#pragma once

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/weak.h"

namespace eng {
class DrawList;
class Node3D;
}  // namespace eng

namespace glim {

class Bug3D;
class GardenScene;

class GardenRares {
 public:
  static constexpr float REVEAL_R = 2.6f;        // m on the ground
  static constexpr float CHECK_EVERY = 0.25f;    // s between reveal checks
  static constexpr float PAUSE_HIDDEN = 1.0e6f;  // s of wander pause while hidden
  static constexpr std::array<float, 3> SIGN_DIST{5.2f, 3.6f, 2.1f};  // farthest first
  static constexpr float SIGN_TURN = 0.25f;    // rad either way off the trail line
  static constexpr float GLINT_RISE = 0.12f;   // m above the sign
  static constexpr float GLINT_RANGE = 10.0f;  // m from the player on the ground
  static constexpr float FOUND_HOLD = 2.0f;    // s the toast holds
  static constexpr const char* HIDDEN = "hidden";
  static constexpr const char* SIGNS = "signs";

  using Signs = std::vector<eng::Weak<eng::Node3D>>;

  explicit GardenRares(GardenScene& garden) : _g(garden) {}

  // Species that hide: every one whose rarity is not common.
  [[nodiscard]] static bool hides(std::string_view type);
  // "print" for the lizard, snake, stag beetle and mantis, "leaf" for the others.
  [[nodiscard]] static std::string sign_kind(std::string_view type);
  [[nodiscard]] static bool is_hidden(const Bug3D& b);
  // The creature's trail signs (farthest first); empty when it has none.
  [[nodiscard]] static Signs signs_of(const Bug3D& b);

  // Hides the creature when the rules allow it, replacing any trail it had.
  void _maybe_hide(Bug3D* b);
  // Lays the hidden creature's three signs along the ground direction dir (unit) from it, each
  // sign i turned off that line by turns[i] rad about the creature, replacing any it had.
  void _lay_trail(Bug3D& b, glm::vec2 dir, const std::array<float, SIGN_DIST.size()>& turns);
  // A new trail sign of a kind lying at the ground point, turned by yaw, added to the garden.
  eng::Node3D* _sign_node(std::string_view kind, glm::vec3 at, float yaw);
  // Shows the creature again and frees its signs (the reveal and a stone flip).
  void unhide(Bug3D* b);
  // Reveals every hidden creature within REVEAL_R of the player; returns how many.
  int _reveal_near();
  // The glint of every sign of a hidden creature, in interface units.
  void _draw_signs(eng::DrawList& dl, float t) const;

  // Once a frame: the reveal check every CHECK_EVERY s, and the signs of creatures freed
  // while hidden go with them.
  void step(double dt);

 private:
  void _free_signs(Bug3D& b);
  void _sweep();

  GardenScene& _g;
  float _check = 0.0f;
  // Every trail laid, so that one whose creature was freed while hidden goes too.
  struct Trail {
    eng::Weak<Bug3D> bug;
    Signs signs;
  };
  std::vector<Trail> _trails;
};

}  // namespace glim
