// The garden tutorial's steps, its target, its panel and the skip button, and which creatures
// carry a rare mark (garden_methods_tutorial.cpp).
#include <gtest/gtest.h>

#include "art/creature.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "garden/methods_fixture.h"

namespace glim::methods_test {
namespace {

// Clears tutorial_done in the constructor, before a test calls open(), so the garden opens with
// the tutorial running. A test that wants the garden without it must set the flag back before
// open().
class TutorialTest : public MethodsTest {
 protected:
  TutorialTest() { gs->data.tutorial_done = false; }

  // Only the tutorial ladybug stays, held still where it was put.
  Bug3D& alone() {
    // Needs an open garden whose tutorial ladybug still exists, as the pointer is used unchecked.
    Bug3D* lady = scene->_tut_bug.get();
    for (Bug3D* b : scene->bugs())
      if (b != lady) b->queue_free();
    // The other creatures are only queued for removal; this frame lets them go. The ladybug can
    // still move during it, so she is frozen afterwards and her position should be read only once
    // this returns.
    frames(1);
    lady->freeze();
    return *lady;
  }
};

TEST_F(TutorialTest, OpeningStartsAtFindWithARingedLadybugInItsOwnSmallSquare) {
  // Starting from a late step shows that opening the garden puts the tutorial back to "find",
  // rather than merely leaving a default in place.
  gs->set_tutorial_step("desk");
  GardenScene& g = open();
  EXPECT_EQ(gs->tutorial_step(), "find");
  EXPECT_EQ(usage.last("tutorial_step")->value("step", ""), "find");
  Bug3D* b = g._tut_bug.get();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->type, "ladybug");
  EXPECT_EQ(b->area_center, GardenScene::TUT_BUG_AT);
  EXPECT_EQ(b->area_size, glm::vec2(1.6f, 1.6f));
  // Half of the 1.6 m side is 0.8 m, plus 0.01 m of slack.
  EXPECT_LT(GardenScene::_hdist(b->position(), GardenScene::TUT_BUG_AT), 0.81f);
  EXPECT_EQ(g._tut_target(), b);
}

TEST_F(TutorialTest, NetOnlyWhileTheTargetIsNearAndSomethingIsInReachInFront) {
  GardenScene& g = open();
  Bug3D& lady = alone();
  const glm::vec2 at{lady.position().x, lady.position().z};
  struct Case {
    glm::vec2 stand, facing;
    const char* step;
  };
  // The order matters: the step carries over from case to case, so it has to go find, net, find,
  // net, find. The first two cases share the same 1 m distance, so facing alone decides between
  // them.
  const Case cases[] = {
      {at + glm::vec2(0.0f, 1.0f), {0.0f, -1.0f}, "net"},   // 1 m away, facing it
      {at + glm::vec2(0.0f, 1.0f), {0.0f, 1.0f}, "find"},   // 1 m away, behind the player
      {at + glm::vec2(0.0f, 1.35f), {0.0f, -1.0f}, "net"},  // just within 1.4 m
      {at + glm::vec2(0.0f, 2.5f), {0.0f, -1.0f}, "find"},  // out of reach again
  };
  for (const Case& c : cases) {
    stand(c.stand, c.facing, -30.0f);
    g._update_tutorial();
    EXPECT_EQ(gs->tutorial_step(), c.step) << c.stand.y - at.y << " facing " << c.facing.y;
  }
}

TEST_F(TutorialTest, ACaughtOrVanishedLadybugHandsTheRingsToTheNearestCreature) {
  GardenScene& g = open();
  Bug3D* lady = g._tut_bug.get();
  // Only the state is set, so the ladybug stays in the creature list and the loop below has to
  // skip her.
  lady->state = Bug3D::State::CAUGHT;
  stand({-6.0f, 5.0f}, {0.0f, 1.0f});
  Bug3D* next = g._tut_target();
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, lady);
  for (Bug3D* b : g.bugs()) {
    if (b->state == Bug3D::State::CAUGHT) continue;
    EXPECT_LE(GardenScene::_hdist(next->position(), g.player()->global_position()),
              GardenScene::_hdist(b->position(), g.player()->global_position()));
  }
  // A second loss, this time by removal. She is still marked as caught, so another creature must
  // take over; the check asks only that there is one, not which. The pointer must not be used
  // after the next frame.
  next->queue_free();
  frames(1);
  EXPECT_NE(g._tut_target(), nullptr);
}

