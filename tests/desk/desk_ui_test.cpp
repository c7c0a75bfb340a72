// The desk's interface frame and food tray: the top bar in both modes, the terrarium switch,
// the coin pill, the exit tile, the toast's timing, what the poll reads, the tray's foods and
// the drag of a food from a slot onto the terrarium floor.
#include <cmath>

#include "desk/desk_ui_fixture.h"
#include "engine/ui/custom_draw.h"
#include "services/loc.h"
#include "services/poll.h"
#include "state/bug_db.h"
#include "state/events.h"

using namespace desk_test;

TEST_F(DeskUiTest, TheTopBarOffersTheViewChipsOnlyInViewMode) {
  add("ant", Stage::adult);
  open_ui();
  ASSERT_NE(scene->coin_pill, nullptr);
  EXPECT_EQ(scene->climate_labels.size(), 3u);
  for (const char* key : {"humid", "temp", "water"}) EXPECT_TRUE(scene->climate_labels.count(key));
  EXPECT_NE(scene->quest_chip, nullptr);
  EXPECT_EQ(scene->letter_chip, nullptr) << "no letter is pending";
  EXPECT_TRUE(scene->view_ui->is_visible());
  EXPECT_FALSE(scene->edit_ui->is_visible());
  for (const char* key : {"hunger", "happy", "growth"}) EXPECT_TRUE(scene->stats.count(key));
  EXPECT_NE(scene->clean_stat, nullptr);

  // The mode is written directly and the interface rebuilt, so this tests what _build_ui() makes
  // of the mode and not the switch itself. Chips that belong to view mode must come out null or
  // empty, not left over from the first build.
  scene->_mode = "edit";
  scene->_build_ui();
  ui->layout();
  EXPECT_EQ(scene->back_chip, nullptr);
  EXPECT_EQ(scene->quest_chip, nullptr);
  EXPECT_TRUE(scene->climate_labels.empty());
  ASSERT_NE(scene->coin_pill, nullptr);
  EXPECT_NE(scene->safe->find_child("DoneButton"), nullptr);
  EXPECT_EQ(scene->safe->find_child("ShopChip"), nullptr);
  EXPECT_FALSE(scene->view_ui->is_visible());
  EXPECT_TRUE(scene->edit_ui->is_visible());
}

TEST_F(DeskUiTest, TheSwitchChipsStepThroughEveryTerrariumAndWrap) {
  {
    open_ui();
    ASSERT_NE(scene->next_chip, nullptr);
    // With a single terrarium the chips still exist but are disabled, as there is nowhere to step
    // to.
    EXPECT_TRUE(scene->next_chip->is_disabled());
    EXPECT_TRUE(scene->back_chip->is_disabled());
    // The first desk is released and a frame run, so the second one opens with the added
    // terrariums known from the start.
    scene->queue_free();
    frames(1);
  }
  const int64_t second = add_tank("insect");
  const int64_t third = add_tank("insect");
  open_ui();
  ASSERT_FALSE(scene->next_chip->is_disabled());
  struct Step {
    int dir;
    // Starting at terrarium 1, the third step forward wraps from the last to the first, and the
    // next step back wraps the other way.
    int64_t lands;
  } steps[] = {{1, second}, {1, third}, {1, 1}, {-1, third}, {-1, second}};
  // The chips are read from the scene again at each step, so a switch that rebuilds the bar leaves
  // no old pointer in use.
  for (const Step& s : steps) {
    (s.dir > 0 ? scene->next_chip : scene->back_chip)->pressed.emit();
    EXPECT_EQ(scene->_tid, s.lands);
    EXPECT_EQ(gs->data.active, s.lands);
  }
}

