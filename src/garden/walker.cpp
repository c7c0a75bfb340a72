/*
 * Walks a player body with a camera through the garden or the room and tells the caller what it
 * came to. Touches and taps only change the look angles or set a walk target; step then turns
 * stick, target or pending bug into motion, passes the new position through _resolve, and reports
 * footsteps, a reached bug and exits. The pose lives in pos, yaw, _pitch and cam_pitch, and _sync
 * copies it to the nodes.
 */
#include "garden/walker.h"

#include <algorithm>
#include <cstdio>

#include "engine/render/nodes.h"
#include "engine/scene/node3d.h"
#include "services/audio.h"

namespace glim {

namespace {

constexpr float MIN_LEN = 0.00001f;

// Ground points are two-dimensional: their y is the world's z.
GroundPoint clamp_to(GroundPoint v, const GroundRect& r) {
  return {eng::clampf(v.x, r.x, r.x + r.w), eng::clampf(v.y, r.z, r.z + r.d)};
}

}  // namespace

Walker::Walker(const WalkerTuning& t, uint64_t step_seed) : _t(t), _rng(step_seed) {
  _pitch = _t.pitch;
  cam_pitch = _t.pitch;
  if (_t.scene == WalkScene::Garden)
    pos = {0.0f, 5.0f};
  else
    pos = {0.0f, -0.75f};
}

eng::Node3D* Walker::_build_player(eng::Node* parent, const std::string& arrive_from) {
  auto* body = parent->make_child<eng::Node3D>("Player");
  auto* cam = body->make_child<eng::Camera3D>("Camera");
  cam->fov = FOV;
  cam->near = NEAR;
  cam->far = _t.far;
  cam->current = true;
  _player = body;
  _cam = cam;
  if (_t.scene == WalkScene::Room) arrive(arrive_from);
  _sync();
  return body;
}

// _pitch is the goal and cam_pitch the drawn angle, so after arriving from the door or desk the
// camera eases from the tuned pitch to the new one in later steps. Returns true only when from
// named such a place.
bool Walker::arrive(const std::string& from) {
  cam_pitch = _t.pitch;
  if (_t.scene == WalkScene::Garden) {
    if (from == "door") {
      glm::vec3 p = _resolve({-1.0f, 0.0f, -5.95f});
      pos = {p.x, p.z};
      yaw = eng::PI;
      _pitch = -14.0f;
      _sync();
      return true;
    }
    pos = {0.0f, 5.0f};
    yaw = 0.0f;
    _pitch = _t.pitch;
  } else {
    yaw = 0.0f;
    if (from == "desk") {
      pos = {0.9f, -2.75f};
      _pitch = -18.0f;
      _sync();
      return true;
    }
    pos = {0.0f, -0.75f};
    _pitch = _t.pitch;
  }
  _sync();
  return false;
}

// Sets goal and drawn pitch alike, so nothing eases, and takes the ground point as given, without
// _resolve.
void Walker::set_pose(glm::vec2 ground, float yaw_rad, float pitch_deg) {
  pos = ground;
  yaw = yaw_rad;
  _pitch = pitch_deg;
  cam_pitch = pitch_deg;
  _sync();
}

WalkStep Walker::step(double dt_d, const WalkFrame& in) {
  WalkStep out;
  if (_leaving) return out;
  const float dt = float(dt_d);
  const bool garden = _t.scene == WalkScene::Garden;
  if (garden && in.photo) {
    cam_pitch = _pitch;
    _sync();
    return out;
  }

  float fwd = 0.0f, turn = 0.0f;
  const bool busy = garden && in.busy;
  if (!busy) {
    glm::vec2 stick = in.stick_live ? in.stick : glm::vec2(0.0f);
    if (glm::length(stick) > STICK_DEAD) {
      fwd = -stick.y;
      turn = -stick.x;
      _move_target.reset();
      _pending_bug.reset();
    } else {
      if (garden && _pending_bug) {
        glm::vec3 bp = _pending_bug->global_position();
        _move_target = glm::vec2(bp.x, bp.z);
        if (glm::length(*_move_target - pos) < 0.75f * GardenWalkArea::CATCH_RANGE) {
          out.reached = _pending_bug.get();
          _pending_bug.reset();
          _move_target.reset();
        }
      }
      if (_move_target) {
        glm::vec2 to = *_move_target - pos;
        float dist = glm::length(to);
        if (dist < _t.stop_dist) {
          _move_target.reset();
        } else {
          float diff = eng::wrap_angle(yaw_facing(to) - yaw);
          // Turning is at full rate from a third of a radian on, and walking fades out by one
          // radian: at diff 0.25 turn is 0.75 and fwd is cut to 0.75 of its value, while at diff
          // 1.2 the walker turns on the spot.
          turn = eng::clampf(3.0f * diff, -1.0f, 1.0f);
          fwd = eng::clampf(_t.gain * dist, 0.0f, 1.0f) *
                eng::clampf(1.0f - std::fabs(diff), 0.0f, 1.0f);
        }
      }
    }
  }

  yaw += turn * _t.turn_speed * dt;
  if (fwd != 0.0f) {
    glm::vec2 stepv = forward() * (fwd * _t.walk_speed * dt);
    glm::vec3 np = _resolve({pos.x + stepv.x, 0.0f, pos.y + stepv.y});
    pos = {np.x, np.z};
    float s0 = std::sin(_bob);
    _bob += dt * BOB_RATE * std::fabs(fwd);
    // The sine falls through zero once per bob cycle, which gives one footstep per cycle; slower
    // walking stretches the cycle.
    if (s0 > 0.0f && std::sin(_bob) <= 0.0f) {
      _footstep();
      out.footstep = true;
    }
  }
  // The cap makes a long frame land on the goal instead of overshooting: dt 0.3 would give a
  // factor of 1.5.
  cam_pitch += (_pitch - cam_pitch) * std::min(1.0f, 5.0f * dt);

  if (garden && in.catching) {
    glm::vec3 bp = in.catching->global_position();
    glm::vec2 to = glm::vec2(bp.x, bp.z) - pos;
    if (glm::length(to) > MIN_LEN) {
      float diff = eng::wrap_angle(yaw_facing(to) - yaw);
      yaw += diff * std::min(1.0f, 6.0f * dt);
    }
  }
  // Exits need forward motion, so standing at a door or backing into it does not leave.
  if (fwd > 0.05f && !busy) out.exit = garden ? _check_door() : _check_triggers();
  _sync();
  return out;
}

WalkExit Walker::_check_door() const {
  if (pos.x > GardenWalkArea::DOOR_X0 && pos.x < GardenWalkArea::DOOR_X1 &&
      pos.y < GardenWalkArea::DOOR_FRONT_Z && _facing(-0.45f))
    return WalkExit::HouseDoor;
  return WalkExit::None;
}

WalkExit Walker::_check_triggers() const {
  const auto& room = RoomLayout::ROOM;
  const float front = room.z + room.d;
  if (pos.y > front - 0.55f && pos.x > RoomLayout::DOOR_X0 - 0.05f &&
      pos.x < RoomLayout::DOOR_X1 + 0.05f && _facing(0.45f))
    return WalkExit::RoomDoor;
  const auto& desk = RoomLayout::DESK_RECT;
  if (pos.y < desk.z + desk.d + 0.5f && pos.x > desk.x - 0.2f && pos.x < desk.x + desk.w + 0.2f &&
      _facing(-0.35f))
    return WalkExit::Desk;
  return WalkExit::None;
}

void Walker::_footstep() {
  ++footsteps;
  int n = int(_rng.randi_range(1, 3));
  float pitch_mul = float(_rng.randf_range(0.9, 1.1));
  // The random draws above happen even without an audio service, so the sequence for a seed stays
  // the same.
  if (auto* audio = Audio::instance_or_null()) {
    char name[16];
    std::snprintf(name, sizeof name, "step_%d", n);
    audio->play(name, _t.step_db, pitch_mul);
  }
}

glm::vec3 Walker::_resolve(glm::vec3 p) const {
  GroundPoint v{p.x, p.z};
  const float r = _t.body_r;
  if (_t.scene == WalkScene::Garden) {
    // Pushing out of one shape can push into a neighbour, so a second pass corrects corners; the
    // clamp comes last and has the final word.
    for (int pass = 0; pass < 2; ++pass) {
      if (obstacles) v = Footprint::push_out(v, r, *obstacles);
      for (const auto& s : segments) v = _push_from_segment(v, s.a, s.b, r);
    }
    v = clamp_to(v, GardenWalkArea::WALK_AREA);
    return {v.x, 0.0f, v.y};
  }
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& s : segments) v = _push_from_segment(v, s.a, s.b, r);
  const auto& room = RoomLayout::ROOM;
  const float front = room.z + room.d;
  v.x = eng::clampf(v.x, room.x + 0.3f, room.x + room.w - 0.3f);
  v.y = eng::clampf(v.y, room.z + 0.3f, front - 0.15f);
  if (v.y > front - 0.3f)
    v.x = eng::clampf(v.x, RoomLayout::DOOR_X0 + 0.1f, RoomLayout::DOOR_X1 - 0.1f);
  return {v.x, 0.0f, v.y};
}

