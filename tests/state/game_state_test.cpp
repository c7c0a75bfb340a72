// The per-frame tick, settings, tutorial state, new terrariums and screenshot staging.

#include "state/bug_db.h"
#include "state_fixture.h"

using namespace glim;

namespace {

// Each test builds its own GameState from the fixture's seams and reads the effects from the fakes
// and the save file.
class Shell : public StateTest {
 protected:
  // The caller owns the game. It is loaded before use, and loading a new game writes no file,
  // which the autosave test relies on.
  std::unique_ptr<GameState> started() {
    auto gs = std::make_unique<GameState>(seams());
    gs->load_game();
    return gs;
  }
  int saves_on_disk_changed_count = 0;
};

TEST_F(Shell, TickAddsPlayTimeAndAutosavesAfterTenSeconds) {
  auto gs = started();
  for (int i = 0; i < 100; ++i) gs->tick(0.1);  // 10.0 s: not above 10 yet
  EXPECT_NEAR(gs->play_s(), 10.0, 1e-9);
  EXPECT_FALSE(eng::file_exists(save_file()));
  // The limit must be passed, not just reached: this 101st tick brings the time to about 10.1
  // seconds and triggers the write. Reminders are written along with the save.
  gs->tick(0.1);
  EXPECT_TRUE(eng::file_exists(save_file()));
  EXPECT_EQ(reminders.writes, 1);
  // The timer starts again from zero and does not carry the extra 0.1 over; otherwise one of these
  // 100 ticks would already pass 10 seconds and write.
  for (int i = 0; i < 100; ++i) gs->tick(0.1);
  EXPECT_EQ(reminders.writes, 1);
  gs->tick(0.1);
  EXPECT_EQ(reminders.writes, 2);
}

TEST_F(Shell, FrameTimeIsCappedAndBadValuesCountAsZero) {
  auto gs = started();
  // A huge step counts as no more than OFFLINE_CAP.
  gs->tick(1e9);
  EXPECT_DOUBLE_EQ(gs->play_s(), GameState::OFFLINE_CAP);
  // Infinity adds nothing, unlike the large finite step above, and a NaN must not reach the sum
  // because it would stay there for good.
  gs->tick(-3.0);
  gs->tick(std::nan(""));
  gs->tick(std::numeric_limits<double>::infinity());
  EXPECT_DOUBLE_EQ(gs->play_s(), GameState::OFFLINE_CAP);
}

TEST_F(Shell, CloseAndPauseSave) {
  auto gs = started();
  // No time has passed, so the write comes from the close itself and not from the autosave timer.
  gs->on_close_requested();
  EXPECT_EQ(reminders.writes, 1);
  gs->on_app_paused();
  EXPECT_EQ(reminders.writes, 2);
  EXPECT_TRUE(eng::file_exists(save_file()));
}

TEST_F(Shell, SoundSettingsAreStoredAppliedAndSaved) {
  auto gs = started();
  // Drops whatever loading applied, so the indexes below belong to the two setters.
  sound.applied.clear();
  gs->set_sound(false);
  gs->set_music(false);
  ASSERT_EQ(sound.applied.size(), 2u);
  // The pair is sound, then music. Each setter passes on both values, so music is still on after
  // the first call.
  EXPECT_EQ(sound.applied[0], std::make_pair(false, true));
  EXPECT_EQ(sound.applied[1], std::make_pair(false, false));
  // No tick ran, so the setters themselves must have saved.
  Json saved = read_save();
  EXPECT_EQ(saved["sound"], false);
  EXPECT_EQ(saved["music"], false);
}

TEST_F(Shell, TutorialStepSendsOneEventPerChange) {
  auto gs = started();
  gs->set_tutorial_step("find");
  // Repeating the current step and setting an empty one send no event, so four calls give two.
  gs->set_tutorial_step("find");
  gs->set_tutorial_step("");
  gs->set_tutorial_step("net");
  ASSERT_EQ(usage.events.size(), 2u);
  EXPECT_EQ(usage.events[0].first, "tutorial_step");
  EXPECT_EQ(usage.events[0].second, Json::object({{"step", "find"}}));
  EXPECT_EQ(usage.events[1].second, Json::object({{"step", "net"}}));
  EXPECT_EQ(gs->tutorial_step(), "net");
}

TEST_F(Shell, FinishAndRestartTheTutorial) {
  auto gs = started();
  gs->set_tutorial_step("feed");
  // Removes the event for "feed", so that the first entry below comes from finishing.
  usage.events.clear();
  gs->finish_tutorial();
  EXPECT_FALSE(gs->tutorial_active());
  EXPECT_EQ(gs->tutorial_step(), "");
  ASSERT_EQ(usage.events.size(), 1u);
  EXPECT_EQ(usage.events[0].first, "tutorial_done");
  EXPECT_EQ(read_save()["tutorial_done"], true);

  // Restarting goes back to "find" and reports it like any other step, which makes the second
  // event.
  gs->restart_tutorial();
  EXPECT_TRUE(gs->tutorial_active());
  EXPECT_EQ(gs->tutorial_step(), "find");
  ASSERT_EQ(usage.events.size(), 2u);
  EXPECT_EQ(usage.events[1].first, "tutorial_step");
  EXPECT_EQ(read_save()["tutorial_done"], false);
}

TEST_F(Shell, NewTerrariumOfEachKind) {
  auto gs = started();
  const double room = gs->room_temp();
  struct Case {
    const char* kind;
    size_t decor;
    std::string substrate;
    int64_t heat;
    double humid;
  };
  // An unknown kind such as "castle" gets the same furnishing as "insect".
  const Case cases[] = {{"insect", 7, "forest", 0, 60.0},
                        {"vivarium", 5, "sand", 1, 40.0},
                        {"paludarium", 6, "forest", 0, 78.0},
                        {"castle", 7, "forest", 0, 60.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Terrarium t = gs->new_terrarium(3, c.kind);
    EXPECT_EQ(t.id, 3);
    EXPECT_EQ(t.kind, c.kind);  // the record keeps the given kind
    EXPECT_EQ(t.substrate, c.substrate);
    EXPECT_EQ(t.heat, c.heat);
    EXPECT_DOUBLE_EQ(t.humid, c.humid);
    // Each heat step adds 4 degrees to the room: the vivarium with heat 1 starts at room + 4, the
    // others at room temperature.
    EXPECT_DOUBLE_EQ(t.temp, room + 4.0 * double(c.heat));
    EXPECT_DOUBLE_EQ(t.clean, 100.0);
    EXPECT_DOUBLE_EQ(t.water, 100.0);
    EXPECT_FALSE(t.drops);
    ASSERT_EQ(t.decor.size(), c.decor);
    // Decor ids are built from the terrarium id: 3 * 1000 + 1 = 3001 for the first piece, then
    // upwards without gaps.
    for (size_t i = 0; i < t.decor.size(); ++i) EXPECT_EQ(t.decor[i].uid, 3001 + int64_t(i));
    EXPECT_EQ(t.decor.back().item, "water_dish");
    EXPECT_TRUE(t.smudge.empty());
  }
}

TEST_F(Shell, ScreenshotStagingBuildsTheFixedState) {
  auto gs = started();
  // A value unlike the staged 640, so the check shows that the old state was replaced.
  gs->data.coins = 5;
  // Both records are partial: the first gives no growth and the second no stage, so staging has to
  // accept missing fields.
  Json staged_bugs = Json::array(
      {Json::object({{"type", "snail"}, {"stage", "nymph"}, {"hunger", 33.0}, {"happy", 90.0}}),
       Json::object({{"type", "lizard"}, {"growth", 50.0}})});
  gs->reset_for_screenshots(staged_bugs);
  const SaveData& d = gs->data;
  // Saving is off, so the staged state cannot overwrite the player's file.
  EXPECT_FALSE(gs->save_enabled);
  EXPECT_EQ(d.coins, 640);
  EXPECT_EQ(d.world_seed, 4711);
  EXPECT_TRUE(d.tutorial_done);
  EXPECT_TRUE(d.setup.desk);
  EXPECT_TRUE(d.setup.tank);
  EXPECT_EQ(d.login, Json::object({{"day", gs->day_key(0)}, {"streak", 3}, {"claimed", true}}));
  EXPECT_DOUBLE_EQ(d.terrariums[0].clean, 62.0);
  ASSERT_EQ(d.bugs.size(), 2u);
  EXPECT_EQ(d.bugs[0].type, "snail");
  EXPECT_EQ(d.bugs[0].stage, Stage::nymph);
  EXPECT_DOUBLE_EQ(d.bugs[0].hunger, 33.0);
  EXPECT_DOUBLE_EQ(d.bugs[0].happy, 90.0);
  EXPECT_EQ(d.bugs[1].terrarium, 1);  // the first terrarium, whatever the species' home
  EXPECT_DOUBLE_EQ(d.bugs[1].growth, 50.0);
}

TEST_F(Shell, InstanceIsTheInstalledModel) {
  GameState gs(seams());
  GameState::set_instance(&gs);
  EXPECT_EQ(&GameState::instance(), &gs);
  // The game lives on the stack and the installed pointer does not own it, so it is cleared before
  // the object goes out of scope.
  GameState::set_instance(nullptr);
  EXPECT_EQ(GameState::instance_or_null(), nullptr);
}

}  // namespace