TEST_F(DeskUiTest, TheCoinPillFollowsTheBalanceAndTheExitTileFollowsWhereTheDeskWasOpened) {
  struct Case {
    const char* from;
    const char* title;
  } cases[] = {{"garden", "garden"}, {"room", "room"}};
  for (const Case& c : cases) {
    // Where the desk was opened from is set before the scene is built, because the tile's title is
    // read right after opening.
    gs->desk_from = c.from;
    gs->arrive = "";
    open_ui();
    EXPECT_EQ(text_of(scene->garden_btn, "title"), c.title) << c.from;
    scene->garden_btn->pressed.emit();
    // Only the way back to the room leaves "desk" as the arrival mark; for the garden it stays
    // empty.
    EXPECT_EQ(gs->arrive, std::string(c.from) == "room" ? "desk" : "") << c.from;
    const eng::Control* pill = scene->coin_pill;
    gs->data.coins = 1234;
    // The balance is written straight into the data, so the signal has to be sent by hand. The
    // label must then change on the same pill, which the pointer kept above proves.
    gs->coins_changed.emit();
    EXPECT_EQ(scene->coin_pill, pill) << "no rebuild";
    EXPECT_EQ(text_of(scene->coin_pill, "label"), "1234");
    scene->queue_free();
    frames(1);
  }
}

TEST_F(DeskUiTest, AToastHoldsFullyThenFadesOutAndANewOneReplacesItsText) {
  open_ui();
  ASSERT_NE(scene->toast, nullptr);
  EXPECT_EQ(scene->toast->alpha(), 0.0f);
  scene->_toast("first", 2.2);
  struct Probe {
    double at;
    // The toast holds for 2.2 s. At 2.45 it is 0.25 s into the fade and about half gone, and at
    // 2.75 it has vanished, which puts the fade at roughly half a second.
    float lo, hi;
  } probes[] = {{0.1, 1.0f, 1.0f}, {2.15, 1.0f, 1.0f}, {2.45, 0.35f, 0.65f}, {2.75, 0.0f, 0.0f}};
  double t = 0.0;
  for (const Probe& p : probes) {
    // Runs only the frames since the last probe: from 0.1 to 2.15 that is 2.05 × 60 = 123.
    // Rounding keeps a product slightly under a whole number from losing a frame.
    frames(int(std::lround((p.at - t) * 60.0)));
    t = p.at;
    EXPECT_GE(scene->toast->alpha(), p.lo) << p.at;
    EXPECT_LE(scene->toast->alpha(), p.hi) << p.at;
  }
  // No frame runs before the checks, so the new text and full opacity must be there at once, even
  // though the first toast had faded out.
  scene->_toast("second");
  EXPECT_EQ(scene->toast->text(), "second");
  EXPECT_EQ(scene->toast->alpha(), 1.0f);
  // Through the poll's own view of the scene.
  auto* host = dynamic_cast<ToastHost*>(static_cast<eng::Node*>(scene));
  ASSERT_NE(host, nullptr);
  host->_toast("thanks", Poll::THANKS_HOLD);
  EXPECT_EQ(scene->toast->text(), "thanks");
}

TEST_F(DeskUiTest, ThePollFindsTheDeskCalmOnlyInViewModeWithNothingOpen) {
  open_ui();
  auto* host = dynamic_cast<PollHost*>(static_cast<eng::Node*>(scene));
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(Poll::_desk_calm(*host));
  scene->modal()->show();
  EXPECT_FALSE(Poll::_desk_calm(*host)) << "shop open";
  scene->modal()->hide();
  // An empty control is enough, because whatever sits under the modal root counts as an open
  // dialog.
  scene->modal_root()->add<eng::Control>();
  EXPECT_FALSE(Poll::_desk_calm(*host)) << "dialog open";
  scene->_build_ui();
  EXPECT_EQ(scene->modal_root()->child_control_count(), 0u) << "a build closes dialogs";
  EXPECT_TRUE(Poll::_desk_calm(*host));
  // No rebuild follows, so the poll has to read the mode at the moment it asks.
  scene->_mode = "edit";
  EXPECT_FALSE(Poll::_desk_calm(*host)) << "editing";
}

