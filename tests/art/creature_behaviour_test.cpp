// How creatures move, with seeded generators and fixed frame times: wandering inside the area,
// food, fleeing, the catch and the escape, obstacles, long bodies that are wedged, separation of
// a crowd, and the per-frame animation.
#include <gtest/gtest.h>

#include <cmath>

#include "creature_fixture.h"
#include "mesh_check.h"
#include "state/bug_db.h"

using glim::BodyCircle;
using glim::Bug3D;
using glim::BugDB;
using glim::ObstacleCircle;
using glim::Stage;
using State = Bug3D::State;

namespace {

// Steps a scene tree by hand at a fixed 60 frames a second and watches what Bug3D nodes do. A test
// describes a creature in a Placing, add puts it under the tree's root, and run steps the tree and
// calls a check after each frame. Seeds are fixed, so a walk repeats exactly. Many tests write
// fields such as _pause or target first, to force a situation instead of waiting for it. The
// separation tests call Bug3D::separate themselves, after the step or without one.
constexpr double FRAME = 1.0 / 60.0;

// The area is size wide around center, so the defaults reach 1 to each side of the origin. The
// position in at is a node position, not an offset from center. Two creatures made from one
// Placing share the seed, and so the same random sequence.
struct Placing {
  std::string type = "ant";
  Stage stage = Stage::adult;
  glm::vec3 center{0.0f};
  glm::vec2 size{2.0f, 2.0f};
  glm::vec3 at{0.0f};
  uint64_t seed = 1;
  float yaw = 0.0f;
  glim::ObstacleList obstacles;
};

// The tree's root takes ownership and the caller gets a borrowed pointer. It dangles once the node
// is freed, so tests that free a creature keep an eng::Weak beside it or do not touch the pointer
// again.
Bug3D* add(glt::Creatures& c, const Placing& s) {
  auto b = std::make_unique<Bug3D>();
  b->type = s.type;
  b->stage = s.stage;
  b->rng.seed(s.seed);
  b->area_radius = 0.0f;
  b->area_size = s.size;
  b->area_center = s.center;
  b->obstacles = s.obstacles;
  b->set_position(s.at);
  b->set_rotation({0.0f, s.yaw, 0.0f});
  return c.tree.root()->add_child(std::move(b));
}

// The check sees the state after the step, never before the first one. The default is an empty
// std::function, which would throw if called, hence the test. 600 frames are 10 simulated seconds.
void run(glt::Creatures& c, int frames, const std::function<void()>& each = {}) {
  for (int i = 0; i < frames; ++i) {
    c.tree.step(FRAME);
    if (each) each();
  }
}

glim::ObstacleList obstacle_list(std::vector<ObstacleCircle> v) {
  return std::make_shared<const std::vector<ObstacleCircle>>(std::move(v));
}

// Works in the ground plane, where the circle's second coordinate is world z, and looks at each
// body circle, not just the node's position.
bool inside(const Bug3D& b, float tol = 1e-5f) {
  const glm::vec2 half = b.area_size * 0.5f;
  for (const BodyCircle& c : b.body_circles()) {
    const glm::vec2 d = c.c - glm::vec2(b.area_center.x, b.area_center.z);
    // Adult snakes and lizards must fit with their whole circles, the rest only with the centres.
    // In a 2 x 2 area around the origin a snake circle of radius 0.03 may have its centre at 0.97,
    // an ant's at 1.0.
    const float r =
        b.stage == Stage::adult && (b.type == "snake" || b.type == "lizard") ? c.r : 0.0f;
    if (std::abs(d.x) + r > half.x + tol || std::abs(d.y) + r > half.y + tol) return false;
  }
  return true;
}

TEST(Bug3DMotion, WanderersStayInsideTheirRectangle) {
  glt::Creatures c;
  const char* types[] = {"ant", "bee", "snake", "lizard", "snail", "butterfly"};
  std::vector<Bug3D*> bugs;
  for (const char* t : types) {
    Placing s;
    s.type = t;
    s.center = {1.0f, 0.05f, -1.0f};
    s.size = {1.2f, 0.9f};
    s.at = s.center;
    s.seed = 7;
    bugs.push_back(add(c, s));
  }
  std::vector<glm::vec3> start;
  for (Bug3D* b : bugs) start.push_back(b->position());
  bool all_inside = true;
  // One flag gathers 60,000 checks (six creatures, 10,000 frames), so a failure gives one message
  // instead of thousands. The area lies off the origin, so bounds that ignored its centre would
  // show up here.
  run(c, 10000, [&] {
    for (Bug3D* b : bugs) all_inside = all_inside && inside(*b) && std::isfinite(b->position().x);
  });
  EXPECT_TRUE(all_inside);
  for (size_t i = 0; i < bugs.size(); ++i) {
    SCOPED_TRACE(types[i]);
    EXPECT_GT(glm::length(bugs[i]->position() - start[i]), 0.01f);  // they did wander
    // This holds for the bee and the butterfly too: flying height is on _model, while the node
    // stays at ground level.
    EXPECT_FLOAT_EQ(bugs[i]->position().y, 0.05f);
  }
}

// Equality is exact, with no tolerance. Both creatures live in one tree and are stepped in turn,
// so each must draw only from its own generator. They also start on the same spot, so a step that
// pushed neighbours apart would break this.
TEST(Bug3DMotion, ASeededCreatureMovesTheSameWayEveryRun) {
  glt::Creatures c;
  Placing s;
  s.type = "grasshopper";
  s.seed = 42;
  Bug3D* a = add(c, s);
  Bug3D* b = add(c, s);
  run(c, 600);
  EXPECT_EQ(a->position(), b->position());
  EXPECT_EQ(a->rotation(), b->rotation());
  EXPECT_EQ(a->target, b->target);
}

TEST(Bug3DMotion, ArrivingPausesForTheSpeciesTime) {
  struct Row {
    const char* type;
    float lo, hi;
  };
  for (const Row& r : {Row{"ant", 0.1f, 0.8f}, Row{"ladybug", 0.6f, 3.0f}}) {
    SCOPED_TRACE(r.type);
    glt::Creatures c;
    Placing s;
    s.type = r.type;
    Bug3D* b = add(c, s);
    for (int i = 0; i < 20; ++i) {
      b->target = b->position() + glm::vec3(0.001f, 0.0f, 0.0f);  // within the arrival distance
      // A pause still running would keep the creature from arriving, so it is cleared before each
      // step. Each arrival draws a new pause, and twenty of them sample the range, which includes
      // its lower end but not its upper.
      b->_pause = 0.0f;
      c.tree.step(FRAME);
      EXPECT_GE(b->_pause, r.lo);
      EXPECT_LT(b->_pause, r.hi);
    }
  }
}

TEST(Bug3DMotion, WalkingToFoodArrivesAndStays) {
  glt::Creatures c;
  Placing s;
  s.type = "snail";
  s.at = {-0.5f, 0.0f, 0.4f};
  Bug3D* b = add(c, s);
  auto* meal = c.tree.root()->make_child<eng::Node3D>("leaf");
  meal->set_position({0.3f, 0.0f, -0.2f});
  b->food = meal;
  int frames = 0;
  // The cap is 36,000 frames, ten simulated minutes, so a snail that never arrives fails the test
  // instead of hanging it.
  while (!b->reached_food() && frames < 60 * 600) {
    c.tree.step(FRAME);
    ++frames;
  }
  ASSERT_TRUE(b->reached_food());
  run(c, 600);  // the last centimetres
  const glm::vec3 there = b->position();
  run(c, 600);
  EXPECT_TRUE(b->reached_food());
  EXPECT_LT(glm::length(b->position() - there), 1e-6f);
  // The food is eaten: the creature wanders on.
  meal->queue_free();
  // The queued node goes away during this step, and by its end the creature must no longer count
  // as being at its food.
  c.tree.step(FRAME);
  EXPECT_FALSE(b->reached_food());
  run(c, 600);
  EXPECT_GT(glm::length(b->position() - there), 0.001f);
}

TEST(Bug3DMotion, AFlyerWalkingToFoodNeverDipsBelowTheGround) {
  glt::Creatures c;
  Placing s;
  s.type = "dragonfly";
  Bug3D* b = add(c, s);
  // With a band only 1 cm high and its floor at zero, any bobbing about the flying height could
  // easily carry the model under the ground.
  b->fly_min = 0.0f;
  b->fly_max = 0.01f;
  auto* meal = c.tree.root()->make_child<eng::Node3D>("dish");
  meal->set_position({0.6f, 0.0f, 0.5f});
  b->food = meal;
  float lowest = 1.0f;
  run(c, 1200, [&] { lowest = std::min(lowest, b->_model->position().y); });
  EXPECT_GE(lowest, 0.0f);
  // After 20 seconds the dragonfly may still count as flying, but then its model must be within 4
  // cm of the ground. One that has landed passes on the first half alone.
  EXPECT_FALSE(b->flying() && b->_model->position().y > 0.04f);
}

TEST(Bug3DMotion, FleeingRunsAwayFromThePlayer) {
  glt::Creatures c;
  auto* walker = c.tree.root()->make_child<eng::Node3D>("player");
  const float f = float(BugDB::info("grasshopper").flee);
  Placing s;
  s.type = "grasshopper";
  // The yard is far larger than the flight, so no wall can turn the creature before it has got
  // away.
  s.size = {40.0f, 40.0f};
  Bug3D* b = add(c, s);
  b->player = walker;
  walker->set_position({0.3f, 0.0f, 0.0f});
  // A walker in WANDER never flees by itself.
  const glm::vec3 target = b->target;
  c.tree.step(FRAME);
  EXPECT_EQ(b->state, State::WANDER);
  EXPECT_EQ(b->target, target);
  // Makes sure the creature starts inside the distance at which fleeing ends, 1.8 times the
  // species' flee value. Otherwise the loop below could stop at once and prove little.
  EXPECT_LT(0.3f, 1.8f * f);
  b->_pause = 5.0f;
  b->flee();
  EXPECT_EQ(b->_pause, 0.0f);
  float last = glm::length(b->position() - walker->position());
  int frames = 0;
  while (b->state == State::FLEE && frames < 6000) {
    c.tree.step(FRAME);
    ++frames;
    const float d = glm::length(b->position() - walker->position());
    // The distance must grow on each frame that is still spent fleeing. The frame that ends the
    // flight is left out here and judged by the limits after the loop.
    if (b->state == State::FLEE) EXPECT_GT(d, last);
    last = d;
  }
  EXPECT_EQ(b->state, State::WANDER);
  EXPECT_GT(last, 1.8f * f);
  // Fleeing has to stop soon after the limit is crossed, so the overshoot stays under 10 cm.
  EXPECT_LT(last, 1.8f * f + 0.1f);
}

TEST(Bug3DMotion, AFlyerDartsFromACloseWalkerWithoutChangingState) {
  struct Row {
    float share;  // of the flee distance
    bool darts;
  };
  for (const Row& r : {Row{0.4f, true}, Row{0.6f, false}}) {
    SCOPED_TRACE(r.share);
    glt::Creatures c;
    Placing s;
    s.type = "bee";
    s.size = {40.0f, 40.0f};
    Bug3D* b = add(c, s);
    auto* walker = c.tree.root()->make_child<eng::Node3D>("player");
    // The bee sits at the origin with the walker on its +x side. At 0.4 of the flee distance it
    // picks a target 2 m straight away, at x = -2; at 0.6 the old target stays. The wide area
    // keeps that target from being cut short.
    walker->set_position({r.share * float(BugDB::info("bee").flee), 0.0f, 0.0f});
    b->player = walker;
    const glm::vec3 target = b->target;
    c.tree.step(FRAME);
    EXPECT_EQ(b->state, State::WANDER);
    if (r.darts) {
      EXPECT_NEAR(b->target.x, -2.0f, 1e-4f);
      EXPECT_NEAR(b->target.z, 0.0f, 1e-4f);
    } else {
      EXPECT_EQ(b->target, target);
    }
  }
}

TEST(Bug3DMotion, FreezingStopsAndTremblesAndTheTongueStillFlicks) {
  glt::Creatures c;
  Placing s;
  s.type = "snake";
  Bug3D* b = add(c, s);
  b->freeze();
  const glm::vec3 at = b->position();
  // Both flags must end up true: a tongue that stayed out, or one that never showed, would fail.
  // Its length is read from the z scale, which should reach 1 at full stretch.
  bool shown = false, hidden = false;
  float longest = 0.0f;
  run(c, 600, [&] {
    (b->_tongue->visible() ? shown : hidden) = true;
    longest = std::max(longest, b->_tongue->scale().z);
  });
  EXPECT_EQ(b->position(), at);
  EXPECT_TRUE(shown && hidden);
  EXPECT_NEAR(longest, 1.0f, 0.01f);
  // A frozen beetle trembles in place.
  Placing l;
  l.type = "ladybug";
  Bug3D* lady = add(c, l);
  lady->freeze();
  float roll = 0.0f;
  // The trembling is a roll of _model, so the node itself does not move. The peak over one second
  // must lie above 0.05 and may not pass 0.08.
  run(c, 60, [&] { roll = std::max(roll, std::abs(lady->_model->rotation().z)); });
  EXPECT_GT(roll, 0.05f);
  EXPECT_LE(roll, 0.08f);
}

TEST(Bug3DMotion, CatchAndEscapeEndWithTheNodeGone) {
  struct Row {
    const char* type;
    bool catch_it;
    bool from_itself;  // the escape starts at the creature's own spot
    glm::vec3 end;     // where it ends up relative to its start (away is +x)
  };
  const Row rows[] = {
      {"ant", true, false, {}},
      {"ant", false, false, {0.45f, 0.0f, 0.0f}},
      {"bee", false, false, {1.4f, 1.1f, 0.0f}},
      {"ladybug", false, true, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.type) + (r.catch_it ? " caught" : " escapes"));
    glt::Creatures c;
    Placing s;
    s.type = r.type;
    s.at = {0.2f, 0.0f, 0.1f};
    Bug3D* b = add(c, s);
    // The raw pointer is useless once the creature frees itself, so the weak handle is what tells
    // whether it still exists.
    eng::Weak<Bug3D> handle(b);
    const glm::vec3 start = b->global_position();
    const glm::vec3 dest{0.5f, 0.4f, -0.3f};
    if (r.catch_it)
      b->catch_into(dest);
    else
      b->escape(r.from_itself ? start : start - glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(b->state, State::CAUGHT);
    if (!r.catch_it) EXPECT_FALSE(b->_shadow->visible());
    // Just before the animation ends (0.3 s caught, 0.5 s flying off, 0.38 s dashing off).
    const double length = r.catch_it ? 0.3 : BugDB::flyer(r.type) ? 0.5 : 0.38;
    // One long step stops 2 ms short of the end, and the next 10 ms pass it. For a catch that is
    // 0.298 s and then 0.308 s against a length of 0.3 s.
    c.tree.step(length - 0.002);
    ASSERT_TRUE(handle);
    // Copied now, because the node is gone after the next step.
    const glm::vec3 last = b->global_position(), last_scale = b->scale();
    c.tree.step(0.01);
    EXPECT_FALSE(handle);  // freed itself
    if (r.catch_it) {
      EXPECT_LT(glm::length(last - dest), 0.01f);
      EXPECT_NEAR(last_scale.x, 0.2f, 0.01f);
    } else if (r.from_itself) {
      // An escape from its own spot gives no direction to run in, so only the distance and the
      // unchanged height are checked.
      EXPECT_NEAR(glm::length(last - start), 0.45f, 1e-4f);
      EXPECT_EQ(last.y, start.y);
    } else if (BugDB::flyer(r.type)) {
      EXPECT_LT(glm::length(last - (start + r.end)), 0.02f);
      EXPECT_NEAR(last_scale.x, 0.3f, 0.01f);
    } else {
      EXPECT_LT(glm::length(last - (start + r.end)), 1e-4f);
      // A creature dashing off is squashed in height only, while a flyer shrinks in x as well.
      EXPECT_NEAR(last_scale.y, 0.05f, 0.02f);
      EXPECT_EQ(last_scale.x, 1.0f);
    }
  }
}

TEST(Bug3DObstacles, CreaturesArePushedOutOfObstacleCircles) {
  struct Row {
    const char* case_name;
    glm::vec2 at;
    ObstacleCircle o;
  };
  // In the dead centre row the offset is zero, so there is no natural way to push. In the wall row
  // the stone sits on the edge at x = 1, and the creature must clear it without leaving the area.
  // Decor that can be passed still holds back a short body.
  const Row rows[] = {
      {"near the rim", {0.08f, 0.0f}, {{0.0f, 0.0f}, 0.1f, true}},
      {"passable decor", {0.0f, 0.05f}, {{0.0f, 0.0f}, 0.1f, false}},
      {"dead centre", {0.3f, 0.3f}, {{0.3f, 0.3f}, 0.2f, true}},
      {"against the wall", {0.95f, 0.0f}, {{1.0f, 0.0f}, 0.15f, true}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.case_name);
    glt::Creatures c;
    Placing s;
    s.type = "ladybug";
    s.at = {r.at.x, 0.0f, r.at.y};
    s.obstacles = obstacle_list({r.o});
    Bug3D* b = add(c, s);
    // Called directly, with no tree step, so nothing but the avoidance moves the creature, and a
    // single call has to be enough.
    b->_avoid_obstacles();
    const glm::vec2 p(b->position().x, b->position().z);
    EXPECT_GE(glm::length(p - r.o.c), r.o.r + b->radius() - 0.001f);
    EXPECT_TRUE(inside(*b));
  }
}

TEST(Bug3DObstacles, PassableDecorHoldsBackOnlyTheMiddleOfALongBody) {
  struct Row {
    glm::vec2 at;  // obstacle centre
    bool pushed;
  };
  // The snake lies along z at the origin: head circle at z = -0.36, middle at 0, tail at 0.36.
  for (const Row& r :
       {Row{{0.0f, 0.02f}, true}, Row{{0.0f, -0.36f}, false}, Row{{0.0f, 0.36f}, false}}) {
    SCOPED_TRACE(r.at.y);
    glt::Creatures c;
    Placing s;
    s.type = "snake";
    s.obstacles = obstacle_list({{r.at, 0.05f, false}});
    Bug3D* b = add(c, s);
    b->_avoid_obstacles();
    EXPECT_EQ(glm::length(b->position()) > 0.01f, r.pushed);
    // Index 2 is the middle circle of the body. It must clear the decor by both radii, 0.05 + 0.03
    // = 0.08.
    if (r.pushed) EXPECT_GE(glm::length(b->body_circles()[2].c - r.at), 0.05f + 0.03f - 1e-5f);
  }
}

TEST(Bug3DObstacles, AWedgedSnakeFreesItself) {
  glt::Creatures c;
  // The left half of the area is packed with solid stones; the right half is clear.
  std::vector<ObstacleCircle> stones;
  // Stones of radius 0.08 stand 0.12 apart, so neighbours overlap and leave the body no gap to lie
  // in. The last column is at x = -0.11 and reaches to -0.03, which keeps the right half clear.
  for (float x = -0.95f; x < -0.05f; x += 0.12f)
    for (float z = -0.95f; z <= 0.95f; z += 0.12f) stones.push_back({{x, z}, 0.08f, true});
  Placing s;
  s.type = "snake";
  s.at = {-0.5f, 0.0f, 0.0f};
  s.obstacles = obstacle_list(stones);
  Bug3D* b = add(c, s);
  auto overlaps = [&] {
    for (const BodyCircle& bc : b->body_circles())
      for (const ObstacleCircle& o : stones)
        if (glm::length(bc.c - o.c) < o.r + bc.r - 1e-4f) return true;
    return false;
  };
  // Without an overlap at the start the loop would not run and the test would pass for nothing.
  ASSERT_TRUE(overlaps());
  b->_pause = 1e6f;  // lies still: only the avoidance acts
  int frames = 0;
  while (overlaps() && frames < 600) {
    c.tree.step(FRAME);
    ++frames;
  }
  EXPECT_FALSE(overlaps());
  EXPECT_EQ(b->_wedged, 0);
  EXPECT_TRUE(inside(*b));
}

// Every pair of body circles of the creatures, by how much they overlap (positive: overlapping).
float worst_overlap(const std::vector<Bug3D*>& bugs) {
  // Overlap is the sum of the radii less the distance between centres: 0.02 and 0.03 at 0.04 apart
  // give 0.01. With fewer than two creatures the answer stays at -1.
  float worst = -1.0f;
  for (size_t i = 0; i < bugs.size(); ++i)
    for (size_t j = i + 1; j < bugs.size(); ++j)
      for (const BodyCircle& a : bugs[i]->body_circles())
        for (const BodyCircle& b : bugs[j]->body_circles())
          worst = std::max(worst, a.r + b.r - glm::length(a.c - b.c));
  return worst;
}

// Fifty creatures of five kinds dropped on one point of a 2 x 2 m yard, garden-sized, with the
// garden's one separation call per frame.
struct Crowd {
  // Declared first and so destroyed last: the handles and borrowed pointers go before the tree
  // that owns the creatures.
  glt::Creatures c;
  std::vector<Bug3D*> bugs;
  std::vector<eng::Weak<Bug3D>> handles;
  explicit Crowd(bool hold_still) {
    const char* types[] = {"ladybug", "ant", "woodlouse", "stag_beetle", "snail"};
    for (int i = 0; i < 50; ++i) {
      Placing s;
      s.type = types[i % 5];
      // Seeds run from 100 to 149, so creatures of one kind do not walk in step.
      s.seed = uint64_t(100 + i);
      Bug3D* b = add(c, s);
      b->set_scale(float(BugDB::garden_scale(s.type)));
      if (hold_still) b->_pause = 1e6f;
      bugs.push_back(b);
      handles.emplace_back(b);
    }
  }
};

TEST(Bug3DSeparation, FiftyCreaturesDroppedOnOnePointEndApart) {
  {
    Crowd still(true);
    run(still.c, 600, [&] { Bug3D::separate(still.handles); });
    EXPECT_LE(worst_overlap(still.bugs), 1e-5f);
    for (Bug3D* b : still.bugs) EXPECT_TRUE(inside(*b));
  }
  // Wandering on, they keep walking into each other between calls; each call undoes what a
  // frame of walking did, within the yard's overlap tolerance.
  Crowd busy(false);
  float worst = 0.0f;
  run(busy.c, 600, [&] {
    Bug3D::separate(busy.handles);
    // The first 300 frames are left for the pile to dissolve. After that the overlap is measured
    // right after each separation call.
    if (busy.c.tree.frame() > 300) worst = std::max(worst, worst_overlap(busy.bugs));
  });
  EXPECT_LE(worst, glim::Footprint::OVERLAP_TOL);
  for (Bug3D* b : busy.bugs) EXPECT_TRUE(inside(*b));
}

TEST(Bug3DSeparation, PushesShareOrFallOnTheFreeOne) {
  struct Row {
    const char* case_name;
    bool frozen_a;
    float moved_a, moved_b;  // how far each one moves for an overlap of 0.01
  };
  const Row rows[] = {
      {"two free", false, 0.005f, 0.005f},
      {"one frozen", true, 0.0f, 0.01f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.case_name);
    glt::Creatures c;
    Placing s;
    s.type = "ant";
    Bug3D* a = add(c, s);
    Bug3D* b = add(c, s);
    if (r.frozen_a) a->freeze();
    // Placed this far apart on x, the two overlap by exactly 0.01. Free ants give way by 0.005
    // each; when a is frozen, b takes the whole 0.01.
    const float gap = a->radius() + b->radius() - 0.01f;
    a->set_position({0.0f, 0.0f, 0.0f});
    b->set_position({gap, 0.0f, 0.0f});
    Bug3D::separate(std::vector<eng::Weak<Bug3D>>{a, b});
    EXPECT_NEAR(-a->position().x, r.moved_a, 1e-5f);
    EXPECT_NEAR(b->position().x - gap, r.moved_b, 1e-5f);
  }
  glt::Creatures c;
  Placing s;
  s.type = "snake";
  s.stage = Stage::egg;
  Bug3D* e1 = add(c, s);
  Bug3D* e2 = add(c, s);
  e2->set_position({0.01f, 0.0f, 0.0f});
  // Eggs do not give way, so two that lie 1 cm apart stay where they are, even though they
  // overlap.
  Bug3D::separate(std::vector<eng::Weak<Bug3D>>{e1, e2});
  EXPECT_EQ(e1->position(), glm::vec3(0.0f));
  EXPECT_EQ(e2->position(), glm::vec3(0.01f, 0.0f, 0.0f));
}

TEST(Bug3DSeparation, SkipsFlyersAboveGoneNodesAndPartsCoincidentOnes) {
  glt::Creatures c;
  Placing s;
  s.type = "ant";
  Bug3D* walker = add(c, s);
  s.type = "bee";
  Bug3D* flyer = add(c, s);
  // Only the model is lifted. Both nodes still share one ground position, so separate has to look
  // at the model's height to leave the pair alone.
  flyer->_model->set_position({0.0f, 0.3f, 0.0f});
  std::vector<eng::Weak<Bug3D>> pair{walker, flyer};
  Bug3D::separate(pair);
  EXPECT_EQ(walker->position(), glm::vec3(0.0f));
  EXPECT_EQ(flyer->position(), glm::vec3(0.0f));
  // The flyer is freed: the list still works and the walker stays.
  flyer->queue_free();
  c.tree.step(FRAME);
  // The step that freed the flyer may also have moved the walker, so it is put back before the
  // list with the dead handle is used.
  walker->set_position(glm::vec3(0.0f));
  Bug3D::separate(pair);
  EXPECT_TRUE(std::isfinite(walker->position().x));
  // Two on one point part along a fixed direction, the same every time.
  s.type = "ant";
  Bug3D* a = add(c, s);
  Bug3D* b = add(c, s);
  a->set_position(glm::vec3(0.0f));
  b->set_position(glm::vec3(0.0f));
  Bug3D::separate(std::vector<eng::Weak<Bug3D>>{a, b});
  const glm::vec3 da = a->position(), db = b->position();
  EXPECT_GT(glm::length(db - da), 0.0f);
  // One call parts the pair until they just touch, and the next check shows that each took half of
  // the way.
  EXPECT_NEAR(glm::length(db - da), a->radius() + b->radius(), 1e-5f);
  EXPECT_NEAR(db.x, -da.x, 1e-6f);
}

TEST(Bug3DAnimation, HoverShadowWingsAndBodyWave) {
  glt::Creatures c;
  Placing s;
  s.type = "butterfly";
  Bug3D* fly = add(c, s);
  fly->speed = 0.0f;  // hovers on the spot, never arriving anywhere to rest
  fly->fly_min = 1.2f;
  fly->fly_max = 1.6f;
  run(c, 600);
  // High up the shadow stays at 0.4 of its size, on the ground under the node.
  EXPECT_GT(fly->_model->position().y, 1.0f);
  EXPECT_FLOAT_EQ(fly->_shadow->scale().x, 0.4f * fly->_shadow_side);
  EXPECT_FLOAT_EQ(fly->_shadow->position().y, 0.002f);
  // Resting, it sits at 0.4 of the band's floor with its wings raised.
  fly->_pause = 100.0f;
  run(c, 300);
  // The rest height is 0.4 x 1.2 = 0.48. The pause of 100 seconds far outlasts the 5 seconds run
  // here, so the butterfly cannot take off again. The two wings turn opposite ways, hence the
  // opposite signs below.
  EXPECT_NEAR(fly->_model->position().y, 0.4f * 1.2f, 1e-3f);
  EXPECT_GT(fly->_wings[1]->rotation().z, 1.0f);
  EXPECT_LT(fly->_wings[0]->rotation().z, -1.0f);
  // A walking lizard bends through its per-creature wave values; standing, the wave fades out.
  s.type = "lizard";
  Bug3D* liz = add(c, s);
  // A far corner keeps the lizard walking for the whole second, long enough for its wave value to
  // reach 1.
  liz->target = {0.9f, 0.0f, 0.9f};
  run(c, 60);
  EXPECT_FLOAT_EQ(std::get<float>(*liz->_baked_mi->instance_param("move")), 1.0f);
  liz->_pause = 100.0f;
  run(c, 60);
  EXPECT_FLOAT_EQ(std::get<float>(*liz->_baked_mi->instance_param("move")), 0.0f);
  // A pupa twitches only now and then, by a little; eggs lie still.
  s.type = "bee";
  s.stage = Stage::pupa;
  Bug3D* pupa = add(c, s);
  s.stage = Stage::egg;
  Bug3D* egg = add(c, s);
  float twitch = 0.0f, egg_move = 0.0f;
  // Eight seconds leave time for at least one twitch. For the egg, shift and roll are added up, so
  // either one would spoil the exact zero.
  run(c, 60 * 8, [&] {
    twitch = std::max(twitch, std::abs(pupa->_model->rotation().z));
    egg_move =
        std::max(egg_move, glm::length(egg->position()) + std::abs(egg->_model->rotation().z));
  });
  EXPECT_GT(twitch, 0.0f);
  // The product comes to 0.0588, and 0.0001 is allowed on top.
  EXPECT_LE(twitch, 0.06f * 14.0f * 0.07f + 1e-4f);
  EXPECT_EQ(egg_move, 0.0f);
}

TEST(Bug3DAnimation, NothingHappensWithTheUpdateSwitchedOff) {
  glt::Creatures c;
  Placing s;
  s.type = "bee";
  Bug3D* b = add(c, s);
  b->set_process(false);
  const glm::vec3 at = b->position();
  const glm::vec3 wing = b->_wings[0]->rotation();
  run(c, 120);
  EXPECT_EQ(b->position(), at);
  EXPECT_EQ(b->_wings[0]->rotation(), wing);
  // A bee that is not updated never takes off, so its model is still at the node's origin after
  // two seconds.
  EXPECT_EQ(b->_model->position(), glm::vec3(0.0f));
}

}  // namespace
