// Hidden rare creatures: which species hide and what trail they leave, the reveal distance
// with its toast, and that no trail sign outlives its hidden creature.
#include "garden/garden_rares.h"

#include <gtest/gtest.h>

#include <cmath>

#include "art/creature.h"
#include "garden/garden_open_fixture.h"
#include "garden/shot_args_host.h"
#include "services/shot.h"
#include "state/bug_db.h"
#include "state/weather.h"

namespace glim {
namespace {

using garden_test::ArgsHost;
using garden_test::GardenOpen;

TEST(GardenRaresRules, RareAndLegendarySpeciesHideBehindPrintsOrLeaves) {
  struct Case {
    const char* type;
    bool hides;
    const char* kind;
  };
  // The four common species never hide, yet sign_kind still answers "leaf" for them: it names a
  // kind for any species here and says nothing about whether a trail exists. That is hides'
  // answer.
  const Case cases[] = {
      {"ladybug", false, "leaf"}, {"ant", false, "leaf"},          {"bee", false, "leaf"},
      {"snail", false, "leaf"},   {"butterfly", true, "leaf"},     {"dragonfly", true, "leaf"},
      {"firefly", true, "leaf"},  {"diving_beetle", true, "leaf"}, {"lizard", true, "print"},
      {"snake", true, "print"},   {"stag_beetle", true, "print"},  {"mantis", true, "print"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GardenRares::hides(c.type), c.hides) << c.type;
    EXPECT_EQ(GardenRares::sign_kind(c.type), c.kind) << c.type;
  }
}

class GardenRaresTest : public GardenOpen {};

TEST_F(GardenRaresTest, AHiddenCreatureIsInvisibleStillAndLedToByThreeSigns) {
  open();
  clear_yard();
  // Ten metres from the creature, well outside the 2.6 m at which walking up reveals it, so the
  // frames stepped below cannot end the hiding.
  stand({0.0f, 8.0f});
  Bug3D* b = creature("stag_beetle", {0.0f, 0.045f, -2.0f});
  ASSERT_TRUE(GardenRares::is_hidden(*b));
  EXPECT_FALSE(b->visible());
  EXPECT_GE(b->_pause, 1.0e5f);
  EXPECT_FALSE(GardenScene::catchable(*b));
  const GardenRares::Signs signs = GardenRares::signs_of(*b);
  ASSERT_EQ(signs.size(), 3u);
  for (size_t i = 0; i < signs.size(); ++i) {
    const eng::Node3D* s = signs[i].get();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->parent(), scene) << "signs lie on the garden, not on the creature";
    // SIGN_DIST is matched by index, so the order of the signs matters as well as their number.
    // The other tests rely on it when they take back() as the sign nearest the creature.
    EXPECT_NEAR(GardenScene::_hdist(s->position(), b->position()), GardenRares::SIGN_DIST[i], 1e-3f)
        << i;
    EXPECT_FLOAT_EQ(s->position().y, 0.0f);
    EXPECT_EQ(s->child_count(), 4u) << "paw prints: four marks";
  }
  // All three point the same way, along the undrawn trail direction away from the creature.
  const float yaw = signs[0]->rotation().y;
  for (const auto& s : signs) EXPECT_FLOAT_EQ(s->rotation().y, yaw);
  const glm::vec3 along = signs[0]->position() - b->position();
  // The remainder folds the difference of two angles into half a turn either way. Without it a
  // bearing of 3.1 against a yaw of -3.1 would read as 6.2 instead of about -0.083 and fail,
  // though the two nearly agree.
  const float off = std::remainder(std::atan2(along.x, along.z) - yaw, 6.2831853f);
  EXPECT_LE(std::abs(off), GardenRares::SIGN_TURN + 1e-4f);
  // A few seconds later it has not walked off.
  const glm::vec3 was = b->position();
  frames(180);
  EXPECT_TRUE(GardenRares::is_hidden(*b));
  EXPECT_LT(GardenScene::_hdist(b->position(), was), 1e-3f);
  // Nothing picks it: not the tap, not the net.
  EXPECT_EQ(scene->_pick_at(scene->cam()->unproject_position(b->position())), nullptr);
}

TEST_F(GardenRaresTest, LeafSignsAreTwoLeaves) {
  open();
  clear_yard();
  stand({0.0f, 8.0f});
  Bug3D* b = creature("firefly", {0.0f, 0.0f, -2.0f});
  ASSERT_TRUE(GardenRares::is_hidden(*b));
  for (const auto& s : GardenRares::signs_of(*b)) EXPECT_EQ(s->child_count(), 2u);
}

TEST_F(GardenRaresTest, CommonSpeciesTheTutorialAndTheBackdropNeverHide) {
  open();
  clear_yard();
  Bug3D* common = creature("ladybug", {0.0f, 0.045f, 0.0f});
  EXPECT_FALSE(GardenRares::is_hidden(*common));
  EXPECT_TRUE(common->visible());

  // The flag matters at the moment of spawning, so the same species is spawned once on each side
  // of the flip.
  gs->data.tutorial_done = false;
  Bug3D* during = scene->_spawn_bug("mantis");
  EXPECT_FALSE(GardenRares::is_hidden(*during));
  gs->data.tutorial_done = true;
  Bug3D* after = scene->_spawn_bug("mantis");
  EXPECT_TRUE(GardenRares::is_hidden(*after));

  scene->queue_free();
  // The free is deferred to a frame, and open() overwrites the scene pointer, so the old garden
  // goes first.
  frames(1);
  open(true);
  for (Bug3D* b : scene->bugs()) EXPECT_FALSE(GardenRares::is_hidden(*b)) << b->type;
  EXPECT_FALSE(GardenRares::is_hidden(*scene->_spawn_bug("snake")));
}

TEST_F(GardenRaresTest, WalkingWithinTwoPointSixMetresRevealsItWithAChimeAndAToast) {
  open();
  clear_yard();
  // 2.7 m away it stays hidden; 2.6 m away it shows at the next check.
  Bug3D* b = creature("lizard", {0.0f, 0.006f, 0.0f});
  // No frame runs between placing the lizard and this pose, so no check can see the player at an
  // earlier spot.
  stand({0.0f, 2.7f});
  frames(30);
  ASSERT_TRUE(GardenRares::is_hidden(*b));
  // Taken before the reveal, which drops the creature's own list. These handles turn null once
  // their signs are freed.
  const GardenRares::Signs signs = GardenRares::signs_of(*b);
  stand({0.0f, 2.6f});
  // The check runs at intervals, so the wait covers one whole interval wherever its timer stands,
  // plus a frame. An interval of 0.25 s would give 15 + 1 = 16 frames.
  frames(int(std::ceil(GardenRares::CHECK_EVERY * 60.0f)) + 1);
  EXPECT_FALSE(GardenRares::is_hidden(*b));
  EXPECT_FALSE(b->has_meta(GardenRares::SIGNS));
  EXPECT_TRUE(b->visible());
  EXPECT_FLOAT_EQ(b->_pause, 0.0f);
  EXPECT_TRUE(GardenScene::catchable(*b));
  EXPECT_EQ(scene->_toast_text, "The trail led you here: a Lizard!");
  // The reveal may have come early in the frames just stepped, so up to about one interval of the
  // hold may be used up.
  EXPECT_GT(scene->_toast_hold, GardenRares::FOUND_HOLD - GardenRares::CHECK_EVERY);
  frames(1);
  for (const auto& s : signs) EXPECT_EQ(s.get(), nullptr) << "the signs went with the reveal";
}

TEST_F(GardenRaresTest, StandingAtTheNearestSignReveals) {
  open();
  clear_yard();
  stand({5.0f, 8.0f});
  Bug3D* b = creature("snake", {0.0f, 0.006f, 2.0f});
  // The last sign must lie within the reveal distance, or a player who followed the trail to its
  // end would find nothing there.
  const glm::vec3 nearest = GardenRares::signs_of(*b).back()->position();
  stand({nearest.x, nearest.z});
  // Called directly, without waiting for the timed check. The count of 1 also shows that no other
  // creature was revealed.
  EXPECT_EQ(scene->rares->_reveal_near(), 1);
  EXPECT_FALSE(GardenRares::is_hidden(*b));
}

TEST_F(GardenRaresTest, NoSignOutlivesItsHiddenCreature) {
  open();
  clear_yard();
  stand({5.0f, 8.0f});
  frames(10);  // the world cells around have loaded their own creatures by now
  // Signs of hidden creatures elsewhere in the garden are counted once as a baseline and
  // subtracted below: with 6 at the start, 9 later means 3 new ones. The counts are unsigned, so
  // losing a baseline sign would wrap to a huge number and fail.
  const size_t others = [this] {
    size_t n = 0;
    for (const auto& c : scene->children()) n += c->name() == "TrailSign";
    return n;
  }();
  auto signs_in_garden = [this, others] {
    size_t n = 0;
    for (const auto& c : scene->children()) n += c->name() == "TrailSign";
    return n - others;
  };
  // Hiding again replaces the trail: still exactly three signs.
  Bug3D* b = creature("dragonfly", {0.0f, 0.0f, 0.0f});
  const GardenRares::Signs first = GardenRares::signs_of(*b);
  // The signs belong to the garden, so moving the creature leaves them behind. Hiding it again has
  // to lay a new trail and drop the old one.
  b->set_position({-3.0f, 0.0f, 1.0f});
  scene->rares->_maybe_hide(b);
  frames(1);
  EXPECT_EQ(GardenRares::signs_of(*b).size(), 3u);
  EXPECT_EQ(signs_in_garden(), 3u);
  for (const auto& s : first) EXPECT_EQ(s.get(), nullptr);
  // A stone that un-hides it takes its signs.
  scene->rares->unhide(b);
  frames(1);
  EXPECT_EQ(signs_in_garden(), 0u);
  // A creature freed while hidden (its world cell unloading) takes its trail with it.
  Bug3D* gone = creature("mantis", {2.0f, 0.045f, 0.0f});
  frames(1);
  EXPECT_EQ(signs_in_garden(), 3u);
  gone->queue_free();
  // One frame more than after unhide, leaving room for the creature's deferred free and then that
  // of its signs.
  frames(2);
  EXPECT_EQ(signs_in_garden(), 0u);
}

TEST_F(GardenRaresTest, UnderTheHarnessOnlyTheTrackingShotsHideRares) {
  for (const char* name : {"garden", "garden_photo", "catch", "garden_track", "garden_track_2"}) {
    ArgsHost host(name);
    {
      Shot shot(host, gs.get(), &loc);
      ASSERT_TRUE(shot.begin()) << name;
      // Set after begin(), so an unfinished tutorial cannot be why a beetle stays in view and the
      // shot's name alone decides.
      gs->data.tutorial_done = true;
      open();
      const bool tracking = std::string_view(name).starts_with("garden_track");
      Bug3D* b = scene->_spawn_bug("stag_beetle");
      EXPECT_EQ(GardenRares::is_hidden(*b), tracking) << name;
      EXPECT_EQ(GardenRares::signs_of(*b).size(), tracking ? 3u : 0u) << name;
      scene->queue_free();
      frames(1);
    }
    // These are static and would carry over into the next shot and later tests. They are cleared
    // once the Shot has gone out of scope.
    BugDB::forced_daypart.reset();
    Weather::forced.clear();
    Weather::forced_season.clear();
  }
}

}  // namespace
}  // namespace glim
