// Loading, saving, the backup, migration and normalisation of the save data.

#include <cmath>
#include <filesystem>
#include <set>

#include "engine/core/base64.h"
#include "state/bug_db.h"
#include "state_fixture.h"

using namespace glim;

namespace fs = std::filesystem;

namespace {

// The record has no `morph`, `ail` or `parent`, so loading must supply them. `caught_at` is 1000
// plus the id, which gives each creature its own time: bug 1 has 1001, the value that the rebuilt
// discoveries are checked against.
Json bug_json(int64_t id, const std::string& type, const std::string& stage = "adult") {
  return Json::object({{"id", id},
                       {"type", type},
                       {"terrarium", 1},
                       {"hunger", 80.0},
                       {"happy", 70.0},
                       {"growth", 10.0},
                       {"caught_at", 1000.0 + double(id)},
                       {"stage", stage}});
}

// Searches by id because loading can drop or renumber records, so a position in the file need not
// match one in `bugs`. The pointer points into that vector and goes stale when the vector grows or
// shrinks.
const Bug* find_bug(const GameState& gs, int64_t id) {
  for (const Bug& b : gs.data.bugs) {
    if (b.id == id) return &b;
  }
  return nullptr;
}

// Fixture for tests that edit a save as JSON, load it through a real model and check the result.
// `current_save` makes the content, and `load` writes it to disk and reads it back, so the file
// path is exercised too.
class Persistence : public StateTest {
 protected:
  // A current save with the given changes over a new game's data.
  Json current_save(const Json& changes = Json::object()) {
    // This model is never loaded. It is needed just to build the default data, so the save file on
    // disk plays no part here.
    GameState gs(seams());
    Json j = to_json(gs.default_data());
    // A new game has the tutorial and setup flags false. Setting them makes the file look like a
    // game in progress.
    j["tutorial_done"] = true;
    j["setup"] = Json::object({{"desk", true}, {"tank", true}});
    // Each change replaces a whole top-level value. Passing `setup` with one flag would therefore
    // lose the other; nested edits are made on the returned JSON instead.
    for (auto it = changes.begin(); it != changes.end(); ++it) j[it.key()] = it.value();
    return j;
  }

