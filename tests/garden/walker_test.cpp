// Covers garden/walker: push-off and clamps, tap-to-walk, drag-look, exits, footsteps, arrivals.
#include "garden/walker.h"

#include <gtest/gtest.h>

#include "engine/scene/node3d.h"

namespace glim {
namespace {

using eng::PI;
using eng::UiTouch;

constexpr float EPS = 1e-4f;

// Runs frames of 1/60 s until the walker has no target or the frame budget runs out.
int walk_until_idle(Walker& w, int max_frames, const WalkFrame& f = {}) {
  for (int i = 0; i < max_frames; ++i) {
    if (!w._move_target && !w._pending_bug) return i;
    w.step(1.0 / 60.0, f);
  }
  return max_frames;
}

TEST(WalkerGeometry, PushFromSegment) {
  struct Case {
    GroundPoint v, a, b;
    float r;
    GroundPoint want;
  } cases[] = {
      {{0.5f, 0.1f}, {0, 0}, {1, 0}, 0.3f, {0.5f, 0.3f}},   // beside the middle
      {{0.5f, 0.4f}, {0, 0}, {1, 0}, 0.3f, {0.5f, 0.4f}},   // far enough: unchanged
      {{1.1f, 0.0f}, {0, 0}, {1, 0}, 0.3f, {1.3f, 0.0f}},   // past the end: round the cap
      {{0.5f, 0.0f}, {0, 0}, {1, 0}, 0.3f, {0.5f, -0.3f}},  // on the line: the right angle
      {{0.0f, 0.1f}, {0, 0}, {0, 0}, 0.3f, {0.0f, 0.3f}},   // degenerate segment: a point
  };
  for (const auto& c : cases) {
    GroundPoint got = Walker::_push_from_segment(c.v, c.a, c.b, c.r);
    EXPECT_NEAR(got.x, c.want.x, EPS) << c.v.x << "," << c.v.y;
    EXPECT_NEAR(got.y, c.want.y, EPS) << c.v.x << "," << c.v.y;
  }
}

TEST(WalkerGeometry, GardenResolvePushesOffCirclesAndWallsThenClamps) {
  Walker w(GARDEN_WALK);
  w.obstacles = std::make_shared<ObstacleCircles>(ObstacleCircles{{{0.0f, 0.0f}, 1.0f}});
  w.segments = {{{-9.0f, 9.0f}, {-1.0f, 9.0f}}, {{1.0f, 9.0f}, {9.0f, 9.0f}}};
  struct Case {
    glm::vec3 in;
    glm::vec2 want;
  } cases[] = {
      {{0.5f, 0.7f, 0.0f}, {1.3f, 0.0f}},      // inside the circle: out along +x, y dropped
      {{0.0f, 0.0f, 0.0f}, {1.3f, 0.0f}},      // on the centre: +x
      {{-5.0f, 0.0f, 8.9f}, {-5.0f, 8.7f}},    // against the fence
      {{0.0f, 0.0f, 9.0f}, {0.0f, 9.0f}},      // in the gate gap: nothing stops it
      {{-0.85f, 0.0f, 9.0f}, {-0.7f, 9.0f}},   // at a gate post: 0.3 off the fence end
      {{80.0f, 0.0f, 90.0f}, {49.7f, 68.7f}},  // beyond the world: clamped
      {{0.0f, 0.0f, -20.0f}, {0.0f, -6.7f}},
  };
  for (const auto& c : cases) {
    glm::vec3 got = w._resolve(c.in);
    EXPECT_NEAR(got.x, c.want.x, EPS) << c.in.x << "," << c.in.z;
    EXPECT_NEAR(got.z, c.want.y, EPS) << c.in.x << "," << c.in.z;
    EXPECT_EQ(got.y, 0.0f);
  }
}

TEST(WalkerGeometry, SharedObstaclesOutliveOneHolder) {
  Walker w(GARDEN_WALK);
  {
    auto list = std::make_shared<ObstacleCircles>(ObstacleCircles{{{0.0f, 0.0f}, 1.0f}});
    w.obstacles = list;
  }  // the other holder is gone; the walker still reads its share
  EXPECT_NEAR(w._resolve({0.1f, 0.0f, 0.0f}).x, 1.3f, EPS);
}

TEST(WalkerGeometry, RoomClampAndDoorway) {
  Walker w(ROOM_WALK);
  struct Case {
    glm::vec3 in;
    glm::vec2 want;
  } cases[] = {
      {{5.0f, 0.0f, -2.0f}, {2.7f, -2.0f}},   {{0.0f, 0.0f, -9.0f}, {0.0f, -4.7f}},
      {{0.0f, 0.0f, 3.0f}, {0.0f, -0.15f}},    // never nearer than 0.15 to the door wall
      {{1.0f, 0.0f, -0.2f}, {0.4f, -0.2f}},    // in the doorway: held to the door's width
      {{1.0f, 0.0f, -0.35f}, {1.0f, -0.35f}},  // just inside: free
  };
  for (const auto& c : cases) {
    glm::vec3 got = w._resolve(c.in);
    EXPECT_NEAR(got.x, c.want.x, EPS);
    EXPECT_NEAR(got.z, c.want.y, EPS);
  }
}

TEST(WalkerDrive, StickDeadZoneKeepsTapTargetSteering) {
  Walker w(GARDEN_WALK);
  w._move_target = glm::vec2(0.0f, 0.0f);  // straight ahead from (0, 5)
  w.step(0.1, {.stick = {0.0f, -0.12f}});
  ASSERT_TRUE(w._move_target);
  EXPECT_LT(w.pos.y, 5.0f);
  w.step(0.1, {.stick = {0.0f, -0.5f}});
  EXPECT_FALSE(w._move_target);  // a real deflection drops it
}

TEST(WalkerDrive, StickBackwardsWalksBackAndFiresNoExit) {
  Walker w(GARDEN_WALK);
  w.segments = {{{-8.0f, -6.95f}, {8.0f, -6.95f}}};  // the house front
  w.set_pose({-1.3f, -6.5f}, PI, -20.0f);            // in the door strip, back to the house
  for (int i = 0; i < 30; ++i)
    EXPECT_EQ(w.step(1.0 / 60.0, {.stick = {0.0f, 1.0f}}).exit, WalkExit::None);
  EXPECT_NEAR(w.pos.y, -6.65f, 1e-3f);  // backed up to the house front and held there
}

TEST(WalkerDrive, TargetBehindTurnsInPlaceThenWalks) {
  Walker w(GARDEN_WALK);
  w._move_target = glm::vec2(0.0f, 9.0f);  // behind: the walker faces -z
  w.step(0.1, {});
  EXPECT_FLOAT_EQ(w.pos.y, 5.0f);               // only turned
  EXPECT_NEAR(std::fabs(w.yaw), 0.19f, 1e-4f);  // at the full 1.9 rad/s
  int frames = walk_until_idle(w, 600);
  EXPECT_LT(frames, 600);
  EXPECT_LT(glm::length(w.pos - glm::vec2(0.0f, 9.0f)), GARDEN_WALK.stop_dist);
}

TEST(WalkerDrive, NearTargetSpeedFollowsTheScenesGain) {
  struct Case {
    WalkerTuning t;
    float want_speed;
  } cases[] = {{GARDEN_WALK, 0.5f * 1.5f}, {ROOM_WALK, 1.3f}};
  for (const auto& c : cases) {
    Walker w(c.t);
    w.set_pose({0.0f, -2.0f}, 0.0f, -12.0f);
    w._move_target = glm::vec2(0.0f, -2.5f);
    w.step(0.01, {});
    EXPECT_NEAR((-2.0f - w.pos.y) / 0.01f, c.want_speed, 1e-3f);
  }
}

TEST(WalkerDrive, WalksUpToACreatureAndReportsIt) {
  eng::Node3D bug;
  bug.set_position({0.0f, 0.0f, 1.0f});
  Walker w(GARDEN_WALK);
  w._pending_bug = &bug;
  eng::Node3D* reached = nullptr;
  for (int i = 0; i < 600 && !reached; ++i) reached = w.step(1.0 / 60.0, {}).reached;
  EXPECT_EQ(reached, &bug);
  EXPECT_FALSE(w._pending_bug);
  EXPECT_FALSE(w._move_target);
  float d = glm::length(w.pos - glm::vec2(0.0f, 1.0f));
  EXPECT_LT(d, 1.05f);
  EXPECT_GT(d, 1.0f);
}

TEST(WalkerDrive, BusyHoldsStillAndKeepsTargetsAndSwingsToTheCatch) {
  eng::Node3D bug;
  bug.set_position({3.0f, 0.0f, 5.0f});  // to the right
  Walker w(GARDEN_WALK);
  w._move_target = glm::vec2(0.0f, 0.0f);
  for (int i = 0; i < 120; ++i)
    w.step(1.0 / 60.0, {.stick = {0.0f, -1.0f}, .busy = true, .catching = &bug});
  EXPECT_FLOAT_EQ(w.pos.y, 5.0f);
  EXPECT_TRUE(w._move_target);
  EXPECT_NEAR(w.yaw, -PI / 2.0f, 1e-3f);  // faces +x
}

TEST(WalkerDrive, LeavingAndPhotoModeHoldTheWalker) {
  Walker w(GARDEN_WALK);
  w._leaving = true;
  w.step(0.5, {.stick = {0.0f, -1.0f}});
  EXPECT_FLOAT_EQ(w.pos.y, 5.0f);
  w._leaving = false;
  w._pitch = -40.0f;
  w.step(0.5, {.stick = {0.0f, -1.0f}, .photo = true});
  EXPECT_FLOAT_EQ(w.pos.y, 5.0f);
  EXPECT_FLOAT_EQ(w.cam_pitch, -40.0f);  // no easing in photo mode
}

TEST(WalkerExits, FireOnlyWhileWalkingInFacingTheDoorway) {
  struct Case {
    WalkerTuning t;
    glm::vec2 pos;
    float yaw;
    WalkExit want;
  } cases[] = {
      {GARDEN_WALK, {-1.3f, -6.5f}, 0.0f, WalkExit::HouseDoor},
      {GARDEN_WALK, {-1.3f, -6.5f}, 1.2f, WalkExit::None},  // looking along the wall
      {GARDEN_WALK, {-2.3f, -6.5f}, 0.0f, WalkExit::None},  // beside the door
      {GARDEN_WALK, {-1.3f, -6.2f}, 0.0f, WalkExit::None},  // not in the strip yet
      {ROOM_WALK, {0.0f, -0.4f}, PI, WalkExit::RoomDoor},
      {ROOM_WALK, {0.0f, -0.4f}, 0.0f, WalkExit::None},
      {ROOM_WALK, {0.9f, -3.5f}, 0.0f, WalkExit::Desk},
      {ROOM_WALK, {0.9f, -3.5f}, 1.3f, WalkExit::None},
      {ROOM_WALK, {2.3f, -3.5f}, 0.0f, WalkExit::None},
  };
  for (const auto& c : cases) {
    Walker w(c.t);
    w.set_pose(c.pos, c.yaw, -12.0f);
    EXPECT_EQ(w.step(0.001, {.stick = {0.0f, -1.0f}}).exit, c.want) << c.pos.x << "," << c.pos.y;
  }
}

TEST(WalkerLook, TapsDragsAndFingers) {
  Walker w(GARDEN_WALK);
  // 14 px in all is still a tap, and turns nothing.
  w.touch(UiTouch::press(0, {100, 100}));
  w.touch(UiTouch::drag(0, {107, 100}, {7, 0}));
  w.touch(UiTouch::drag(0, {114, 100}, {7, 0}));
  EXPECT_EQ(w.yaw, 0.0f);
  auto tap = w.touch(UiTouch::release(0, {114, 100}));
  ASSERT_TRUE(tap);
  EXPECT_EQ(*tap, glm::vec2(114, 100));
  // Past 14 px each drag event turns and tilts; the lift is no tap.
  w.touch(UiTouch::press(0, {100, 100}));
  w.touch(UiTouch::drag(0, {115, 100}, {15, 0}));
  EXPECT_NEAR(w.yaw, -15 * 0.005f, 1e-6f);
  w.touch(UiTouch::drag(0, {115, 0}, {0, -500}));
  EXPECT_FLOAT_EQ(w._pitch, -2.0f);  // clamped to the garden's range
  EXPECT_FALSE(w.touch(UiTouch::release(0, {115, 0})));
  // The finger that went down last is tracked; lifting the other does nothing.
  w.touch(UiTouch::press(0, {10, 10}));
  w.touch(UiTouch::press(1, {20, 20}));
  EXPECT_FALSE(w.touch(UiTouch::release(0, {10, 10})));
  EXPECT_TRUE(w.touch(UiTouch::release(1, {20, 20})));
}

TEST(WalkerLook, RoomPitchRangeReachesAboveLevel) {
  Walker w(ROOM_WALK);
  w.touch(UiTouch::press(0, {0, 0}));
  w.touch(UiTouch::drag(0, {0, -20}, {0, -20}));
  w.touch(UiTouch::drag(0, {0, -900}, {0, -880}));
  EXPECT_FLOAT_EQ(w._pitch, 10.0f);
}

TEST(WalkerTaps, GroundAndRoomRays) {
  Walker g(GARDEN_WALK);
  EXPECT_FALSE(g.tap_ground({0, 1.15f, 5}, glm::normalize(glm::vec3(0, 0.1f, -1))));
  ASSERT_TRUE(g.tap_ground({0, 1.15f, 5}, glm::normalize(glm::vec3(0, -1.15f, -2))));
  EXPECT_NEAR(g._move_target->y, 3.0f, 1e-4f);

  Walker r(ROOM_WALK);
  r.set_pose({0.9f, -2.5f}, 0.0f, -18.0f);
  ASSERT_TRUE(r._tap({0.9f, 1.15f, -2.5f}, glm::normalize(glm::vec3(1.0f, -0.39f, -1.5f))));
  EXPECT_NEAR(r._move_target->x, 1.7f, EPS);  // the desk's back edge, x held in
  EXPECT_NEAR(r._move_target->y, -5.0f, EPS);
  r.set_pose({0.0f, -2.0f}, PI, -12.0f);
  ASSERT_TRUE(r._tap({0.0f, 1.15f, -2.0f}, glm::normalize(glm::vec3(0, 0.0f, 1))));
  EXPECT_EQ(*r._move_target, glm::vec2(0.0f, 0.5f));  // beyond the doorway
  ASSERT_TRUE(r._tap({0.0f, 1.15f, -2.0f}, glm::normalize(glm::vec3(2, -1.15f, 0))));
  EXPECT_NEAR(r._move_target->x, 2.0f, 1e-4f);
}

TEST(WalkerTaps, ATapOnTheDeskWalksThePlayerIntoTheDeskExit) {
  Walker r(ROOM_WALK);
  r.set_pose({0.0f, -0.75f}, 0.0f, -12.0f);  // just inside the door
  ASSERT_TRUE(r._tap({0.0f, 1.15f, -0.75f}, glm::normalize(glm::vec3(0.9f, -0.39f, -3.6f))));
  WalkExit exit = WalkExit::None;
  for (int i = 0; i < 600 && exit == WalkExit::None; ++i) exit = r.step(1.0 / 60.0, {}).exit;
  EXPECT_EQ(exit, WalkExit::Desk);
  EXPECT_LT(r.pos.y, -3.35f);
}

TEST(WalkerBob, FootstepsAtFullSpeedAndAFrozenBob) {
  Walker w(GARDEN_WALK);
  w.obstacles = nullptr;
  w.set_pose({0.0f, 60.0f}, 0.0f, -20.0f);
  const double dt = 1.0 / 120.0;
  for (int i = 0; i < int(7.0 / dt); ++i) w.step(dt, {.stick = {0.0f, -1.0f}});
  EXPECT_EQ(w.footsteps, int(7.0 / (2 * PI / 9.0)));  // one every 2π/9 s
  float h = w.cam_height();
  EXPECT_LE(std::fabs(h - 1.15f), 0.012f + 1e-6f);
  for (int i = 0; i < 30; ++i) w.step(dt, {});
  EXPECT_EQ(w.cam_height(), h);  // standing still freezes the _bob
}

TEST(WalkerArrival, PosesByWhereThePlayerCameFrom) {
  eng::Node root;
  Walker g(GARDEN_WALK);
  g._build_player(&root);
  EXPECT_EQ(g.pos, glm::vec2(0.0f, 5.0f));
  EXPECT_TRUE(g.arrive("door"));
  EXPECT_NEAR(g.pos.x, -1.0f, EPS);
  EXPECT_NEAR(g.pos.y, -5.95f, EPS);
  EXPECT_FLOAT_EQ(g.yaw, PI);
  EXPECT_FLOAT_EQ(g._pitch, -14.0f);
  EXPECT_FLOAT_EQ(g.cam_pitch, -20.0f);  // eases there
  EXPECT_NEAR(g.player()->position().z, -5.95f, EPS);
  EXPECT_EQ(g.step(0.1, {.stick = {0.0f, -1.0f}}).exit, WalkExit::None);  // outside the strip

  Walker r(ROOM_WALK);
  r._build_player(&root, "desk");
  EXPECT_EQ(r.pos, glm::vec2(0.9f, -2.75f));
  EXPECT_FLOAT_EQ(r._pitch, -18.0f);
  Walker r2(ROOM_WALK);
  r2._build_player(&root, "");
  EXPECT_EQ(r2.pos, glm::vec2(0.0f, -0.75f));
  EXPECT_FLOAT_EQ(r2.cam_pitch, -12.0f);
}

}  // namespace
}  // namespace glim
