// The desk's care tools and its touches on the 3D view (desk_tools.cpp): the sponge and spray
// modes, spraying taps and drags, the dish refill, the heater cycle, wiping the glass and
// sweeping droppings, and tap-to-select with following.
#include <gtest/gtest.h>

#include "desk/desk_card_fixture.h"
#include "interface/ui.h"

using namespace desk_test;

namespace {

// The middle of the terrarium's front, where a finger wipes and sprays.
glm::vec2 tank_centre(const DeskScene& s) {
  return s._terr_screen_rect().center();
}

}  // namespace

// Two creatures that keep still, left and right in the tank, the first selected.
std::pair<int64_t, int64_t> DeskCardTest::two_eggs_apart() {
  const int64_t a = add("ant", Stage::egg);
  const int64_t b = add("snail", Stage::egg);
  open_ui();
  // Placing comes after the desk is opened, because it moves the creatures' nodes and not their
  // records.
  place(a, -0.12f, 0.0f);
  place(b, 0.12f, 0.0f);
  frames(1);
  return {a, b};
}

// ==== modes ====

TEST_F(DeskCardTest, TheToolModesExcludeEachOtherAndDimTheTray) {
  add("ant", Stage::adult);
  open_ui();
  struct Step {
    const char* press;
    bool sponge, spray;
    const char* hint;
  } steps[] = {
      {"SpongeTile", true, false, "clean_mode"}, {"SprayTile", false, true, "spray_mode"},
      {"SpongeTile", true, false, "clean_mode"}, {"SpongeTile", false, false, nullptr},
      {"SprayTile", false, true, "spray_mode"},  {"SprayTile", false, false, nullptr},
  };
  // Each press acts on the mode left by the one before. The sequence covers switching directly
  // between the tools both ways and leaving each tool by pressing its own tile again.
  for (const Step& s : steps) {
    press(button(scene->view_ui, s.press));
    EXPECT_EQ(scene->_clean_mode, s.sponge) << s.press;
    EXPECT_EQ(scene->_spray_mode, s.spray) << s.press;
    EXPECT_EQ(scene->clean_hint->is_visible(), s.hint != nullptr);
    if (s.hint) EXPECT_EQ(scene->clean_hint->text(), en(s.hint));
    EXPECT_FLOAT_EQ(scene->food_tray->alpha(), s.hint ? 0.4f : 1.0f);
  }
  // A rebuild keeps the mode and its looks.
  scene->set_spray_mode(true);
  // The rebuild makes the controls anew, so the hint and the tray's 0.4 alpha have to be derived
  // from the mode again.
  scene->_build_ui();
  EXPECT_TRUE(scene->_spray_mode);
  EXPECT_TRUE(scene->clean_hint->is_visible());
  EXPECT_FLOAT_EQ(scene->food_tray->alpha(), 0.4f);
}

TEST_F(DeskCardTest, AToolModeEndsAFoodDragAndTheSpongeLoopEndsWithTheScene) {
  add("ant", Stage::adult);
  open_ui();
  const glm::vec2 slot = centre(scene->food_slots.at("leaf"));
  // The press on a food slot starts the drag. Entering the sponge mode must then clear both the
  // dragged food and its ghost, although the finger was never released.
  ASSERT_TRUE(touch(eng::UiTouch::press(0, slot)));
  ASSERT_FALSE(scene->_drag_food.empty());
  scene->set_clean_mode(true);
  EXPECT_TRUE(scene->_drag_food.empty());
  EXPECT_EQ(scene->_drag_ghost.get(), nullptr);

  tank().glass = 40;
  ASSERT_TRUE(scene->set_up());
  const glm::vec2 c = tank_centre(*scene);
  touch(eng::UiTouch::press(1, c));
  touch(eng::UiTouch::drag(1, c + glm::vec2(12, 0), {12, 0}));
  EXPECT_TRUE(scene->_sponge_loop);
  // The position repeats and the movement is only 0.2 px, which counts as resting. The next drag
  // of 12 px starts the loop again, so that leaving the desk has a running sound to stop.
  touch(eng::UiTouch::drag(1, c + glm::vec2(12, 0), {0.2f, 0}));
  EXPECT_FALSE(scene->_sponge_loop) << "a finger at rest makes no sound";
  touch(eng::UiTouch::drag(1, c, {-12, 0}));
  ASSERT_TRUE(scene->_sponge_loop);
  // The returned pointer keeps the removed scene alive, so its members can still be read on the
  // next line.
  std::unique_ptr<eng::Node> gone = tree.root()->remove_child(scene);
  EXPECT_FALSE(scene->_sponge_loop) << "leaving the desk stops the sponge's sound";
}