TEST_F(DeskUiTest, TheTrayOffersFreshFoodsOrOnlyTheOwnedCultures) {
  add("ant", Stage::adult);
  gs->data.cultures.clear();
  struct Case {
    const char* what;
    std::vector<std::string> owned;
    const char* tab;
    std::vector<std::string> slots;
    float width;
  } cases[] = {
      {"fresh", {"aphids"}, "fresh", {"fruit", "leaf", "nectar"}, 84.0f},
      {"no culture", {}, "live", {}, 0.0f},
      {"two cultures", {"crickets", "aphids"}, "live", {"aphids", "crickets"}, 84.0f},
      {"four cultures",
       {"aphids", "fruit_flies", "springtails", "crickets"},
       "live",
       {"aphids", "crickets", "fruit_flies", "springtails"},
       72.0f},
  };
  open_ui();
  for (const Case& c : cases) {
    gs->data.cultures.clear();
    for (const std::string& k : c.owned) gs->data.cultures[k] = Culture{.pop = 100.0};
    scene->_tray_tab = c.tab;
    scene->_build_ui();
    ui->layout();
    std::vector<std::string> kinds;
    for (auto& [k, slot] : scene->food_slots) {
      kinds.push_back(k);
      EXPECT_FLOAT_EQ(slot->size().x, c.width) << c.what << " " << k;
    }
    EXPECT_EQ(kinds, c.slots) << c.what;
    // The two are exclusive: the tile stands in for the slots when there are none, and the jar
    // chip appears only beside slots.
    EXPECT_EQ(scene->food_tray->find_child("CulturesTile") != nullptr, c.slots.empty()) << c.what;
    EXPECT_EQ(scene->food_tray->find_child("JarChip") != nullptr, !c.slots.empty()) << c.what;
  }
}

TEST_F(DeskUiTest, TheTabButtonsRebuildOnlyWhenTheOtherTabIsPressed) {
  open_ui();
  // _builds is compared before and after, so the test sees a rebuild even when the result looks
  // the same.
  const int before = scene->_builds;
  auto* fresh = scene->food_tray->find_child_of<eng::Button>("Tab_fresh");
  ASSERT_NE(fresh, nullptr);
  fresh->pressed.emit();
  // A frame runs after each press, so a rebuild put off until the next frame would be counted too.
  frames(1);
  EXPECT_EQ(scene->_builds, before);
  scene->food_tray->find_child_of<eng::Button>("Tab_live")->pressed.emit();
  frames(1);
  EXPECT_EQ(scene->_builds, before + 1);
  EXPECT_EQ(scene->_tray_tab, "live");
}

TEST_F(DeskUiTest, ALiveSlotShowsItsPortionsAndDimsWhenTheCultureIsEmpty) {
  add("ant", Stage::adult);
  gs->data.cultures.clear();
  const int64_t per = BugDB::live("aphids")->portion;
  // Three and a half portions must show as ×3, since a part of a portion cannot be served. The
  // portion size comes from the database, so the test holds when that number changes.
  gs->data.cultures["aphids"] = Culture{.pop = double(per) * 3.5};
  gs->data.cultures["crickets"] = Culture{.pop = 0.0};
  open_ui();
  scene->_tray_tab = "live";
  scene->_build_ui();
  ui->layout();
  auto* aphids = scene->food_slots.at("aphids");
  auto* crickets = scene->food_slots.at("crickets");
  EXPECT_EQ(text_of(aphids, "badge"), "×3");
  EXPECT_EQ(aphids->alpha(), 1.0f);
  EXPECT_EQ(text_of(crickets, "badge"), "×0");
  EXPECT_FLOAT_EQ(crickets->alpha(), 0.45f);
  // An empty culture starts no drag and says why.
  touch(eng::UiTouch::press(0, centre(crickets)));
  // The refusal has two halves: no drag begins, and the toast names the food in lower case within
  // the sentence.
  EXPECT_TRUE(scene->_drag_food.empty());
  EXPECT_EQ(scene->_toast_text,
            Loc::format(gs->text().t("culture_low"), {gs->text().lower(gs->text().t("crickets"))}));
}