GroundPoint Walker::_push_from_segment(GroundPoint v, GroundPoint a, GroundPoint b, float r) {
  GroundPoint ab = b - a;
  // The floor on the divisor covers a segment of zero length, which then acts as the point a.
  float t = glm::dot(v - a, ab) / std::max(glm::dot(ab, ab), 0.000001f);
  t = eng::clampf(t, 0.0f, 1.0f);
  GroundPoint c = a + t * ab;
  GroundPoint d = v - c;
  float len = glm::length(d);
  if (len >= r) return v;
  GroundPoint n;
  if (len > MIN_LEN) {
    n = d / len;
  } else {
    // A point on the segment itself has no direction away from it, so the segment's perpendicular
    // is used.
    n = GroundPoint(ab.y, -ab.x);
    float nl = glm::length(n);
    n = nl > 0.0f ? n / nl : GroundPoint(1.0f, 0.0f);
  }
  return c + r * n;
}

std::optional<glm::vec2> Walker::touch(const eng::UiTouch& ev) {
  if (_leaving) return std::nullopt;
  using T = eng::UiTouch::Type;
  switch (ev.type) {
    case T::Press:
      _drag_index = ev.finger;
      _drag_moved = 0.0f;
      break;
    case T::Drag:
      if (ev.finger != _drag_index) break;
      _drag_moved += glm::length(ev.relative);
      // _drag_moved adds up path length, so a finger that wanders and returns to its start still
      // counts as a drag and not a tap.
      if (_drag_moved > DRAG_SLOP) {
        yaw += -ev.relative.x * LOOK_YAW;
        _pitch = eng::clampf(_pitch - ev.relative.y * LOOK_PITCH, _t.pitch_min, _t.pitch_max);
      }
      break;
    case T::Release: {
      if (ev.finger != _drag_index) break;
      _drag_index = -1;
      if (_drag_moved > DRAG_SLOP) break;
      return ev.pos;
    }
    default:
      break;
  }
  return std::nullopt;
}