// ==== spray ====

TEST_F(DeskCardTest, TapsSprayFullDragsSprayHalfAtMostEveryTwelfthOfASecond) {
  add("ant", Stage::adult);
  Terrarium& t = tank();
  t.humid = 20;
  open_ui();
  scene->set_spray_mode(true);
  const glm::vec2 c = tank_centre(*scene);
  for (int i = 0; i < 4; ++i) tap(c);
  // Each tap adds 3, so four of them take 20 to 32 with no time passing between them.
  EXPECT_DOUBLE_EQ(t.humid, 32.0) << "fast taps are never held back";
  EXPECT_EQ(scene->_drops.size(), 20u) << "five drops a spray";

  touch(eng::UiTouch::press(0, c));  // +3
  // No frame runs during these ten drags, so the cool-down started by the press never runs out and
  // none of them adds humidity.
  for (int i = 0; i < 10; ++i) touch(eng::UiTouch::drag(0, c, {2, 0}));
  EXPECT_DOUBLE_EQ(t.humid, 35.0) << "the cool-down holds the drags back";
  frames(8, 1.0 / 60.0);  // 0.133 s
  // The 0.133 s exceed the cool-down of 1/12 s, about 0.083 s. The first drag therefore adds half
  // a spray, 35 to 36.5, and starts the wait again, which holds back the second.
  touch(eng::UiTouch::drag(0, c, {2, 0}));
  touch(eng::UiTouch::drag(0, c, {2, 0}));
  EXPECT_DOUBLE_EQ(t.humid, 36.5);
  // Another finger's drag does nothing while the first is tracked.
  frames(8);
  // Frames have run since the last spray, so it is the finger's index and not the cool-down that
  // makes this drag count for nothing.
  touch(eng::UiTouch::drag(3, c, {2, 0}));
  EXPECT_DOUBLE_EQ(t.humid, 36.5);
  touch(eng::UiTouch::release(0, c));

  // Outside the glass nothing happens at all.
  const size_t drops = scene->_drops.size();
  // Both humidity and the drop count are compared, so a spray that is only drawn would fail as
  // well.
  tap({DeskScene::SIDE_W + 20.0f, 700.0f});
  EXPECT_DOUBLE_EQ(t.humid, 36.5);
  EXPECT_EQ(scene->_drops.size(), drops);
}

TEST_F(DeskCardTest, SprayingAWetTankWarnsNowAndThen) {
  add("ant", Stage::adult);
  Terrarium& t = tank();
  open_ui();
  scene->set_spray_mode(true);
  const glm::vec2 c = tank_centre(*scene);
  int warned = 0;
  for (int i = 0; i < 60; ++i) {
    // The humidity is put back before every tap, so each one starts from the same wet tank instead
    // of climbing. Clearing the toast keeps an earlier warning from being counted twice.
    t.humid = 89;
    scene->_toast_text.clear();
    tap(c);
    if (scene->_toast_text == en("too_wet_warn")) ++warned;
  }
  // Of 60 taps, 9 to 31 must warn. The wide range lets the share vary but rules out both silence
  // and a warning at every tap.
  EXPECT_GT(warned, 8);
  EXPECT_LT(warned, 32);
  t.humid = 50;
  scene->_toast_text.clear();
  // At 3 a tap the five sprays go from 50 to 65, well short of the wet value used above.
  for (int i = 0; i < 5; ++i) tap(c);
  EXPECT_TRUE(scene->_toast_text.empty()) << "no warning below the mould line";
}

// ==== dish and heater ====

TEST_F(DeskCardTest, TappingTheDishRefillsItUnlessNearlyFull) {
  add("ant", Stage::adult);
  decor("water_dish", 0.12, 0.06);
  Terrarium& t = tank();
  open_ui();
  ASSERT_NE(scene->_dish.get(), nullptr);
  const auto dish = scene->_to_ui(scene->_dish->global_position());
  // The projection yields an optional, which must hold a value before it is dereferenced for the
  // taps.
  ASSERT_TRUE(dish.has_value());
  // The limit is tested from both sides: 95 already counts as full and is left alone, while 94 is
  // filled to 100.
  t.water = 95;
  // The tap lands 20 px beside the dish's centre, so this also checks that the dish accepts a
  // touch near it.
  tap(*dish + glm::vec2(20, 0));
  EXPECT_DOUBLE_EQ(t.water, 95.0);
  EXPECT_EQ(scene->_toast_text, en("dish_full"));
  t.water = 94;
  tap(*dish);
  EXPECT_DOUBLE_EQ(t.water, 100.0);
  EXPECT_EQ(scene->_toast_text, en("dish_filled"));
  EXPECT_FALSE(scene->_sparkles.empty());
}