TEST_F(TutorialTest, ThePanelFollowsTheStepAndSkipEndsTheWholeTutorial) {
  GardenScene& g = open(true);
  ASSERT_NE(g.tut_panel, nullptr);
  auto* skip = dynamic_cast<eng::Button*>(g.tut_panel->meta_control("skip"));
  ASSERT_NE(skip, nullptr);
  struct Case {
    const char* step;
    bool bought;
    const char* text;
    bool skip_shown;
    bool at_top;
  };
  // The "desk" step appears twice because its text depends on the purchases: tut_desk with desk
  // and tank bought, tut_home with neither. Only "catch" hides the skip button and moves the panel
  // down, to 720 - 400 = 320.
  const Case cases[] = {{"find", true, "tut_find", true, true},
                        {"net", true, "tut_net", true, true},
                        {"catch", true, "tut_catch", false, false},
                        {"desk", true, "tut_desk", true, true},
                        {"desk", false, "tut_home", true, true}};
  for (const Case& c : cases) {
    gs->set_tutorial_step(c.step);
    gs->data.setup.desk = gs->data.setup.tank = c.bought;
    g._refresh_tutorial();
    root->layout();  // no frame step: it would move "net" back to "find" out here
    EXPECT_TRUE(g.tut_panel->is_visible()) << c.step;
    EXPECT_EQ(g.tut_text->text(), c.text) << c.step;
    EXPECT_EQ(skip->is_visible(), c.skip_shown) << c.step;
    const eng::Rect2 r = g.tut_panel->global_rect();
    EXPECT_NEAR(r.size.x, 660.0f, 1.0f) << c.step;
    if (c.at_top)
      EXPECT_NEAR(r.pos.y, 112.0f, 1.0f) << c.step;
    else
      EXPECT_NEAR(r.pos.y, 720.0f - 400.0f, 1.0f) << c.step;
  }
  gs->set_tutorial_step("find");
  // Emits the button's signal directly, so no touch or hit test is involved.
  skip->pressed.emit();
  EXPECT_FALSE(gs->tutorial_active());
  EXPECT_FALSE(g.tut_panel->is_visible());
  // The ladybug stays, an ordinary yard creature in its square.
  ASSERT_NE(g._tut_bug.get(), nullptr);
  EXPECT_EQ(g._tut_bug->area_size, glm::vec2(1.6f, 1.6f));
}

TEST_F(TutorialTest, RareAndLegendaryCreaturesWithinNineMetresAreMarked) {
  gs->data.tutorial_done = true;
  GardenScene& g = open();
  for (Bug3D* b : g.bugs()) b->queue_free();
  frames(1);
  // Standing at the origin facing +z makes each case's z coordinate its distance from the player.
  stand({0.0f, 0.0f}, {0.0f, 1.0f}, -10.0f);
  struct Case {
    const char* type;
    float ahead;
    bool hidden;
    bool marked;
  };
  // The 9 m limit is inclusive: 9.0 is marked and 9.01 is not. The ladybug at 3 m fails by its
  // kind, and the stag beetle at 3 m only because it is hidden.
  const Case cases[] = {{"stag_beetle", 9.0f, false, true},
                        {"stag_beetle", 9.01f, false, false},
                        {"ladybug", 3.0f, false, false},
                        {"stag_beetle", 3.0f, true, false},
                        {"mantis", 4.0f, false, true}};
  for (const Case& c : cases) {
    Bug3D* b = g._spawn_bug(c.type);
    b->freeze();
    b->set_position({0.0f, GardenScene::_ground_y(c.type), c.ahead});
    g.rares->unhide(b);  // rare spawns start hidden behind their trail
    // Must follow the unhide above, so that the flag is still set when the marks are gathered.
    if (c.hidden) b->set_meta(GardenRares::HIDDEN, true);
    const std::vector<Bug3D*> marked = g._rare_to_mark();
    EXPECT_EQ(std::find(marked.begin(), marked.end(), b) != marked.end(), c.marked)
        << c.type << " at " << c.ahead;
    // The list holds raw pointers, so it is searched before the creature is freed.
    b->queue_free();
    frames(1);
  }
}

}  // namespace
}  // namespace glim::methods_test
