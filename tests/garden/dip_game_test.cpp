// The pond-dipping game's rules stepped by hand: holding the net on the shadow, the slow drain
// when the ring slips off, scaring the shadow with a quick sweep, the time limit and giving up.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/scene/scene_tree.h"
#include "garden/garden_methods_dip.h"

namespace glim {
namespace {

class DipGameTest : public ::testing::Test {
 protected:
  DipGame& open(const std::string& type) {
    auto d = std::make_unique<DipGame>(5);
    d->target_type = type;
    d->fast = type == "snail" || type.empty() ? 1.0f : 1.35f;
    game = d.get();
    tree.root()->add_child(std::move(d));
    game->set_size({1280.0f, 720.0f});
    game->finished.connect(nullptr, [this](bool ok) { results.push_back(ok); });
    game->step(0.0);
    return *game;
  }
  // The finger resting on the shadow (or `off` px beside it) for s seconds of 60 Hz frames.
  void hold(double s, float off = 0.0f) {
    for (int i = 0; i < int(s * 60.0 + 0.5); ++i) {
      game->feel(eng::UiTouch::drag(0, game->_c + game->_pos + glm::vec2(off, 0.0f), {}));
      game->_prev = game->_ring;  // a finger following it calmly
      game->step(1.0 / 60.0);
    }
  }
  void press_on_shadow() { game->feel(eng::UiTouch::press(0, game->_c + game->_pos)); }

  eng::SceneTree tree;
  DipGame* game = nullptr;
  std::vector<bool> results;
};

TEST_F(DipGameTest, OneSecondOnTheShadowWinsAndOnlyTheFirstFinishCounts) {
  open("diving_beetle");
  press_on_shadow();
  hold(0.95);
  EXPECT_TRUE(results.empty());
  hold(0.1);
  ASSERT_EQ(results, std::vector<bool>{true});
  game->finish(false);
  hold(0.5);
  EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(DipGameTest, SlippingOffDrainsTheHoldSlowlyInsteadOfResettingIt) {
  open("snail");
  press_on_shadow();
  hold(0.8);
  hold(0.5, 120.0f);  // off the shadow: 0.6 s of hold lost per second
  EXPECT_NEAR(game->_hold, 0.5, 0.02);
  hold(0.45);
  EXPECT_TRUE(results.empty());
  hold(0.1);
  EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(DipGameTest, NoHoldWithoutAFingerDownAndTimeRunsOutAfterFifteenSeconds) {
  open("dragonfly");
  for (int i = 0; i < 60 * 14; ++i) game->step(1.0 / 60.0);
  EXPECT_TRUE(results.empty());
  EXPECT_DOUBLE_EQ(game->_hold, 0.0);
  for (int i = 0; i < 61; ++i) game->step(1.0 / 60.0);
  EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(DipGameTest, AQuickSweepNearTheShadowMakesItDartOnceAtATime) {
  struct Case {
    std::string type;
    float speed;  // px/s of the sweep
    float gap;    // px from the shadow before the sweep toward it
    bool scared;
  };
  const Case cases[] = {{"diving_beetle", 1500.0f, 100.0f, true},
                        {"diving_beetle", 900.0f, 100.0f, false},
                        {"diving_beetle", 1500.0f, 190.0f, false},
                        {"", 1500.0f, 100.0f, false}};  // nothing lives there: nothing to scare
  for (const Case& c : cases) {
    results.clear();
    open(c.type);
    game->_pos = {0.0f, 0.0f};
    game->_goal = game->_pos;
    const glm::vec2 at = game->_c + game->_pos + glm::vec2(-c.gap, 0.0f);
    game->feel(eng::UiTouch::press(0, at));
    game->feel(eng::UiTouch::drag(0, at + glm::vec2(c.speed / 60.0f, 0.0f), {}));
    game->step(1.0 / 60.0);
    EXPECT_EQ(game->_dart > 0.0, c.scared) << c.type << " " << c.speed << " " << c.gap;
    if (!c.scared) continue;
    // The goal lies away from the finger, at most 180 px from the middle.
    EXPECT_GT(game->_goal.x, 100.0f);
    EXPECT_LE(glm::length(game->_goal), 180.0f + 1e-3f);
    // A second sweep while darting changes nothing; after 0.6 s one scares again.
    const glm::vec2 goal = game->_goal;
    game->feel(eng::UiTouch::drag(0, game->_c + game->_pos + glm::vec2(-60.0f, 0.0f), {}));
    game->step(1.0 / 60.0);
    EXPECT_EQ(game->_goal, goal);
    for (int i = 0; i < 40; ++i) game->step(1.0 / 60.0);
    EXPECT_LE(game->_dart, 0.0);
    const glm::vec2 f = game->_c + game->_pos + glm::vec2(-80.0f, 0.0f);
    game->feel(eng::UiTouch::drag(0, f, {}));
    game->_prev = f - glm::vec2(30.0f, 0.0f);
    game->step(1.0 / 60.0);
    EXPECT_GT(game->_dart, 0.5);
  }
}

TEST_F(DipGameTest, ARareShadowCruisesAndDartsAThirdFasterThanASnail) {
  for (const auto& [type, speed] :
       {std::pair<const char*, float>{"snail", 55.0f}, {"diving_beetle", 74.25f}}) {
    open(type);
    game->_pos = {0.0f, 0.0f};
    game->_goal = {150.0f, 0.0f};
    for (int i = 0; i < 120; ++i) {
      game->_goal = game->_pos + glm::vec2(150.0f, 0.0f);  // never reached
      game->step(1.0 / 60.0);
      if (glm::length(game->_pos) > 150.0f) game->_pos = {0.0f, 0.0f};
    }
    EXPECT_NEAR(glm::length(game->_vel), speed, 0.5f) << type;
  }
}

TEST_F(DipGameTest, GivingUpEndsTheGameAtOnce) {
  open("snail");
  press_on_shadow();
  hold(0.5);
  game->finish(false);
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_TRUE(game->_done);
}

}  // namespace
}  // namespace glim