  // Loads the given file content in a fresh model.
  std::unique_ptr<GameState> load(const Json& file) {
    write_save(file);
    // The model is created after the file is written and reads it in `load_game`. Values that a
    // test finds in it have gone through parsing, migration and normalisation.
    auto gs = std::make_unique<GameState>(seams());
    gs->load_game();
    return gs;
  }
};

// ---- new game, save, load ----

TEST_F(Persistence, NewGameWhenThereIsNoSave) {
  GameState gs(seams());
  gs.load_game();
  const SaveData& d = gs.data;
  EXPECT_EQ(d.version, 6);
  EXPECT_EQ(d.coins, 300);
  EXPECT_EQ(d.active, 1);
  EXPECT_EQ(d.next_id, 1);
  EXPECT_EQ(d.next_tid, 2);
  // The counter starts well above the uids of the starting decor, which begin at 1001, so new
  // pieces cannot collide with them.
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
  // The fallback 0 differs from the expected -1, so a missing key fails the check instead of
  // passing by accident. The fallback "x" on the next line does the same for an empty string.
  EXPECT_EQ(eng::json_get_int(d.story, "seen", 0), -1);
  EXPECT_EQ(eng::json_get_string(d.events, "pending", "x"), "");
  EXPECT_EQ(d.desk.next_uid, 5);
  // The seed is tested by range, 1 to 100000 with both ends allowed, as no single value is
  // promised.
  EXPECT_GE(d.world_seed, 1);
  EXPECT_LE(d.world_seed, 100000);
  EXPECT_DOUBLE_EQ(d.last_time, clock.t);
  EXPECT_DOUBLE_EQ(gs.last_catch_up(), 0.0);
  EXPECT_TRUE(gs.tutorial_active());
  // loading applies the sound settings
  ASSERT_EQ(sound.applied.size(), 1u);
  EXPECT_EQ(sound.applied[0], std::make_pair(true, true));
}

// Fills fields that a new game leaves at their defaults, then compares two models through
// `to_json`. A field that is written but not read back, or the reverse, shows up as a difference.
TEST_F(Persistence, SaveWritesTabIndentedJsonThatLoadsBackEqual) {
  GameState a(seams());
  a.load_game();
  a.data.coins = 1234;
  Bug b;
  b.id = 1;
  b.type = "snail";
  b.stage = Stage::nymph;
  b.bred = true;
  b.parent = 7;
  b.hunger = 12.5;
  b.morph = "";
  a.data.bugs.push_back(b);
  // The counter must stay above the ids in use, or loading would raise it and the two states would
  // differ. Here 8 is above bug 1.
  a.data.next_id = 8;
  a.data.found["snail"].stages = {Stage::egg, Stage::nymph};
  a.data.found["snail"].morphs = {"pink"};
  a.data.found["snail"].bred = 2;
  a.data.gfx = "low";
  a.data.welcome_seen = true;
  a.data.review = Json::object({{"asked", 1}});
  ASSERT_TRUE(a.save());
  EXPECT_EQ(reminders.writes, 1);

  auto text = eng::read_file(save_file());
  ASSERT_TRUE(text);
  // `rfind` with position 0 can match only at the start, so this is a prefix test. It fixes the
  // tab indent and `version` as the first key.
  EXPECT_EQ(text->rfind("{\n\t\"version\": 6", 0), 0u) << text->substr(0, 40);

  GameState c(seams());
  c.load_game();
  EXPECT_EQ(to_json(c.data), to_json(a.data));
  // The second model has seen nothing but the file, so this answer has to come from saved data.
  EXPECT_TRUE(c.egg_seen());
}

TEST_F(Persistence, SmudgeTextSurvivesARoundTrip) {
  std::string map(GameState::SMUDGE_SIZE, char(0));
  // The bytes run from 0 to 199 and repeat. Those above 127 are negative where `char` is signed,
  // so the round trip also covers the high bit.
  for (size_t i = 0; i < map.size(); ++i) map[i] = char(i % 200);
  Json file = current_save();
  file["terrariums"][0]["smudge"] = eng::base64_encode(std::string_view(map));
  auto gs = load(file);
  ASSERT_TRUE(gs->save());
  Json saved = read_save();
  EXPECT_EQ(saved["terrariums"][0]["smudge"], file["terrariums"][0]["smudge"]);
}

// ---- migration ----

TEST_F(Persistence, VersionOneBecomesOneInsectTerrarium) {
  Json v1 =
      Json::object({{"version", 1},
                    {"coins", 50},
                    {"clean", 40},
                    {"bugs", Json::array({bug_json(1, "ant", "larva"), bug_json(2, "bee")})}});
  // Terrarium 4 does not exist in a version 1 game, which has no list of terrariums. Migration
  // must put this creature in terrarium 1 with the other one.
  v1["bugs"][0]["terrarium"] = 4;
  auto gs = load(v1);
  const SaveData& d = gs->data;
  EXPECT_EQ(d.version, 6);
  ASSERT_EQ(d.terrariums.size(), 1u);
  EXPECT_EQ(d.terrariums[0].id, 1);
  EXPECT_EQ(d.terrariums[0].kind, "insect");
  EXPECT_DOUBLE_EQ(d.terrariums[0].clean, 40.0);
  // Glass is kept as a map of bytes, where a byte v means a clarity of 100 - v / 2.55. One step is
  // about 0.39, so rounding to a byte moves the value by less than 0.2, the tolerance here.
  EXPECT_NEAR(d.terrariums[0].glass, 40.0, 0.2);
  // The old top-level `clean` moves into the terrarium. It must not also stay among the unknown
  // keys, which are written back on saving.
  EXPECT_FALSE(d.extra.contains("clean"));
  ASSERT_EQ(d.bugs.size(), 2u);
  for (const Bug& b : d.bugs) {
    EXPECT_EQ(b.terrarium, 1);
    // Bug 1 was stored as a larva. Saves this old have their stages set to adult.
    EXPECT_EQ(b.stage, Stage::adult);
  }
  ASSERT_EQ(d.found.size(), 2u);
  EXPECT_EQ(d.found.at("ant").n, 1);
  EXPECT_DOUBLE_EQ(d.found.at("ant").first, 1001.0);
  EXPECT_EQ(d.found.at("bee").stages, std::vector<StageName>{Stage::adult});
  EXPECT_TRUE(d.setup.desk);
  EXPECT_TRUE(d.setup.tank);
  EXPECT_TRUE(d.tutorial_done);
  EXPECT_EQ(d.coins, 50);
}

// The stored `found` is thrown away, so the mantis with its count of 9 disappears. Ants 1 and 3
// give a count of 2 and a first time of 1001, the earlier of 1001 and 1003.
TEST_F(Persistence, VersionTwoRebuildsDiscoveriesFromTheCreatures) {
  Json file = current_save();
  file["version"] = 2;
  file["bugs"] = Json::array({bug_json(1, "ant"), bug_json(2, "snail"), bug_json(3, "ant")});
  file["found"] = Json::object({{"mantis", Json::object({{"n", 9}, {"first", 5.0}})}});
  auto gs = load(file);
  const auto& found = gs->data.found;
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found.at("ant").n, 2);
  EXPECT_DOUBLE_EQ(found.at("ant").first, 1001.0);
  EXPECT_EQ(found.at("snail").n, 1);
  EXPECT_EQ(found.at("ant").stages, std::vector<StageName>{Stage::adult});
}