TEST_F(DeskCardTest, TheHeaterCyclesOffLowHighOff) {
  open_ui();
  EXPECT_EQ(text_of(scene->heat_btn, "sub"), en("heat_lvl_0"));
  const char* toasts[] = {"heat_1", "heat_2", "heat_0"};
  const char* subs[] = {"heat_lvl_1", "heat_lvl_2", "heat_lvl_0"};
  for (int i = 0; i < 3; ++i) {
    press(scene->heat_btn);
    // The expected level runs 1, 2, 0. The toast and the button's small label must both name the
    // level just reached, not the one left.
    EXPECT_EQ(tank().heat, (i + 1) % 3);
    EXPECT_EQ(scene->_toast_text, en(toasts[i]));
    EXPECT_EQ(text_of(scene->heat_btn, "sub"), en(subs[i]));
  }
}

// ==== sponge ====

TEST_F(DeskCardTest, TheGlassUnderTheFingerIsWhereTheSpongeWipes) {
  open_ui();
  const eng::Rect2 pane = DeskScene::_pane_rect();
  const glm::vec3 base = scene->terr_root->global_position();
  const float z = DeskScene::T_SIZE.z / 2 + 0.002f;
  struct Case {
    glm::vec2 at;  // share across and down the pane
  } cases[] = {{{0.0f, 0.0f}}, {{0.5f, 0.5f}}, {{1.0f, 1.0f}}, {{0.25f, 0.8f}}};
  for (const Case& c : cases) {
    // The pane's rectangle starts at its top edge and world y points up, so a share down the glass
    // is subtracted. The case {0.25, 0.8} is a quarter of the way across and four fifths down.
    const glm::vec3 p(pane.pos.x + c.at.x * pane.size.x, pane.pos.y - c.at.y * pane.size.y, z);
    const auto px = scene->_to_ui(base + p);
    ASSERT_TRUE(px.has_value());
    // A round trip: a point on the glass is projected to the screen, and turning that pixel back
    // into pane shares must give the shares it came from.
    const auto uv = scene->_pane_uv(*px);
    ASSERT_TRUE(uv.has_value());
    EXPECT_NEAR(uv->x, c.at.x, 0.01f);
    EXPECT_NEAR(uv->y, c.at.y, 0.01f);
  }
  EXPECT_FALSE(scene->_pane_uv({5.0f, 5.0f}).has_value()) << "far off the glass";
}

TEST_F(DeskCardTest, AStrokeWipesWithItsSpeedsStrength) {
  open_ui();
  const glm::vec2 c = tank_centre(*scene);
  const auto uv = scene->_pane_uv(c);
  ASSERT_TRUE(uv.has_value());
  struct Case {
    float moved;
    double strength;
  } cases[] = {{0.0f, 0.12}, {1.0f, 0.132}, {20.0f, 0.36}, {36.0f, 0.55}, {90.0f, 0.55}};
  // The expected strengths follow 0.12 + 0.012 per pixel moved, capped at 0.55. 20 px give 0.12 +
  // 0.24 = 0.36, 36 px would give 0.552 and are cut to 0.55, and 90 px get no more than that.
  for (const Case& k : cases) {
    // The same wipe done by hand on the model gives the map the desk must leave.
    ASSERT_TRUE(gs->set_glass(1, 30.0));
    (void)gs->wipe_glass_at(1, uv->x, uv->y, DeskScene::WIPE_RADIUS, k.strength);
    const std::vector<uint8_t> want = gs->smudge(1);
    // The glass is set back to the same start, since the wipe by hand has already changed the map
    // that the desk's wipe works on.
    ASSERT_TRUE(gs->set_glass(1, 30.0));
    scene->_wipe(c, k.moved);
    // The whole map is compared, so place, radius and strength of the wipe all have to agree.
    EXPECT_EQ(gs->smudge(1), want) << "moved " << k.moved;
  }
}

