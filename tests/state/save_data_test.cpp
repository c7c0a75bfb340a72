// The save codec: every field of every record is read from the file and written back.
// Covers state/save_data.cpp.

#include <set>
#include <span>

#include "engine/core/base64.h"
#include "state/glass_smudge.h"
#include "state_fixture.h"

using namespace glim;

namespace {

// Every key of a record, each with a value other than the record's default, plus one key
// no build knows (it must travel along in `extra`).
Json full_save(double now) {
  // All cells hold the same byte, and the "glass" number further down is computed from these
  // cells, so the two stored forms of the glass state agree. Giving "glass" a number of its own
  // would make the record contradict itself.
  const std::vector<uint8_t> cells(glass_smudge::SIZE, glass_smudge::byte_for(60.0));
  const std::string smudge = eng::base64_encode(std::span<const uint8_t>(cells));
  // "tilt" is planted: the reader has no field for it, so it has to come back through the piece's
  // `extra`. The desk's prop is built here too, which covers the same path outside a terrarium.
  auto decor = [](int64_t uid, const char* item, double x) {
    return Json::object(
        {{"uid", uid}, {"item", item}, {"x", x}, {"z", -0.05}, {"rot", 45.0}, {"tilt", 3}});
  };
  // `base` keeps the decor uids of the two terrariums apart: 6000 gives 6001 and 6002, 6050 gives
  // 6051 and 6052. "label" and the "mould" entry inside "bad" are the planted unknown keys, one at
  // each level.
  auto terrarium = [&](int64_t id, const char* kind, int64_t base) {
    return Json::object(
        {{"id", id},
         {"substrate", "sand"},
         {"clean", 71.5},
         {"glass", glass_smudge::clarity(cells)},
         {"decor",
          Json::array({decor(base + 1, "stone", 0.05), decor(base + 2, "water_dish", -0.1)})},
         {"humid", 41.5},
         {"temp", 27.25},
         {"water", 55.5},
         {"heat", 2},
         {"kind", kind},
         {"bad", Json::object({{"dirty", 12.5}, {"wet", 3.25}, {"dry", 8.0}, {"mould", 1}})},
         {"drops", true},
         {"smudge", smudge},
         {"backdrop", true},
         {"label", "left"}});
  };
  // `home` has to be the id of a terrarium in the same save, and "name" is the planted unknown
  // key. `stage` must suit `type`, since loading turns a stage foreign to the species into adult.
  auto bug = [](int64_t id, const char* type, const char* stage, int64_t home) {
    return Json::object({{"id", id},
                         {"type", type},
                         {"terrarium", home},
                         {"hunger", 44.5},
                         {"happy", 33.25},
                         {"growth", 12.75},
                         {"caught_at", 1'700'000'000.5},
                         {"stage", stage},
                         {"bred", true},
                         {"parent", 2},
                         {"morph", "blue"},
                         {"ail", "mites"},
                         {"ail_cure", 30.5},
                         {"name", "Bea"}});
  };
  Json j = Json::object();
  j["version"] = GameState::VERSION;
  j["lang"] = "de";
  j["coins"] = 4321;
  j["active"] = 5;
  // The three counters lie above the ids in use: creatures go up to 8, terrariums up to 5 and
  // terrarium decor up to 6052. The desk counts its props separately, with prop 7 below its own
  // next_uid of 12. Keep that so when adding records.
  j["next_id"] = 9;
  j["next_tid"] = 7;
  j["next_uid"] = 6100;
  j["total_caught"] = 17;
  // The callers pass the fixture's clock, which also serves the load, so no time has gone by since
  // this save. The exact comparisons rely on that.
  j["last_time"] = now;
  j["terrariums"] = Json::array({terrarium(3, "vivarium", 6000), terrarium(5, "paludarium", 6050)});
  j["owned_substrates"] = Json::array({"forest", "sand"});
  j["decor_stock"] = Json::object({{"stone", 2}, {"log", 1}});
  // Both stages are valid for their species, so loading leaves them alone. Swapping them would
  // break the round trip: a butterfly stored as "nymph" is loaded, and then saved, as "adult".
  j["bugs"] = Json::array({bug(4, "butterfly", "larva", 3), bug(8, "snail", "nymph", 5)});
  j["desk"] = Json::object({{"terrarium", Json::array({0.25, -0.5})},
                            {"props", Json::array({decor(7, "lamp", 0.3)})},
                            {"next_uid", 12},
                            {"cloth", "red"}});
  j["world_seed"] = 777;
  j["discovered"] = Json::array({"yard", "pond"});
  j["tutorial_done"] = true;
  j["sound"] = false;
  j["music"] = false;
  j["fps"] = 30;
  j["found"] = Json::object({{"butterfly", Json::object({{"n", 3},
                                                         {"first", 1'600'000'000.25},
                                                         {"stages", Json::array({"egg", "larva"})},
                                                         {"bred", 1},
                                                         {"morphs", Json::array({"blue"})},
                                                         {"photo", true}})}});
  j["daily"] = Json::object({{"day", "2027-01-15"}, {"done", Json::array({"feed"})}});
  j["login"] = Json::object({{"day", "2027-01-14"}, {"streak", 4}, {"claimed", true}});
  j["notify"] = false;
  // Only the first culture has the unknown "jar". The second shows that a record without unknown
  // keys gains none when it is written.
  j["cultures"] =
      Json::object({{"aphids", Json::object({{"pop", 12.5}, {"fed", 40.0}, {"jar", 2}})},
                    {"mealworms", Json::object({{"pop", 3.5}, {"fed", 10.0}})}});
  j["story"] = Json::object({{"ch", 2}, {"seen", 1}});
  j["stats"] = Json::object({{"play_s", 1234.5}, {"fed", 9}});
  j["events"] = Json::object({{"next", 1'800'003'600.0},
                              {"pending", "kid_buyer"},
                              {"seen", Json::object({{"kid_buyer", 1}})},
                              {"payouts", Json::array()},
                              {"perks", Json::object()}});
  j["setup"] = Json::object({{"desk", true}, {"tank", false}, {"lamp", true}});
  j["items"] = Json::object({{"lure_fruit", 2}, {"net_fine", 1}});
  // The end time is relative to `now`, 600 seconds ahead, so the lure is still running when the
  // file is loaded.
  j["lures"] = Json::array({Json::object({{"id", "lure_fruit"}, {"until", now + 600.0}})});
  j["traps"] = Json::array({Json::object({{"id", "pitfall"}, {"x", 3.5}})});
  j["board"] = Json::object({{"day", "2027-01-15"}});
  j["photos"] = Json::object({{"butterfly", 2}});
  j["moments"] = Json::object({{"first_egg", true}});
  j["gfx"] = "low";
  j["notify_asked"] = true;
  j["welcome_seen"] = true;
  j["poll"] = Json::object({{"asked", 1}});
  j["review"] = Json::object({{"asked", 2}});
  // The unknown value is an array, so carrying it along means keeping its structure and not just a
  // plain number or text.
  j["from_a_newer_build"] = Json::array({1, 2, 3});
  return j;
}

// Each key of `file` is in `saved` with the same value, and `saved` has no key the file
// lacks; objects are compared key by key so a failure names the path.
void expect_same_keys(const Json& file, const Json& saved, const std::string& path) {
  // Also taken when just one side is an object, so a record that turned into a plain value is
  // reported here and never searched for keys.
  if (!file.is_object() || !saved.is_object()) {
    EXPECT_EQ(saved, file) << path;
    return;
  }
  // Sets make the order of keys irrelevant, and one comparison shows both lost and invented keys.
  // It does not stop the test, so the values of the shared keys are still checked.
  std::set<std::string> file_keys, saved_keys;
  for (auto it = file.begin(); it != file.end(); ++it) file_keys.insert(it.key());
  for (auto it = saved.begin(); it != saved.end(); ++it) saved_keys.insert(it.key());
  EXPECT_EQ(saved_keys, file_keys) << path;
  for (auto it = file.begin(); it != file.end(); ++it) {
    // The set comparison has already reported this key; `saved` is const, so the lookup below must
    // only be given keys that exist.
    if (!saved.contains(it.key())) continue;
    const Json& a = it.value();
    const Json& b = saved[it.key()];
    // Arrays of equal length are walked by index, so a wrong ailment is reported as
    // "save.bugs[0].ail". Arrays of different length go to the other branch, where they fail as
    // whole values.
    if (a.is_array() && b.is_array() && a.size() == b.size()) {
      for (size_t i = 0; i < a.size(); ++i) {
        expect_same_keys(a[i], b[i], path + "." + it.key() + "[" + std::to_string(i) + "]");
      }
    } else {
      expect_same_keys(a, b, path + "." + it.key());
    }
  }
}

// Adds nothing to the fixture, but the suite name becomes part of the name of each test's data
// folder.
class SaveCodec : public StateTest {};

TEST_F(SaveCodec, EveryFieldOfEveryRecordSurvivesLoadSaveLoad) {
  const Json file = full_save(clock.t);
  write_save(file);
  GameState first(seams());
  first.load_game();
  // Must stop the test on failure: the save goes to the same path as the input, so after a failed
  // one the check below could compare the input file with itself.
  ASSERT_TRUE(first.save());

  // nothing read was lost or changed on the way out
  expect_same_keys(file, read_save(), "save");

  // and the typed data reads back the same, field by field
  GameState second(seams());
  second.load_game();
  EXPECT_TRUE(second.data == first.data);
  // Says more than the line above when it fails, because both sides are printed as JSON instead of
  // a bare false.
  EXPECT_EQ(to_json(second.data), to_json(first.data));
}

TEST_F(SaveCodec, EachRecordReadsItsKeysIntoItsFields) {
  // A key that the reader does not know lands in `extra`: every key of the full save is
  // a field except the planted unknown ones.
  GameState gs(seams());
  write_save(full_save(clock.t));
  gs.load_game();
  const SaveData& d = gs.data;
  EXPECT_EQ(d.extra, Json::object({{"from_a_newer_build", Json::array({1, 2, 3})}}));
  // Stops here on a wrong count, since the lines below index into the list without a check.
  ASSERT_EQ(d.terrariums.size(), 2u);
  const Terrarium& t = d.terrariums[0];
  EXPECT_EQ(t.extra, Json::object({{"label", "left"}}));
  EXPECT_EQ(t.bad.extra, Json::object({{"mould", 1}}));
  EXPECT_EQ(t.decor[0].extra, Json::object({{"tilt", 3}}));
  EXPECT_EQ(t.kind, "vivarium");
  EXPECT_DOUBLE_EQ(t.bad.wet, 3.25);
  EXPECT_TRUE(t.backdrop);
  ASSERT_EQ(d.bugs.size(), 2u);
  EXPECT_EQ(d.bugs[0].extra, Json::object({{"name", "Bea"}}));
  EXPECT_EQ(d.bugs[0].stage, Stage::larva);
  EXPECT_EQ(d.bugs[0].parent, std::optional<int64_t>(2));
  EXPECT_DOUBLE_EQ(d.bugs[0].ail_cure, 30.5);
  EXPECT_EQ(d.found.at("butterfly").extra, Json::object({{"photo", true}}));
  EXPECT_EQ(d.found.at("butterfly").morphs, std::vector<std::string>{"blue"});
  EXPECT_EQ(d.cultures.at("aphids").extra, Json::object({{"jar", 2}}));
  EXPECT_EQ(d.setup.extra, Json::object({{"lamp", true}}));
  EXPECT_FALSE(d.setup.tank);
  EXPECT_EQ(d.desk.extra, Json::object({{"cloth", "red"}}));
  EXPECT_EQ(d.desk.props.at(0).extra, Json::object({{"tilt", 3}}));
  EXPECT_EQ(d.gfx, std::optional<std::string>("low"));
  EXPECT_EQ(d.welcome_seen, std::optional<bool>(true));
}

TEST_F(SaveCodec, AnAilmentFromANewerBuildIsKeptAsItCame) {
  struct Case {
    const char* name;
    Ailment id;
  };
  const Case cases[] = {{"", Ailment::none},
                        {"mites", Ailment::mites},
                        {"mould", Ailment::mould},
                        {"shed", Ailment::shed},
                        {"frostbite", Ailment::other}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew on each pass and written over what the previous pass saved, so no case sees
    // another's ailment.
    Json file = full_save(clock.t);
    file["bugs"][0]["ail"] = c.name;
    write_save(file);
    GameState gs(seams());
    gs.load_game();
    ASSERT_EQ(gs.data.bugs.size(), 2u);
    EXPECT_EQ(gs.data.bugs[0].ail, c.id);
    // The id alone cannot tell one unknown ailment from another: "frostbite" becomes `other`, and
    // the name kept beside it is what gets written back.
    EXPECT_EQ(gs.data.bugs[0].ail.name(), c.name);
    ASSERT_TRUE(gs.save());
    EXPECT_EQ(read_save()["bugs"][0]["ail"], c.name);
  }
}

// A found entry lists stages as they came, a newer build's names too; a creature grows up as an
// adult when its stage is not one of its species' (a name this build lacks included).
TEST_F(SaveCodec, StagesAreKeptInTheJournalAndRepairedOnCreatures) {
  struct Case {
    const char* name;
    Stage found_as;
    Stage creature;  // of the stored butterfly
  };
  const Case cases[] = {{"egg", Stage::egg, Stage::egg},
                        {"pupa", Stage::pupa, Stage::pupa},
                        {"nymph", Stage::nymph, Stage::adult},  // not a butterfly's stage
                        {"imago", Stage::other, Stage::adult},
                        {"", Stage::other, Stage::adult}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json file = full_save(clock.t);
    file["bugs"][0]["stage"] = c.name;
    // A known stage comes first and a number last. The number is dropped on load, which leaves the
    // name under test at index 1.
    file["found"]["butterfly"]["stages"] = Json::array({"adult", c.name, 3});
    write_save(file);
    GameState gs(seams());
    gs.load_game();
    ASSERT_EQ(gs.data.bugs.size(), 2u);
    EXPECT_EQ(gs.data.bugs[0].stage, c.creature);
    const auto& seen = gs.data.found.at("butterfly").stages;
    ASSERT_EQ(seen.size(), 2u);  // what is not a name is dropped
    EXPECT_EQ(seen[1], c.found_as);
    EXPECT_EQ(seen[1].name(), c.name);
    // An unknown stage is listed but does not count as seen. "nymph" does count, although no
    // butterfly has that stage, because the journal is not checked against the species.
    EXPECT_EQ(gs.stage_seen("butterfly", c.found_as), c.found_as != Stage::other);
    ASSERT_TRUE(gs.save());
    const Json back = read_save();
    EXPECT_EQ(back["found"]["butterfly"]["stages"], Json::array({"adult", c.name}));
    // The repair is permanent for the creature: "imago" is written back as "adult" here, while the
    // journal entry above still says "imago".
    EXPECT_EQ(back["bugs"][0]["stage"], name_of(c.creature));
  }
}

}  // namespace