// Runs the same ladybug larva through five versions. Version 3 still has its stage and its found
// stages reset to adult; from version 4 on both are kept. A version above 6 is not lowered.
TEST_F(Persistence, LaterVersionsChangeOnlyWhatTheyMust) {
  struct Case {
    int64_t version;
    int64_t loaded_version;
    Stage stage_after;  // of a stored ladybug larva
    std::vector<StageName> found_stages;
  };
  const Case cases[] = {
      {3, 6, Stage::adult, {Stage::adult}},
      {4, 6, Stage::larva, {Stage::egg, Stage::larva}},
      {5, 6, Stage::larva, {Stage::egg, Stage::larva}},
      {6, 6, Stage::larva, {Stage::egg, Stage::larva}},
      {9, 9, Stage::larva, {Stage::egg, Stage::larva}},  // a newer save keeps its version
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("version " + std::to_string(c.version));
    Json file = current_save();
    file["version"] = c.version;
    file["bugs"] = Json::array({bug_json(1, "ladybug", "larva")});
    file["found"] = Json::object(
        {{"ladybug", Json::object({{"n", 1}, {"stages", Json::array({"egg", "larva"})}})}});
    auto gs = load(file);
    EXPECT_EQ(gs->data.version, c.loaded_version);
    // The count is asserted before `bugs[0]` is read, since indexing an empty vector is undefined
    // behaviour.
    ASSERT_EQ(gs->data.bugs.size(), 1u);
    EXPECT_EQ(gs->data.bugs[0].stage, c.stage_after);
    EXPECT_EQ(gs->data.found.at("ladybug").stages, c.found_stages);
    EXPECT_EQ(gs->data.terrariums.size(), 1u);
  }
}

