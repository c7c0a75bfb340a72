// The desk's screenshot staging (desk_shots.cpp) on the harness's staged game model, without a
// display and without the photo studio: which creature a close-up picks and whether it is
// moved and followed, the id counters after stagings that force ids, and the default staging.
#include <gtest/gtest.h>

#include <set>

#include "desk/desk_ui_fixture.h"
#include "services/shot.h"

using namespace desk_test;

namespace {

class DeskShotsTest : public DeskUiTest {
 protected:
  // Stages the harness's save data for the name, opens the desk and runs the staging to its end
  // with the scene's own frame step.
  void stage(const std::string& name) {
    gs->reset_for_screenshots(Shot::bug_specs(name));
    if (name.rfind("desk_tutorial", 0) == 0) gs->data.tutorial_done = false;
    open_ui();
    eng::TaskRef run = scene->start(scene->shot_prepare(name));
    for (int i = 0; i < 1000 && run->active(); ++i) frames(1);
    ASSERT_TRUE(run->done()) << name << " did not finish";
  }
  const Bug* first(const std::string& type, Stage stage) const {
    for (const Bug& b : gs->data.bugs)
      if (b.type == type && b.stage == stage) return &b;
    return nullptr;
  }
};

TEST_F(DeskShotsTest, AnAdultCloseUpSelectsTheAdultAndLeavesItWhereItRoams) {
  stage("desk_adult");
  const Bug* adult = first("butterfly", Stage::adult);
  ASSERT_NE(adult, nullptr);
  EXPECT_EQ(scene->_selected, adult->id);
  EXPECT_EQ(scene->_focus, -1) << "the adult close-up keeps the tank view";
  Bug3D* b = scene->bug(adult->id);
  ASSERT_NE(b, nullptr);
  EXPECT_LT(b->_pause, 100.0f) << "it is not held still";
}

TEST_F(DeskShotsTest, TheSnakeCloseUpFramesTheAdultSnakeNotItsEgg) {
  stage("desk_snake");
  const Bug* snake = first("snake", Stage::adult);
  ASSERT_NE(snake, nullptr);
  EXPECT_EQ(scene->_selected, snake->id);
  EXPECT_EQ(scene->_focus, snake->id);
  EXPECT_EQ(scene->_focus_off, glm::vec3(0.0f, 0.24f, 0.24f));
  Bug3D* b = scene->bug(snake->id);
  ASSERT_NE(b, nullptr);
  EXPECT_GT(b->_pause, 900.0f) << "held still for the picture";
  EXPECT_NEAR(b->rotation().y, 1.5707963f + 0.15f, 1e-4f);
  EXPECT_DOUBLE_EQ(tank().clean, 100.0);
  EXPECT_DOUBLE_EQ(tank().glass, 100.0);
  // The egg was sent to the far corner, away from the star.
  const Bug* egg = first("snake", Stage::egg);
  ASSERT_NE(egg, nullptr);
  Bug3D* e = scene->bug(egg->id);
  ASSERT_NE(e, nullptr);
  EXPECT_GT(glm::length(e->position() - b->position()), 0.09f);
}

// The bred adults (ids 1 to 5), the pupa 77 and the decor 9001/9002 are forced ids: whatever
// comes after them must get ids of its own.
TEST_F(DeskShotsTest, StagingsThatForceIdsLeaveTheCountersPastThem) {
  for (const char* name : {"desk_morph", "desk_incubate", "desk_cosmetics"}) {
    SCOPED_TRACE(name);
    if (scene) (void)tree.root()->remove_child(scene);
    scene = nullptr;
    stage(name);
    std::set<int64_t> ids, uids;
    for (const Bug& b : gs->data.bugs) ids.insert(b.id);
    for (const DecorEntry& e : tank().decor) uids.insert(e.uid);
    // The counters stand past every id in use, so no later creature or piece meets one.
    EXPECT_GT(gs->data.next_id, *ids.rbegin());
    if (!uids.empty()) {
      EXPECT_GT(gs->data.next_uid, *uids.rbegin());
    }
    const Bug added = gs->add_bug("ladybug", 1);
    ASSERT_NE(added.id, 0);
    EXPECT_FALSE(ids.count(added.id)) << "new creature id " << added.id << " is taken";
    gs->data.coins = 10000;
    const std::optional<DecorEntry> placed = gs->place_decor(1, "fern", 0.1, 0.05);
    ASSERT_TRUE(placed.has_value());
    EXPECT_FALSE(uids.count(placed->uid)) << "new decor uid " << placed->uid << " is taken";
  }
  // The last staging was the cosmetics: both pieces stand in the tank, the backdrop is on.
  EXPECT_TRUE(tank().backdrop);
  EXPECT_TRUE(scene->_decor_nodes.contains(9001));
  EXPECT_TRUE(scene->_decor_nodes.contains(9002));
}

TEST_F(DeskShotsTest, TheMorphAndIncubatorStagingsPickAndShowTheirCreature) {
  stage("desk_morph");
  ASSERT_EQ(gs->data.bugs.size(), 5u);
  EXPECT_EQ(gs->data.bugs[0].morph, "yellow");
  EXPECT_TRUE(gs->data.bugs[4].bred);
  EXPECT_EQ(scene->_selected, 1);
  EXPECT_EQ(scene->_focus, 1) << "the picked creature is followed";
  EXPECT_EQ(scene->_bugs.size(), 5u) << "the view shows the new records";
}

TEST_F(DeskShotsTest, TheEditShotPlacesAGazaniaInEditMode) {
  // Room for it: the staged tank keeps only its dish (the full starter decor leaves no spot).
  gs->reset_for_screenshots(Shot::bug_specs("desk_edit"));
  std::erase_if(tank().decor, [](const DecorEntry& e) { return e.item != "water_dish"; });
  open_ui();
  eng::TaskRef run = scene->start(scene->shot_prepare("desk_edit"));
  for (int i = 0; i < 1000 && run->active(); ++i) frames(1);
  ASSERT_TRUE(run->done());
  EXPECT_EQ(scene->_mode, "edit");
  int gazanias = 0;
  for (const DecorEntry& e : tank().decor) gazanias += e.item == "gazania";
  EXPECT_EQ(gazanias, 1) << scene->_toast_text << " coins " << gs->data.coins;
  ASSERT_GE(scene->_sel_decor, 0) << "the new piece is the selection";
  EXPECT_EQ(tank().decor.back().uid, scene->_sel_decor);
}

TEST_F(DeskShotsTest, AnUnknownNameDropsAFruitAndRaisesAHeartOverTheFirstCreature) {
  stage("desk");
  int fruit = 0;
  for (const auto& c : scene->contents->children())
    if (const std::string* k = c->meta<std::string>("food"); k && *k == "fruit") ++fruit;
  EXPECT_EQ(fruit, 1);
  Bug3D* b = scene->bug(scene->_bug_order.front());
  ASSERT_NE(b, nullptr);
  const glm::vec3 over = b->_model->global_position() + glm::vec3(0.0f, 0.04f, 0.0f);
  bool heart = false;
  for (const DeskMark& h : scene->_hearts)
    heart = heart || (h.t == 0.3f && glm::length(h.pos - over) < 1e-4f);
  EXPECT_TRUE(heart);
}

}  // namespace
