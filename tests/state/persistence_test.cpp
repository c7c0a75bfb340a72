// Loading, saving, the backup, migration and normalisation of the save data.

#include <cmath>
#include <filesystem>

#include "engine/core/base64.h"
#include "state/bug_db.h"
#include "state_fixture.h"

namespace {

TEST_F(StateTest, NewGameWhenThereIsNoSave) {
  GameState gs(seams());
  gs.load_game();
  const SaveData& d = gs.data;
  EXPECT_EQ(d.version, 6);
  EXPECT_EQ(d.coins, 300);
  EXPECT_EQ(d.active, 1);
  EXPECT_EQ(d.next_id, 1);
  EXPECT_EQ(d.next_tid, 2);
  EXPECT_EQ(d.next_uid, 5000);
  ASSERT_EQ(d.terrariums.size(), 1u);
  EXPECT_EQ(d.terrariums[0].kind, "insect");
  EXPECT_EQ(d.terrariums[0].decor.size(), 7u);
  EXPECT_EQ(d.terrariums[0].decor.front().uid, 1001);
  EXPECT_EQ(d.terrariums[0].decor.back().item, "water_dish");
  EXPECT_EQ(d.owned_substrates, std::vector<std::string>{"forest"});
  EXPECT_EQ(d.discovered, std::vector<std::string>{"yard"});
  EXPECT_FALSE(d.tutorial_done);
  EXPECT_FALSE(d.setup.desk);
  EXPECT_FALSE(d.setup.tank);
  EXPECT_EQ(d.cultures.size(), 2u);
  EXPECT_DOUBLE_EQ(d.cultures.at("aphids").pop, 40.0);
  EXPECT_DOUBLE_EQ(d.cultures.at("crickets").pop, 15.0);
  EXPECT_EQ(eng::json_get_int(d.story, "seen", 0), -1);
  EXPECT_EQ(d.desk.next_uid, 5);
  EXPECT_GE(d.world_seed, 1);
  EXPECT_LE(d.world_seed, 100000);
  EXPECT_DOUBLE_EQ(d.last_time, clock.unix);
  EXPECT_DOUBLE_EQ(gs.last_catch_up(), 0.0);
  EXPECT_TRUE(gs.tutorial_active());
}

TEST_F(StateTest, SaveThenLoadGivesTheSameData) {
  GameState a(seams());
  a.load_game();
  a.data.coins = 1234;
  Bug b;
  b.id = 1;
  b.type = "snail";
  b.stage = "nymph";
  b.bred = true;
  b.parent = 7;
  b.hunger = 12.5;
  a.data.bugs.push_back(b);
  a.data.next_id = 8;
  ASSERT_TRUE(a.save());
  GameState c(seams());
  c.load_game();
  EXPECT_EQ(to_json(c.data), to_json(a.data));
}

}  // namespace
