// Does: the first-person walker both walkable scenes share, with each scene's own numbers: the
//   stick drive, tap-to-walk steering, drag-look, push-off from obstacle circles and wall
//   segments, the walkable clamp, head bob with footsteps, arrival poses and the exit strips
//   that fire only while walking into them facing the doorway.
// Does not: pick creatures, stones or traps, start a catch or change scenes: a step reports what
//   happened (an exit, a creature reached) and the scene acts on it.
// Needs: the main thread. Footsteps go to Audio when it exists; without it they are only counted.
#pragma once

#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/rng.h"
#include "engine/scene/weak.h"
#include "engine/ui/ui_event.h"
#include "garden/ground_lists.h"

namespace eng {
class Node;
class Node3D;
class Camera3D;
}  // namespace eng

namespace glim {

enum class WalkScene { Garden, Room };

// The numbers that differ between the garden and the room.
struct WalkerTuning {
  WalkScene scene = WalkScene::Garden;
  float walk_speed = 1.5f;   // m/s
  float turn_speed = 1.9f;   // rad/s
  float eye_h = 1.15f;       // m
  float pitch = -20.0f;      // starting pitch, degrees
  float pitch_min = -60.0f;  // look-around range, degrees
  float pitch_max = -2.0f;
  float body_r = 0.3f;
  float stop_dist = 0.3f;  // a tap target nearer than this is reached
  float gain = 1.0f;       // distance gain of tap steering
  float step_db = -8.0f;   // footstep volume
  float far = 200.0f;      // camera far plane
};

inline constexpr WalkerTuning GARDEN_WALK{};
inline constexpr WalkerTuning ROOM_WALK{.scene = WalkScene::Room,
                                        .walk_speed = 1.3f,
                                        .pitch = -12.0f,
                                        .pitch_max = 10.0f,
                                        .stop_dist = 0.25f,
                                        .gain = 2.0f,
                                        .step_db = -10.0f,
                                        .far = 40.0f};

// The room's walkable geometry the walker clamps to and taps against.
struct RoomLayout {
  static constexpr GroundRect ROOM{-3.0f, -5.0f, 6.0f, 5.0f};  // the door wall is at z 0
  static constexpr float DOOR_X0 = -0.5f, DOOR_X1 = 0.5f;      // the doorway in the door wall
  static constexpr float DOOR_H = 2.1f;
  static constexpr float DESK_TOP = 0.76f;
  static constexpr GroundRect DESK_RECT{-0.1f, -5.0f, 2.0f, 1.15f};  // x -0.1..1.9, z -5..-3.85
};

// The garden's house-door strip and the clamp rectangle of the whole walkable garden.
struct GardenWalkArea {
  static constexpr GroundRect WALK_AREA{-49.7f, -6.7f, 99.4f, 75.4f};  // x ±49.7, z -6.7..68.7
  static constexpr float DOOR_X0 = -2.1f, DOOR_X1 = -0.5f, DOOR_FRONT_Z = -6.4f;
  static constexpr float CATCH_RANGE = 1.4f;
};

enum class WalkExit { None, HouseDoor, RoomDoor, Desk };

// What the scene tells the walker for one frame.
struct WalkFrame {
  glm::vec2 stick{0.0f};            // joystick vector (x right, y down, length 0..1)
  bool stick_live = true;           // the room reads the stick as idle before its interface exists
  bool busy = false;                // garden: a catch, a popup or the dip-net game is on
  bool photo = false;               // garden: photo mode holds the walker still
  eng::Node3D* catching = nullptr;  // garden: the creature being caught; the view swings to it
};

// What one frame did.
struct WalkStep {
  WalkExit exit = WalkExit::None;
  eng::Node3D* reached = nullptr;  // garden: the creature walked up to; its catch starts now
  bool footstep = false;
};

class Walker {
 public:
  static constexpr float STICK_DEAD = 0.12f;
  static constexpr float DRAG_SLOP = 14.0f;   // px a finger may travel and still tap
  static constexpr float LOOK_YAW = 0.005f;   // rad per px
  static constexpr float LOOK_PITCH = 0.12f;  // degrees per px
  static constexpr float BOB_RATE = 9.0f;
  static constexpr float BOB_AMP = 0.012f;
  static constexpr float FOV = 64.0f;
  static constexpr float NEAR = 0.03f;