TEST_F(DeskUiTest, AReleaseLandsOnTheFloorClampedInsideTheGlassOrIsRefused) {
  add("ant", Stage::adult);
  open_ui();
  // There are two limits on each axis. A point a little outside the landing area is pulled in (x
  // 0.225 becomes 0.19, z 0.17 becomes 0.12), while one further out (x 0.24 or z 0.19) is refused
  // altogether.
  struct Case {
    float x, z;
    bool lands;
    float lx, lz;
  } cases[] = {
      {0.0f, 0.0f, true, 0.0f, 0.0f},      {0.1f, -0.05f, true, 0.1f, -0.05f},
      {0.225f, 0.0f, true, 0.19f, 0.0f},   {-0.225f, 0.0f, true, -0.19f, 0.0f},
      {0.0f, 0.17f, true, 0.0f, 0.12f},    {0.0f, -0.17f, true, 0.0f, -0.12f},
      {0.24f, 0.0f, false, 0.0f, 0.0f},    {0.0f, 0.19f, false, 0.0f, 0.0f},
      {-0.24f, -0.19f, false, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    const auto at = scene->_food_target(floor_px(c.x, c.z));
    ASSERT_EQ(at.has_value(), c.lands) << c.x << "," << c.z;
    // A refused point has no position to compare.
    if (!at) continue;
    EXPECT_NEAR(at->x, c.lx, 1e-3f) << c.x << "," << c.z;
    EXPECT_EQ(at->y, 0.0f);
    EXPECT_NEAR(at->z, c.lz, 1e-3f) << c.x << "," << c.z;
  }
  // Over the side panel there is no floor, whatever lies behind it.
  EXPECT_FALSE(scene->_food_target({DeskScene::SIDE_W - 1.0f, 400.0f}));
}

TEST_F(DeskUiTest, ADragFromASlotDropsTheFoodWhereTheFingerLetsGo) {
  const int64_t ant = add("ant", Stage::adult);
  const int64_t beetle = add("ladybug", Stage::adult);
  gs->data.cultures.clear();
  const int64_t per = BugDB::live("aphids")->portion;
  // Exactly two portions, so that one drop leaves one and the second, failed drop can show that
  // nothing more was taken.
  gs->data.cultures["aphids"] = Culture{.pop = double(per) * 2.0};
  open_ui();
  // The two creatures stand on opposite sides, so the release point at x 0.12 is right by the
  // beetle and well away from the ant.
  place(ant, -0.12f, 0.0f);
  place(beetle, 0.12f, 0.0f);
  scene->_tray_tab = "live";
  scene->_build_ui();
  ui->layout();
  // Taken just before the drag, so the single extra child after the release is the dropped piece.
  const size_t pieces = scene->contents->child_count();
  eng::Control* slot = scene->food_slots.at("aphids");
  const glm::vec2 start = centre(slot);
  ASSERT_TRUE(touch(eng::UiTouch::press(0, start)));
  EXPECT_EQ(scene->_drag_food, "aphids");
  ASSERT_NE(scene->_drag_ghost.get(), nullptr);
  EXPECT_EQ(scene->_drag_ghost->parent(), scene->overlay);
  // A second finger changes nothing; the holding finger moves the ghost.
  touch(eng::UiTouch::press(1, start));
  // The drag stays with the finger that began it, index 0, although finger 1 pressed the same
  // slot.
  EXPECT_EQ(scene->_drag_index, 0);
  const glm::vec2 over = floor_px(0.12f, 0.0f);
  touch(eng::UiTouch::drag(0, over, over - start));
  // The drag keeps the finger's true position, while the ghost is drawn shifted by the grip. The
  // target is found from the finger and not from the ghost.
  EXPECT_EQ(scene->_drag_pos, over);
  EXPECT_EQ(scene->_drag_ghost->position(), over - DeskScene::GHOST_GRIP);
  EXPECT_EQ(scene->_wanted_near(over), beetle);
  touch(eng::UiTouch::release(0, over));
  EXPECT_TRUE(scene->_drag_food.empty());
  EXPECT_EQ(scene->_drag_ghost.get(), nullptr);
  EXPECT_EQ(scene->contents->child_count(), pieces + 1);
  EXPECT_EQ(gs->portions("aphids"), 1);
  // The portion is taken at the release, but the badge is only rewritten by the frame's refresh,
  // hence the frame before reading it. The same slot is still in use, so the drop must not rebuild
  // the tray.
  frames(1);
  EXPECT_EQ(text_of(slot, "badge"), "×1") << "the frame's refresh follows the culture";

  // Let go over the side panel: nothing dropped, nothing taken.
  touch(eng::UiTouch::press(0, start));
  touch(eng::UiTouch::release(0, {200.0f, 300.0f}));
  EXPECT_EQ(scene->contents->child_count(), pieces + 1);
  // The portion is charged only when the food lands, so a refused drop needs no refund.
  EXPECT_EQ(gs->portions("aphids"), 1);
  EXPECT_EQ(scene->_toast_text, gs->text().t("drop_inside"));
  // Far from every creature nobody is preferred.
  EXPECT_EQ(scene->_wanted_near(floor_px(0.0f, 0.1f)), -1);
}

TEST_F(DeskUiTest, ARebuildMidDragLeavesNoGhostAndToolModesSilenceTheTray) {
  add("ant", Stage::adult);
  open_ui();
  eng::Control* slot = scene->food_slots.at("leaf");
  touch(eng::UiTouch::press(0, centre(slot)));
  ASSERT_FALSE(scene->_drag_food.empty());
  // The rebuild makes new slots, so the pointer taken above must not be used after this; the later
  // presses look the slot up again.
  scene->_build_ui();
  frames(1);
  EXPECT_TRUE(scene->_drag_food.empty());
  EXPECT_EQ(scene->_drag_ghost.get(), nullptr);
  // -1 means that no finger holds a food.
  EXPECT_EQ(scene->_drag_index, -1);

  // A tool mode that starts mid-drag ends the drag too.
  ui->layout();
  touch(eng::UiTouch::press(0, centre(scene->food_slots.at("leaf"))));
  ASSERT_FALSE(scene->_drag_food.empty());
  scene->set_spray_mode(true);
  EXPECT_TRUE(scene->_drag_food.empty());
  EXPECT_EQ(scene->_drag_ghost.get(), nullptr);
  scene->set_spray_mode(false);

  // The flag is set directly, without set_clean_mode(), and the old toast text is cleared, so any
  // text found afterwards must come from the press.
  scene->_clean_mode = true;
  scene->_toast_text.clear();
  ui->layout();
  touch(eng::UiTouch::press(0, centre(scene->food_slots.at("leaf"))));
  EXPECT_TRUE(scene->_drag_food.empty());
  EXPECT_TRUE(scene->_toast_text.empty()) << "ignored without a word";
}

TEST_F(DeskUiTest, AnEmptyTerrariumSendsThePlayerToTheGarden) {
  open_ui();
  // With no creature to feed, the press is refused before a drag begins, and the toast uses the
  // same text as the tutorial's first lesson.
  touch(eng::UiTouch::press(0, centre(scene->food_slots.at("fruit"))));
  EXPECT_TRUE(scene->_drag_food.empty());
  EXPECT_EQ(scene->_toast_text, gs->text().t("tut_go_catch"));
}

TEST_F(DeskUiTest, TheLikesMarkFollowsTheSelectionAndNeverShowsForADormantStage) {
  const int64_t ant = add("ant", Stage::adult);
  const int64_t egg = add("ladybug", Stage::egg);
  open_ui();
  struct Case {
    const char* what;
    int64_t sel;
    bool any;
  } cases[] = {{"nobody", -1, false}, {"an ant", ant, true}, {"an egg", egg, false}};
  for (const Case& c : cases) {
    scene->_selected = c.sel;
    // The selection is only a stored id, so the marks are refreshed by hand after changing it.
    scene->_refresh_info(true);
    bool any = false;
    for (auto& [k, slot] : scene->food_slots) {
      auto* dot = slot->meta_control_as<eng::CustomDraw>("dot");
      ASSERT_NE(dot, nullptr);
      // The expected foods are worked out from the database, so a change of taste there does not
      // break the test. Only the ant can expect marks, as the egg is dormant.
      const bool liked = c.sel == ant && BugDB::stage_pref("ant", Stage::adult, k) > 0.0;
      EXPECT_EQ(dot->is_visible(), liked) << c.what << " " << k;
      any = any || dot->is_visible();
    }
    // Guards the loop above against passing emptily: if the ant liked none of the foods on the
    // tray, each slot would agree and this check would fail.
    EXPECT_EQ(any, c.any) << c.what;
  }
}

TEST_F(DeskUiTest, TheLetterChipShowsOnlyWhileALetterIsPending) {
  ASSERT_FALSE(Events::all().empty());
  // A real id from the event list is used, and it is set before opening because the chip is made
  // during the build.
  gs->data.events["pending"] = Events::all().front().id;
  open_ui();
  ASSERT_NE(scene->letter_chip, nullptr);
  gs->data.events["pending"] = "";
  scene->_build_ui();
  EXPECT_EQ(scene->letter_chip, nullptr);
}

TEST_F(DeskUiTest, ANewLetterRebuildsTheBarOnlyWhileNothingIsOpen) {
  ASSERT_FALSE(Events::all().empty());
  const std::string id = Events::all().front().id;
  struct Case {
    const char* what;
    bool shop, dialog, rebuilt;
  } cases[] = {{"nothing open", false, false, true},
               {"shop shown", true, false, false},
               {"dialog open", false, true, false}};
  for (const Case& c : cases) {
    // Cleared before each opening so that the desk starts without a letter, and the one set below
    // is new to it.
    gs->data.events["pending"] = "";
    open_ui();
    if (c.shop) scene->modal()->show();
    if (c.dialog) scene->modal_root()->add<eng::Control>();
    scene->_toast_text.clear();
    // Counted after the shop or dialog is opened, so only a rebuild caused by the signal can raise
    // it.
    const int before = scene->_builds;
    gs->data.events["pending"] = id;
    gs->events_changed.emit();
    EXPECT_EQ(scene->_builds, before + (c.rebuilt ? 1 : 0)) << c.what;
    // Rebuild, chip and toast go together: with something open, none of the three may happen, as a
    // rebuild would close the dialog.
    EXPECT_EQ(scene->letter_chip != nullptr, c.rebuilt) << c.what;
    EXPECT_EQ(!scene->_toast_text.empty(), c.rebuilt) << c.what;
    scene->queue_free();
    frames(1);
  }
}

TEST_F(DeskUiTest, TheQuestChipCountsTodaysQuestsThatReachedTheirGoal) {
  Json& quests = gs->daily()["quests"];
  ASSERT_TRUE(quests.is_array());
  ASSERT_GE(quests.size(), 2u);
  const size_t total = quests.size();
  // Progress is set equal to the goal, the lowest value that counts as reached. A quest without a
  // goal is treated as having a goal of 1.
  quests[0]["n"] = eng::json_get_int(quests[0], "goal", 1);
  quests[1]["n"] = eng::json_get_int(quests[1], "goal", 1);
  quests[1]["done"] = true;  // claimed still counts
  open_ui();
  // One quest is reached but unclaimed and the other claimed, so 2 shows that both kinds count.
  // The total is read from the list, not fixed here.
  EXPECT_EQ(text_of(scene->quest_chip, "label"), "2/" + std::to_string(total));
}