TEST_F(DeskCardTest, TheSpongeSweepsOneDroppingPerStroke) {
  add("ant", Stage::adult);
  Terrarium& t = tank();
  t.clean = 67;  // three droppings
  open_ui();
  frames(1);
  ASSERT_EQ(gs->dropping_count(1), 3);
  auto* mmi = scene->_droppings.get();
  ASSERT_NE(mmi, nullptr);
  // Column 3 of a glm matrix is its translation, so this is the world position of instance 1, the
  // second dropping.
  const glm::vec3 second =
      glm::vec3(mmi->global_transform() * mmi->multimesh->instance_transform(1)[3]);
  const auto px = scene->_to_ui(second);
  ASSERT_TRUE(px.has_value());
  scene->set_clean_mode(true);
  // The press alone sweeps; no drag is needed.
  touch(eng::UiTouch::press(0, *px));
  EXPECT_EQ(gs->dropping_count(1), 2);
  // The swept one is now past the shown ones; the former last took its place.
  const glm::vec3 moved =
      glm::vec3(mmi->global_transform() * mmi->multimesh->instance_transform(2)[3]);
  // With three droppings shown and the middle one swept, the former last, index 2, has to stand at
  // the old place of index 1, within rounding.
  EXPECT_NEAR(glm::length(moved - second), 0.0f, 1e-5f);
  EXPECT_FALSE(scene->_sparkles.empty());
  touch(eng::UiTouch::release(0, *px));
  // Letting go puts the last wipe position back to a far-off marker, so the next stroke does not
  // measure its movement from this one.
  EXPECT_EQ(scene->_wipe_pos, glm::vec2(-999.0f, -999.0f));
}

TEST_F(DeskCardTest, ASpotlessTankEndsTheSpongeAndMovesTheTutorialOn) {
  add("ant", Stage::adult);
  Terrarium& t = tank();
  t.clean = 100;
  ASSERT_TRUE(gs->set_glass(1, 100.0));
  gs->data.tutorial_done = false;
  open_ui();
  // The step is set after the desk is open, so the tap below is what moves it from cleaning to
  // growing.
  gs->set_tutorial_step("clean");
  scene->set_clean_mode(true);
  tap(tank_centre(*scene));
  EXPECT_EQ(scene->_toast_text, en("sparkling"));
  EXPECT_FALSE(scene->_clean_mode);
  EXPECT_EQ(gs->tutorial_step(), "grow");
}

// ==== tap to select and follow ====

TEST_F(DeskCardTest, TapsSelectThenFollowAsTheTableSays) {
  const auto [a, b] = two_eggs_apart();
  ASSERT_EQ(scene->_selected, a);
  // The eggs stand to the left and right of the middle, so a point on the centre line, 60 px from
  // the centre, hits neither.
  const glm::vec2 empty_spot = tank_centre(*scene) + glm::vec2(0.0f, -60.0f);
  struct Step {
    const char* what;
    int64_t tap;  // 0: a tap on no creature
    int64_t selected, focus;
  } steps[] = {
      {"tap the other: select it", b, b, -1},
      {"tap it again: follow", b, b, b},
      {"tap the followed: stop", b, b, -1},
      {"tap nowhere while not following: nothing", 0, b, -1},
      {"follow again", b, b, b},
      {"tap another while following: follow it", a, a, a},
      {"tap nowhere while following: stop", 0, a, -1},
  };
  // The rows build on each other: each tap starts from the selection and focus the previous row
  // left, so their order matters.
  for (const Step& s : steps) {
    // The creature's pixel is worked out afresh for each tap, because following one changes the
    // view and with it where both appear.
    tap(s.tap ? bug_px(s.tap) : empty_spot);
    EXPECT_EQ(scene->_selected, s.selected) << s.what;
    EXPECT_EQ(scene->_focus, s.focus) << s.what;
  }
}

TEST_F(DeskCardTest, TouchesWaitWhileTheShopIsUpAndEditModeTakesItsOwn) {
  const auto [a, b] = two_eggs_apart();
  scene->_modal->show();
  tap(bug_px(b));
  EXPECT_EQ(scene->_selected, a) << "the shop screen has the touches";
  scene->_modal->hide();

  // The mode is set directly, without the edit button, so only the routing of the touch is tested.
  scene->_mode = "edit";
  tap(bug_px(b));
  EXPECT_EQ(scene->_selected, a) << "editing does not pick creatures";
  scene->_mode = "view";
  // The same tap now selects, which shows that the two refusals above came from the shop and the
  // edit mode and not from a tap that missed the egg.
  tap(bug_px(b));
  EXPECT_EQ(scene->_selected, b);
}