  explicit Walker(const WalkerTuning& t = GARDEN_WALK, uint64_t step_seed = 1);

  const WalkerTuning& tuning() const { return _t; }

  // The body node and its camera under parent; the room's applies the arrival pose too (the
  // scene clears the game's `arrive` afterwards).
  eng::Node3D* _build_player(eng::Node* parent, const std::string& arrive = "");
  eng::Node3D* player() const { return _player.get(); }
  eng::Camera3D* cam() const { return _cam.get(); }

  // Puts the body where the player arrives ("door" in the garden, "desk" in the room, else the
  // scene's start) and returns whether an arrival pose other than the start was used.
  bool arrive(const std::string& from);
  // Staged and scripted poses: body, yaw and target pitch (the camera pitch is set too).
  void set_pose(glm::vec2 ground, float yaw, float pitch_deg);

  // One frame of movement.
  WalkStep step(double dt, const WalkFrame& in);

  // Touches no control took, and that the scene does not ignore (the garden ignores them in its
  // menu backdrop mode and while a catch, a popup or the dip-net game is on). Returns the lift
  // point of a tap; the scene picks with it and, when nothing is picked, hands the camera ray to
  // tap_ground / _tap.
  std::optional<glm::vec2> touch(const eng::UiTouch& ev);
  // Garden: a tap on open ground; false when the ray does not go downward.
  bool tap_ground(glm::vec3 origin, glm::vec3 dir);
  // Room: the desk top, the doorway, then the floor, in that order.
  bool _tap(glm::vec3 origin, glm::vec3 dir);

  // The point made legal for the body: pushed off and clamped, on the ground.
  [[nodiscard]] glm::vec3 _resolve(glm::vec3 p) const;
  [[nodiscard]] static GroundPoint _push_from_segment(GroundPoint v, GroundPoint a, GroundPoint b,
                                                      float r);

  // Collision inputs held by the scene.
  SharedObstacles obstacles;  // garden only
  std::vector<WallSegment> segments;

  // State, readable and settable by the scenes' catch and staging.
  glm::vec2 pos{0.0f};  // body on the ground (x, z)
  float yaw = 0.0f;
  float _pitch = 0.0f;     // target camera pitch, degrees
  float cam_pitch = 0.0f;  // current camera pitch, degrees
  float _bob = 0.0f;
  std::optional<glm::vec2> _move_target;
  eng::Weak<eng::Node3D> _pending_bug;  // garden: walk up to it, then catch
  bool _leaving = false;
  int footsteps = 0;  // footsteps sounded so far

  [[nodiscard]] glm::vec2 forward() const { return {-std::sin(yaw), -std::cos(yaw)}; }
  [[nodiscard]] static float yaw_facing(glm::vec2 to) { return std::atan2(-to.x, -to.y); }
  [[nodiscard]] float cam_height() const { return _t.eye_h + BOB_AMP * std::sin(_bob); }

 private:
  // The garden's house-door strip; the room's door, then its desk.
  WalkExit _check_door() const;
  WalkExit _check_triggers() const;
  // Walking toward a doorway: the forward direction's z beyond the threshold (sign included).
  bool _facing(float min_fz) const {
    return min_fz > 0.0f ? forward().y > min_fz : forward().y < min_fz;
  }
  void _footstep();
  void _sync();

  WalkerTuning _t;
  eng::Rng _rng;
  eng::Weak<eng::Node3D> _player;
  eng::Weak<eng::Camera3D> _cam;
  int _drag_index = -1;
  float _drag_moved = 0.0f;
};

}  // namespace glim