// With no flags stored, a past catch, a living creature or a finished tutorial counts as having
// played. A stored `tutorial_done` wins over that guess: in the last row it stays false after
// three catches, while the setup is still taken as done.
TEST_F(Persistence, TutorialAndSetupInferredFromPlay) {
  struct Case {
    const char* name;
    Json changes;
    bool tutorial_done;
    bool setup;
  };
  const Case cases[] = {
      {"never played", Json::object(), false, false},
      {"caught before", Json::object({{"total_caught", 2}}), true, true},
      {"has creatures", Json::object({{"bugs", Json::array({bug_json(1, "ant")})}}), true, true},
      {"finished the tutorial", Json::object({{"tutorial_done", true}}), true, true},
      {"tutorial not finished", Json::object({{"tutorial_done", false}, {"total_caught", 3}}),
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built by hand because `current_save` would store both flags and leave nothing to infer.
    // Version 6 shows that the inference does not depend on migrating an old save.
    Json file =
        Json::object({{"version", 6}, {"terrariums", Json::array({Json::object({{"id", 1}})})}});
    for (auto it = c.changes.begin(); it != c.changes.end(); ++it) file[it.key()] = it.value();
    auto gs = load(file);
    EXPECT_EQ(gs->data.tutorial_done, c.tutorial_done);
    EXPECT_EQ(gs->data.setup.desk, c.setup);
    EXPECT_EQ(gs->data.setup.tank, c.setup);
  }
}

// ---- merge over the defaults ----

TEST_F(Persistence, MergeKeepsUnknownKeysAndReplacesWholeValues) {
  // Puts a foreign key at each level of the save: top level, terrarium, decor, bug, discovery,
  // culture, desk and setup. All must come back out, so that a save from a newer game loses
  // nothing when this one writes it.
  Json file = current_save();
  file["future_feature"] = Json::object({{"level", 3}});
  file["terrariums"][0]["label"] = "Kitchen";
  file["terrariums"][0]["decor"][0]["tint"] = "red";
  file["terrariums"][0]["bad"]["cold"] = 4.0;
  Json bug = bug_json(1, "ant");
  bug["nickname"] = "Ada";
  file["bugs"] = Json::array({bug});
  file["found"] =
      Json::object({{"ant", Json::object({{"n", 1}, {"stages", {"adult"}}, {"note", "garden"}})}});
  file["cultures"]["aphids"]["strain"] = "green";
  file["desk"]["lamp_on"] = true;
  file["setup"]["room"] = true;
  file["events"] = Json::object({{"pending", "wallet"}});  // lacks the other keys on purpose
  file["poll"] = Json::object({{"answer", 2}});
  file["notify_asked"] = false;
  auto gs = load(file);

  // `events` is taken as a whole value and is not filled up with default keys. Code that reads it
  // must cope with missing ones.
  EXPECT_EQ(gs->data.events, Json::object({{"pending", "wallet"}}));
  // The first check asks whether a value is present, the second what it is. A stored false must
  // stay distinct from a key that was absent.
  ASSERT_TRUE(gs->data.notify_asked);
  EXPECT_FALSE(*gs->data.notify_asked);
  ASSERT_TRUE(gs->save());
  Json saved = read_save();
  EXPECT_EQ(saved["future_feature"], file["future_feature"]);
  EXPECT_EQ(saved["terrariums"][0]["label"], "Kitchen");
  EXPECT_EQ(saved["terrariums"][0]["decor"][0]["tint"], "red");
  EXPECT_EQ(saved["terrariums"][0]["bad"]["cold"], 4.0);
  EXPECT_EQ(saved["bugs"][0]["nickname"], "Ada");
  EXPECT_EQ(saved["found"]["ant"]["note"], "garden");
  EXPECT_EQ(saved["cultures"]["aphids"]["strain"], "green");
  EXPECT_EQ(saved["desk"]["lamp_on"], true);
  EXPECT_EQ(saved["setup"]["room"], true);
  EXPECT_EQ(saved["poll"], file["poll"]);
  EXPECT_EQ(saved["notify_asked"], false);
  EXPECT_FALSE(saved.contains("gfx"));  // absent stays absent
}

// ---- normalisation ----

TEST_F(Persistence, NormalisationFixesReferencesAndStages) {
  Json file = current_save();
  // With a second, valid terrarium present, falling back to terrarium 1 is a real choice and not
  // the only possibility.
  file["terrariums"].push_back(to_json(GameState(seams()).new_terrarium(2, "vivarium")));
  file["active"] = 7;                                          // no such terrarium
  file["cultures"]["glowworms"] = Json::object({{"pop", 3}});  // not a live food
  Json hopper = bug_json(1, "grasshopper", "larva");           // grasshoppers have no larva
  Json ladybug = bug_json(2, "ladybug", "larva");
  Json lost = bug_json(3, "lizard");
  lost["terrarium"] = 12;  // terrarium gone
  Json unknown_stage = bug_json(4, "ant", "teenager");
  file["bugs"] = Json::array({hopper, ladybug, lost, unknown_stage});
  auto gs = load(file);
  const SaveData& d = gs->data;
  EXPECT_EQ(d.active, 1);
  EXPECT_EQ(d.cultures.count("glowworms"), 0u);
  EXPECT_EQ(d.cultures.count("aphids"), 1u);
  EXPECT_EQ(find_bug(*gs, 1)->stage, Stage::adult);
  // The ladybug keeps the same stage that the grasshopper loses, so the stage is checked against
  // the species and not simply reset.
  EXPECT_EQ(find_bug(*gs, 2)->stage, Stage::larva);
  EXPECT_EQ(find_bug(*gs, 3)->terrarium, 1);
  EXPECT_EQ(find_bug(*gs, 4)->stage, Stage::adult);
  EXPECT_EQ(find_bug(*gs, 1)->morph, "");
  EXPECT_EQ(find_bug(*gs, 1)->ail, Ailment::none);
}

// Covers an empty list, a value of the wrong type and a list whose entries are all unusable. Each
// ends as one insect terrarium with id 1.
TEST_F(Persistence, EmptyOrMissingTerrariumListGetsTerriumOne) {
  for (const Json& terrariums : {Json::array(), Json("lots"), Json::array({1, "x", nullptr})}) {
    SCOPED_TRACE(terrariums.dump());
    Json file = current_save();
    file["terrariums"] = terrariums;
    file["active"] = 5;
    file["bugs"] = Json::array({bug_json(1, "ant")});
    // The creature and `active` agree on terrarium 5, yet both must move to 1, because agreeing on
    // an id does not make that terrarium exist.
    file["bugs"][0]["terrarium"] = 5;
    auto gs = load(file);
    ASSERT_EQ(gs->data.terrariums.size(), 1u);
    EXPECT_EQ(gs->data.terrariums[0].id, 1);
    EXPECT_EQ(gs->data.terrariums[0].kind, "insect");
    EXPECT_EQ(gs->data.active, 1);
    EXPECT_EQ(gs->data.bugs[0].terrarium, 1);
  }
}

// One bad record costs that record and not its list or the whole save. Each list here mixes good
// entries with broken ones, and the counts below are those of the good ones.
TEST_F(Persistence, RecordsThatAreNotObjectsAreDropped) {
  Json file = current_save();
  file["terrariums"].push_back("broken");
  file["terrariums"][0]["decor"].push_back(17);
  file["bugs"] = Json::array({bug_json(1, "ant"), "x", Json::array(), Json::object({{"id", 9}})});
  file["found"] = Json::object({{"ant", 3}, {"bee", Json::object({{"n", 1}})}});
  file["desk"]["props"].push_back(nullptr);
  file["lures"] = Json::array({Json::object({{"id", "lure_fruit"}}), 5});
  file["traps"] = Json::object();
  file["cultures"]["crickets"] = "many";
  auto gs = load(file);
  const SaveData& d = gs->data;
  EXPECT_EQ(d.terrariums.size(), 1u);
  EXPECT_EQ(d.terrariums[0].decor.size(), 7u);
  ASSERT_EQ(d.bugs.size(), 1u);  // the record without a species goes too
  EXPECT_EQ(d.found.size(), 1u);
  // The bee was stored with a count but no stages, and the list is filled with adult.
  EXPECT_EQ(d.found.at("bee").stages, std::vector<StageName>{Stage::adult});
  EXPECT_EQ(d.desk.props.size(), 4u);
  EXPECT_EQ(d.lures.size(), 1u);
  EXPECT_TRUE(d.traps.is_array());
  // A broken culture is removed. It does not fall back to the population of 15 that a new game
  // starts with.
  EXPECT_EQ(d.cultures.count("crickets"), 0u);
}

// Each value falls back on its own, so one mistyped field does not disturb its neighbours. The bug
// with hunger "full" keeps its id and type and gets 70.
TEST_F(Persistence, MissingAndMistypedValuesTakeTheirDefaults) {
  Json file = current_save();
  Json t = Json::object(
      {{"id", 1}, {"clean", 30.0}, {"kind", "castle"}, {"heat", 7}, {"bad", "x"}, {"drops", 1}});
  file["terrariums"] = Json::array({t});
  file["bugs"] = Json::array({Json::object({{"id", 1}, {"type", "ant"}, {"hunger", "full"}})});
  file["coins"] = "lots";
  file["setup"] = "yes";
  file["story"] = Json::object({{"ch", 2.6}});
  file["stats"] = Json::array();
  file["items"] = Json::object({{"lure_fruit", 2.4}, {"dip_net", "one"}});
  file["desk"] = Json::object({{"props", Json::array()}});
  file["sound"] = "off";
  auto gs = load(file);
  const SaveData& d = gs->data;
  const Terrarium& tr = d.terrariums[0];
  // The value 30 asks for a byte of 70 * 2.55 = 178.5. This is stored as 179, which reads back as
  // 100 - 179 / 2.55, about 29.8.
  EXPECT_NEAR(tr.glass, 30.0, 0.2);  // the floor value seeds the glass map (clarity 29.8)
  EXPECT_DOUBLE_EQ(tr.humid, 60.0);
  EXPECT_DOUBLE_EQ(tr.water, 100.0);
  EXPECT_EQ(tr.kind, "insect");
  EXPECT_EQ(tr.heat, 2);
  EXPECT_DOUBLE_EQ(tr.bad.dirty, 0.0);
  EXPECT_FALSE(tr.drops);
  for (const DecorEntry& e : tr.decor)
    EXPECT_EQ(e.item, "water_dish");  // at most the repaired dish
  EXPECT_DOUBLE_EQ(d.bugs[0].hunger, 70.0);
  EXPECT_EQ(d.bugs[0].stage, Stage::adult);
  EXPECT_EQ(d.coins, 300);
  // The string "yes" is not a usable setup, so the flags are inferred from play. This file has a
  // creature and a finished tutorial.
  EXPECT_TRUE(d.setup.desk);
  EXPECT_TRUE(d.setup.tank);
  // Unlike `events`, `story` is completed: 2.6 is rounded to 3 and the missing `seen` becomes -1.
  EXPECT_EQ(d.story, Json::object({{"ch", 3}, {"seen", -1}}));
  EXPECT_TRUE(d.stats.is_object());
  EXPECT_EQ(d.items.at("lure_fruit"), 2);
  // A count that is not a number becomes 0 and its key stays, while 2.4 rounds to 2.
  EXPECT_EQ(d.items.at("dip_net"), 0);
  // A stored desk without the counter gets 100, not the 5 of a new game's desk.
  EXPECT_EQ(d.desk.next_uid, 100);
  EXPECT_TRUE(d.sound);
}

// Counters first rise above the highest id in use, then hand out ids for repeats. Bugs 5, 5 and 2
// lift `next_id` to 6; the second 5 takes 6 and leaves 7. Terrariums 1, 3 and 1 work the same way:
// the repeat becomes 4 and leaves 5.
TEST_F(Persistence, IdCountersRiseAboveTheIdsInUse) {
  Json file = current_save();
  file["next_id"] = 1;
  file["next_tid"] = 1;
  file["next_uid"] = 10;
  Json t3 = file["terrariums"][0];
  t3["id"] = 3;
  t3["decor"][0]["uid"] = 7000;
  file["terrariums"].push_back(t3);
  Json twin = file["terrariums"][0];  // a second terrarium 1
  file["terrariums"].push_back(twin);
  file["bugs"] = Json::array({bug_json(5, "ant"), bug_json(5, "bee"), bug_json(2, "ant")});
  file["desk"]["next_uid"] = 1;
  auto gs = load(file);
  const SaveData& d = gs->data;
  EXPECT_EQ(d.next_id, 7);
  std::set<int64_t> bug_ids;
  for (const Bug& b : d.bugs) bug_ids.insert(b.id);
  EXPECT_EQ(bug_ids.size(), 3u);
  std::set<int64_t> tids;
  for (const Terrarium& t : d.terrariums) tids.insert(t.id);
  EXPECT_EQ(tids, (std::set<int64_t>{1, 3, 4}));
  EXPECT_EQ(d.next_tid, 5);
  // One above the highest uid, 7000. The three terrariums share most of their decor uids, and the
  // counter shows that no new ones were given out for that: uids need to be unique only within a
  // terrarium.
  EXPECT_EQ(d.next_uid, 7001);
  EXPECT_EQ(d.desk.next_uid, 5);
}

// Appends four entries to the seven default ones: two with uid 40 and two whose huge uids read as
// the same number. The different `x` values tell them apart once the uids have changed.
TEST_F(Persistence, RepeatedAndHugeDecorUidsAreRenumberedOnceAndStay) {
  Json file = current_save();
  Json& decor = file["terrariums"][0]["decor"];
  Json twin = decor[0];
  twin["uid"] = 40;
  twin["x"] = 0.1;
  Json other = twin;
  other["x"] = 0.2;
  Json huge_a = twin;
  huge_a["uid"] = 1e18;  // both clamp to the same value when read
  huge_a["x"] = 0.3;
  Json huge_b = huge_a;
  huge_b["uid"] = 2e18;
  huge_b["x"] = 0.4;
  for (const Json& e : {twin, other, huge_a, huge_b}) decor.push_back(e);
  file["next_uid"] = 9e18;
  auto gs = load(file);
  const Terrarium& t = gs->data.terrariums[0];
  std::set<int64_t> uids;
  for (const DecorEntry& e : t.decor) {
    EXPECT_GT(e.uid, 0);
    // Each uid must lie below the counter, or the next piece placed could repeat one already in
    // use.
    EXPECT_LT(e.uid, gs->data.next_uid);
    uids.insert(e.uid);
  }
  EXPECT_EQ(uids.size(), t.decor.size());
  // Up to 2^53 a double holds every whole number exactly, so uids in this range survive JSON
  // readers that use doubles.
  EXPECT_LE(gs->data.next_uid, int64_t(1) << 53);
  EXPECT_EQ(t.decor[t.decor.size() - 4].uid, 40);  // the first holder keeps its uid

  // each entry is reached alone
  const int64_t second = t.decor[t.decor.size() - 3].uid;
  // `t` refers to the model's own data, so the move shows through it. Only the entry that started
  // at 0.2 may change; its former twin must stay at 0.1.
  gs->move_decor(t.id, second, 0.25, 0.5, 90.0);
  EXPECT_DOUBLE_EQ(t.decor[t.decor.size() - 4].x, 0.1);
  EXPECT_DOUBLE_EQ(t.decor[t.decor.size() - 3].x, 0.25);
  const size_t before = t.decor.size();
  gs->remove_decor(t.id, 40);
  EXPECT_EQ(t.decor.size(), before - 1);

  // what was repaired saves and loads back the same
  ASSERT_TRUE(gs->save());
  GameState again(seams());
  again.load_game();
  // Compares the text, where 1 and 1.0 differ. It also shows that the renumbering settles: a
  // second load finds nothing more to change.
  EXPECT_EQ(to_json(again.data).dump(), to_json(gs->data).dump());
}

// The first terrarium has a usable map that contradicts its stored clarity; the second has a map
// of the wrong length and no water dish. So one map is kept and the other is rebuilt from `glass`.
TEST_F(Persistence, LoadRepairsTheDishAndRebuildsTheGlassMaps) {
  Json file = current_save();
  Json second = file["terrariums"][0];
  second["id"] = 2;
  Json decor = Json::array();
  for (const Json& e : second["decor"]) {
    if (e["item"] != "water_dish") decor.push_back(e);
  }
  second["decor"] = decor;
  second["glass"] = 45.0;
  second["smudge"] = "bm90IGEgbWFw";  // Base64, but not 3072 bytes
  file["terrariums"].push_back(second);
  // A byte of 51 everywhere gives 51 / 2.55 = 20 points of dirt, hence a clarity of 80.
  std::string map(GameState::SMUDGE_SIZE, char(51));  // clarity 80
  file["terrariums"][0]["smudge"] = eng::base64_encode(std::string_view(map));
  file["terrariums"][0]["glass"] = 10.0;  // the map wins over the stored clarity
  auto gs = load(file);
  const Terrarium& a = gs->data.terrariums[0];
  const Terrarium& b = gs->data.terrariums[1];
  EXPECT_NEAR(a.glass, 80.0, 1e-9);
  // The stored 45 asks for 55 * 2.55 = 140.25, which becomes byte 140. The clarity read back is
  // therefore about 45.1, not 45.
  EXPECT_NEAR(b.glass, 100.0 - 140.0 / 2.55, 1e-9);  // an even map seeded from 45
  int dishes = 0;
  for (const DecorEntry& e : b.decor) {
    if (e.item == "water_dish") {
      ++dishes;
      EXPECT_EQ(e.uid, 2900);
    }
  }
  EXPECT_EQ(dishes, 1);
  EXPECT_EQ(gs->smudge(1).size(), size_t(GameState::SMUDGE_SIZE));
}

TEST_F(Persistence, LoadCatchesUpOnTheTimeAway) {
  Json file = current_save();
  file["last_time"] = clock.t - 3600.0;
  // Replaces both default cultures with one that has food, so growth during the hour away can be
  // seen.
  file["cultures"] = Json::object({{"aphids", Json::object({{"pop", 60.0}, {"fed", 100.0}})}});
  auto gs = load(file);
  EXPECT_DOUBLE_EQ(gs->last_catch_up(), 3600.0);
  EXPECT_GT(gs->data.cultures.at("aphids").pop, 60.0);  // the cultures grew while away
  EXPECT_LT(gs->data.terrariums[0].clean, 100.0);       // and the floor got dirty
}

// ---- the backup and unreadable files ----

TEST_F(Persistence, SaveKeepsThePreviousFileAsBackup) {
  GameState gs(seams());
  gs.load_game();
  gs.data.coins = 111;
  ASSERT_TRUE(gs.save());
  // The first save has no earlier file to keep. This also shows that `load_game` wrote none for
  // the new game, as it would have become the backup.
  EXPECT_FALSE(eng::file_exists(gs.backup_path()));
  gs.data.coins = 222;
  ASSERT_TRUE(gs.save());
  auto backup = eng::read_file(gs.backup_path());
  ASSERT_TRUE(backup);
  EXPECT_EQ(eng::json_get_int(eng::json_parse(*backup), "coins", 0), 111);
  EXPECT_EQ(eng::json_get_int(read_save(), "coins", 0), 222);
  // The complete listing proves that no temporary file is left behind by a finished save.
  EXPECT_EQ(data_files(), (std::vector<std::string>{"save.json", "save.json.bak"}));
}

TEST_F(Persistence, UnreadableSaveLoadsTheBackupAndIsMovedAside) {
  // Two cases are not valid JSON, a cut-off object and an empty file. The other two parse but are
  // not objects, and must be treated as unreadable all the same.
  for (const std::string bad : {"{\"version\": 6, \"coins\": 9", "[1, 2, 3]", "", "\"text\""}) {
    SCOPED_TRACE(bad);
    // Each case starts from an empty folder, since the previous one leaves a moved-aside file that
    // would upset the count below.
    fs::remove_all(data_dir());
    fs::create_directories(data_dir());
    {
      GameState gs(seams());
      gs.load_game();
      gs.data.coins = 777;
      ASSERT_TRUE(gs.save());
      gs.data.coins = 888;
      ASSERT_TRUE(gs.save());
    }
    write_save_text(bad);
    GameState gs(seams());
    gs.load_game();
    // Two saves left 777 in the backup and 888 in the main file. Reading 777 proves that the
    // backup was used.
    EXPECT_EQ(gs.data.coins, 777);
    EXPECT_FALSE(eng::file_exists(save_file()));
    auto files = data_files();
    ASSERT_EQ(files.size(), 2u);
    // These positions rely on name order, in which "bak" comes before "broken-".
    EXPECT_EQ(files[0].rfind("save.json.bak", 0), 0u);
    EXPECT_EQ(files[1].rfind("save.json.broken-", 0), 0u);
    EXPECT_EQ(*eng::read_file(data_dir() + "/" + files[1]), bad);
    // the next save does not overwrite the good backup
    ASSERT_TRUE(gs.save());
    // The bad file was moved away, so this save finds no previous file to turn into a backup, and
    // the 777 survives.
    EXPECT_EQ(eng::json_get_int(eng::json_parse(*eng::read_file(gs.backup_path())), "coins", 0),
              777);
  }
}

TEST_F(Persistence, BothFilesUnreadableStartsANewGame) {
  write_save_text("{broken");
  ASSERT_TRUE(eng::write_file_atomic(save_file() + ".bak", "also broken"));
  GameState gs(seams());
  gs.load_game();
  EXPECT_EQ(gs.data.coins, 300);
  EXPECT_FALSE(gs.data.tutorial_done);
  EXPECT_TRUE(gs.save());
  EXPECT_EQ(eng::json_get_int(read_save(), "version", 0), 6);
}

TEST_F(Persistence, SaveCutBetweenItsRenamesStillLoads) {
  GameState a(seams());
  a.load_game();
  a.data.coins = 555;
  ASSERT_TRUE(a.save());
  // as if the game died after writing the new file and moving the old one to the backup
  fs::rename(save_file(), save_file() + ".new");
  GameState b(seams());
  b.load_game();
  EXPECT_EQ(b.data.coins, 555);
}

// A plain file stands where the data folder belongs, so nothing can be created inside it. `save`
// has to report false, and the game in memory must go on unharmed.
TEST_F(Persistence, FailedWriteKeepsPlaying) {
  fs::remove_all(data_dir());
  ASSERT_TRUE(eng::write_file_atomic(data_dir(), "a file where the folder should be"));
  GameState gs(seams());
  gs.load_game();
  EXPECT_FALSE(gs.save());
  gs.data.coins = 5;
  gs.tick(0.1);
  EXPECT_EQ(gs.data.coins, 5);
}

TEST_F(Persistence, ScreenshotStagingNeverTouchesTheFile) {
  write_save(current_save(Json::object({{"coins", 42}})));
  const std::string before = *eng::read_file(save_file());
  GameState gs(seams());
  gs.load_game();
  gs.reset_for_screenshots(Json::array());
  EXPECT_FALSE(gs.save_enabled);
  EXPECT_FALSE(gs.save());
  // Fifteen seconds of play, then a settings change, the end of the tutorial, closing and pausing.
  // With saving switched off, none of them may write the save or the reminders.
  for (int i = 0; i < 30; ++i) gs.tick(0.5);
  gs.set_sound(false);
  gs.finish_tutorial();
  gs.on_close_requested();
  gs.on_app_paused();
  EXPECT_EQ(*eng::read_file(save_file()), before);
  EXPECT_EQ(reminders.writes, 0);
}

// ---- the offline catch-up ----

TEST_F(Persistence, CatchUpSpanIsTheTimeAwayWithinEightHours) {
  struct Case {
    double away;
    double span;
  };
  // Eight hours are 28800 seconds, so ten hours away are cut to that and exactly eight pass
  // unchanged. A clock set back by 500 seconds counts as no time away, not as a negative span.
  const Case cases[] = {{36000.0, 28800.0}, {28800.0, 28800.0}, {100.0, 100.0}, {-500.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.away);
    Json file = current_save();
    file["last_time"] = clock.t - c.away;
    auto gs = load(file);
    EXPECT_DOUBLE_EQ(gs->last_catch_up(), c.span);
  }
}

// ---- the old desktop save ----

TEST_F(Persistence, OldDesktopSaveIsAdoptedOnlyWhenNoSaveExists) {
  struct Case {
    const char* name;
    bool save_exists;
    bool backup_only;
    bool mobile;
    int64_t coins;
  };
  const Case cases[] = {
      {"no save, desktop", false, false, false, 4242},
      {"save exists", true, false, false, 17},
      {"only a backup exists", false, true, false, 17},
      {"on a phone", false, false, true, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data_dir());
    fs::create_directories(root + "/os/Mossendell");
    ASSERT_TRUE(
        eng::write_file_atomic(root + "/os/Mossendell/save.json",
                               eng::json_dump(current_save(Json::object({{"coins", 4242}})))));
    if (c.save_exists || c.backup_only) {
      fs::create_directories(data_dir());
      write_save(current_save(Json::object({{"coins", 17}})));
      // Renaming the file just written leaves a backup with no main save beside it.
      if (c.backup_only) fs::rename(save_file(), save_file() + ".bak");
    }
    GameState gs(seams(c.mobile));
    gs.load_game();
    EXPECT_EQ(gs.data.coins, c.coins);
    EXPECT_TRUE(eng::file_exists(root + "/os/Mossendell/save.json"));  // copied, never moved
  }
}

// ---- bad input never throws ----

TEST_F(Persistence, MalformedFilesLoadAsSomeGame) {
  // Nesting this deep can exhaust the stack of code that recurses once per level.
  std::string deep(100000, '[');
  // The bytes 0xFF and 0xFE never occur in valid UTF-8. They sit inside a string, so the JSON
  // structure around them is still well formed.
  std::string invalid_utf8 = "{\"version\": 6, \"lang\": \"\xff\xfe\", \"coins\": 5}";
  // The number cases go past what the fields can hold: 1e400 overflows a double, 1e300 does not
  // fit in 64 bits, and 9007199254740993 is 2^53 + 1, which a double cannot represent.
  const std::string texts[] = {
      "",
      "null",
      "{}",
      deep,
      invalid_utf8,
      "{\"version\": 1e400, \"coins\": 1e300, \"next_id\": -1e300}",
      "{\"version\": 6, \"bugs\": [{\"id\": 1e30, \"type\": \"ant\", \"terrarium\": \"one\"}]}",
      "{\"terrariums\": {\"id\": 1}, \"bugs\": 5, \"found\": [], \"desk\": 3, \"cultures\": null}",
      "{\"version\": \"6\", \"terrariums\": [{\"id\": 1, \"decor\": \"fern\", \"smudge\": 12}]}",
      "{\"version\": 6, \"terrariums\": [{\"id\": 9007199254740993, \"smudge\": \"not base64!\"}]}",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 60));
    fs::remove_all(data_dir());
    fs::create_directories(data_dir());
    write_save_text(text);
    GameState gs(seams());
    gs.load_game();
    EXPECT_FALSE(gs.data.terrariums.empty());
    // Whatever was salvaged, `active` must name a terrarium that exists and new creatures must get
    // unused ids.
    bool active_exists = false;
    for (const Terrarium& t : gs.data.terrariums)
      active_exists = active_exists || t.id == gs.data.active;
    EXPECT_TRUE(active_exists);
    for (const Bug& b : gs.data.bugs) EXPECT_LT(b.id, gs.data.next_id);
    gs.tick(0.25);
    // A game built from bad input must be a normal one afterwards: it runs, saves and loads back
    // as the same text.
    EXPECT_TRUE(gs.save());
    GameState again(seams());
    again.load_game();
    EXPECT_EQ(to_json(again.data).dump(), to_json(gs.data).dump());
  }
}

}  // namespace