bool Walker::tap_ground(glm::vec3 o, glm::vec3 n) {
  if (n.y >= -0.01f) return false;
  float s = -o.y / n.y;
  glm::vec3 hit = o + s * n;
  glm::vec3 p = _resolve(hit);
  _move_target = glm::vec2(p.x, p.z);
  _pending_bug.reset();
  return true;
}

// The desk top and the door are tried before the floor because a ray through either can also meet
// the floor plane behind it.
bool Walker::_tap(glm::vec3 o, glm::vec3 n) {
  if (n.y < -0.01f) {
    float s = (RoomLayout::DESK_TOP - o.y) / n.y;
    glm::vec3 hit = o + s * n;
    const auto& d = RoomLayout::DESK_RECT;
    if (s > 0.0f && hit.x > d.x - 0.05f && hit.x < d.x + d.w + 0.05f && hit.z > d.z - 0.05f &&
        hit.z < d.z + d.d + 0.05f) {
      // This is the desk's far edge, beyond the start of its exit band, so the walk leads into the
      // band.
      _move_target = glm::vec2(eng::clampf(hit.x, d.x + 0.2f, d.x + d.w - 0.2f), d.z);
      return true;
    }
  }
  if (std::fabs(n.z) > 0.01f) {
    float s = (0.0f - o.z) / n.z;
    glm::vec3 hit = o + s * n;
    if (hit.y > 0.0f && hit.y < RoomLayout::DOOR_H && hit.x > RoomLayout::DOOR_X0 &&
        hit.x < RoomLayout::DOOR_X1 && n.z > 0.0f) {
      // The target lies past the door plane and skips _resolve, which would pull it back inside,
      // so the walker still presses forward at the doorway.
      _move_target = glm::vec2(0.0f, 0.5f);
      return true;
    }
  }
  if (n.y < -0.01f) {
    float s = -o.y / n.y;
    glm::vec3 p = _resolve(o + s * n);
    _move_target = glm::vec2(p.x, p.z);
    return true;
  }
  return false;
}

void Walker::_sync() {
  if (auto* body = _player.get()) {
    body->set_position({pos.x, 0.0f, pos.y});
    body->set_rotation({0.0f, yaw, 0.0f});
  }
  if (auto* cam = _cam.get()) {
    cam->set_position({0.0f, cam_height(), 0.0f});
    cam->set_rotation({eng::deg2rad(cam_pitch), 0.0f, 0.0f});
  }
}

}  // namespace glim
