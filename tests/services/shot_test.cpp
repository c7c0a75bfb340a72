// The screenshot harness (services/shot.*, shot_report.*): its switches, the staged game for a
// shot name, the window steps, the resize rule, and whole runs against a scripted window with
// stand-in scenes: the SHOT line, the exit status, the posing, the refusals.
#include "services/shot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/ui_root.h"
#include "service_fixture.h"
#include "services/loc.h"
#include "services/perf_hud.h"
#include "services/shot_host.h"
#include "services/transition.h"
#include "state/bug_db.h"
#include "state/weather.h"

namespace glim_test {
namespace {

using glim::Shot;
using glim::Stage;
using glim::StageName;
using glim::Transition;

// --- switches -------------------------------------------------------------------------------

TEST(ShotSwitches, EachSwitchTakesItsLastOccurrence) {
  // Shot, time, out and size are given twice with different values, and the later value must win
  // wherever the other switches stand between them.
  const Shot::Switches sw =
      Shot::parse({"--shot=menu", "--time=night", "--out=/tmp/a.png", "--shot=desk_egg",
                   "--lang=../../etc/passwd", "--weather=rain", "--time=dusk", "--size=800x600",
                   "--nohud", "--bench", "--breakdown", "--out=/tmp/b.png", "--size=1024x512"});
  EXPECT_EQ(sw.shot, "desk_egg");
  EXPECT_EQ(sw.out, "/tmp/b.png");
  EXPECT_EQ(sw.time.value_or(""), "dusk");
  EXPECT_EQ(sw.lang.value_or(""), "../../etc/passwd");  // handed on unchecked
  EXPECT_EQ(sw.weather.value_or(""), "rain");
  EXPECT_EQ(sw.size, glm::ivec2(1024, 512));
  EXPECT_FALSE(sw.size_bad);
  EXPECT_TRUE(sw.no_hud && sw.bench && sw.breakdown);

  // Near misses: a value on a switch that takes none, a switch that belongs to the performance
  // overlay, and a name without its dashes. None of them may set anything.
  const Shot::Switches none = Shot::parse({"--nohud=1", "--perf", "shot=menu"});
  EXPECT_TRUE(none.shot.empty());
  EXPECT_FALSE(none.no_hud || none.bench || none.breakdown);
  EXPECT_FALSE(none.time || none.lang || none.weather || none.size_text);
  EXPECT_EQ(none.size, glm::ivec2(0, 0));
}

TEST(ShotSwitches, SizeIsTwoWholeNumbersFrom16To8192) {
  // Both limits belong to the range: 16 and 8192 pass, 15 and 8193 do not. Leading zeros are plain
  // decimal, so 0016 is 16. The last row is too large for a 32-bit int and must be refused, not
  // wrapped round.
  const struct {
    const char* text;
    int w, h;  // 0: refused
  } cases[] = {
      {"800x600", 800, 600},    {"16x16", 16, 16},   {"8192x8192", 8192, 8192},
      {"0016x20", 16, 20},      {"15x600", 0, 0},    {"800x8193", 0, 0},
      {"800x", 0, 0},           {"x600", 0, 0},      {"800X600", 0, 0},
      {"80.5x600", 0, 0},       {"-800x600", 0, 0},  {"+800x600", 0, 0},
      {" 800x600", 0, 0},       {"800x600x2", 0, 0}, {"", 0, 0},
      {"99999999999x20", 0, 0},
  };
  for (const auto& c : cases) {
    const Shot::Switches sw = Shot::parse({"--shot=menu", std::string("--size=") + c.text});
    EXPECT_EQ(sw.size, glm::ivec2(c.w, c.h)) << c.text;
    // A refused size is reported as (0, 0), the same as no size at all, so size_bad is what tells
    // the two apart. An empty text after the equals sign counts as refused.
    EXPECT_EQ(sw.size_bad, c.w == 0) << c.text;
  }
}

TEST(ShotSwitches, NamesThatCouldLeaveTheDataFolderAreUnsafe) {
  // The name becomes part of a file name in the data folder. A single dot is harmless there and
  // passes; two dots in a row are refused even at the end, as in "menu..", and so are both kinds
  // of slash.
  for (const char* ok : {"menu", "desk_egg", "garden_photo_taken", "a.b", "menu-2"})
    EXPECT_TRUE(Shot::safe_name(ok)) << ok;
  for (const char* bad : {"../menu", "desk/egg", "desk\\egg", "..", "menu..", "/etc/x"})
    EXPECT_FALSE(Shot::safe_name(bad)) << bad;
}

// --- by name ----------------------------------------------------------------------------------

TEST(ShotNames, SceneByName) {
  // An empty scene means the menu, which is open already. The start of the name decides, so
  // "roomy" goes to the room; menu_backdrop is the exception among the menu names, and a name that
  // matches nothing goes to the garden.
  const struct {
    const char* name;
    std::string scene;
  } cases[] = {
      {"menu", ""},
      {"menu_settings", ""},
      {"menu_backdrop", Transition::GARDEN},
      {"room_setup_tank", Transition::ROOM},
      {"roomy", Transition::ROOM},
      {"desk_egg", Transition::DESK},
      {"desk", Transition::DESK},
      {"garden_dip", Transition::GARDEN},
      {"inventory", Transition::GARDEN},
      {"catch_lizard", Transition::GARDEN},
      {"anything", Transition::GARDEN},
  };
  for (const auto& c : cases) EXPECT_EQ(Shot::scene_for(c.name), c.scene) << c.name;
}

TEST(ShotNames, ResizeRule) {
  // The game's shape is 1560 / 720 = 2.1667, the same as 2340 / 1080. A capture is scaled only
  // when its ratio lies within 0.01 of that: 1562 / 720 = 2.1694 does, 1570 / 720 = 2.1806 does
  // not.
  const struct {
    glm::ivec2 captured, size, out;
  } cases[] = {
      {{2340, 1080}, {0, 0}, {1560, 720}},     // the fixed render, scaled down
      {{1560, 720}, {0, 0}, {1560, 720}},      // already the size
      {{2000, 1000}, {0, 0}, {2000, 1000}},    // ratio 2.0: left as it is
      {{1562, 720}, {0, 0}, {1560, 720}},      // within 0.01 of the ratio
      {{1570, 720}, {0, 0}, {1570, 720}},      // 0.014 off: left as it is
      {{1600, 720}, {0, 0}, {1600, 720}},      // 2.22: outside
      {{1920, 1080}, {800, 600}, {800, 600}},  // a size always wins
  };
  for (const auto& c : cases)
    EXPECT_EQ(Shot::output_size(c.captured, c.size), c.out) << c.captured.x << "x" << c.captured.y;
}

TEST(ShotNames, OpeningWindowSize) {
  EXPECT_EQ(Shot::opening_size({}, false), glm::ivec2(0, 0));
  EXPECT_EQ(Shot::opening_size({"--shot=menu"}, false), glm::ivec2(2340, 1080));
  EXPECT_EQ(Shot::opening_size({"--shot=menu"}, true), glm::ivec2(1560, 720));
  EXPECT_EQ(Shot::opening_size({"--shot=menu", "--size=640x480"}, false), glm::ivec2(640, 480));
  // A size out of range is ignored here and the usual size stands. Refusing the run is left to
  // begin().
  EXPECT_EQ(Shot::opening_size({"--shot=menu", "--size=6x4"}, false), glm::ivec2(2340, 1080));
}

// --- staging ----------------------------------------------------------------------------------

class ShotStaging : public ServiceTest {
 protected:
  // Writes the creatures as "type/stage" in their stored order, so one comparison covers kind,
  // stage and order.
  std::vector<std::string> kept() const {
    std::vector<std::string> out;
    for (const auto& b : gs->data.bugs)
      out.push_back(b.type + "/" + std::string(glim::name_of(b.stage)));
    return out;
  }
  // Staging must have left at least one terrarium, since front() on an empty list is undefined.
  const glim::Terrarium& first() const { return gs->data.terrariums.front(); }
};

TEST_F(ShotStaging, ListsOfCreaturesByName) {
  // These two lists cover most rows below. Catch shots drop the last of the plain six, the lizard,
  // and keep five.
  const std::vector<std::string> life = {"butterfly/egg",   "butterfly/larva", "butterfly/pupa",
                                         "butterfly/adult", "ladybug/larva",   "ladybug/egg"};
  const std::vector<std::string> plain = {"butterfly/adult",   "ladybug/adult", "bee/adult",
                                          "stag_beetle/adult", "snail/adult",   "lizard/adult"};
  const struct {
    const char* name;
    std::vector<std::string> bugs;
  } cases[] = {
      {"inventory_life", life},
      {"desk_pupa", life},
      {"desk_snake", {"snake/adult", "snake/egg"}},
      {"menu", plain},
      {"catch_lizard", {plain.begin(), plain.begin() + 5}},
      {"caught", {plain.begin(), plain.begin() + 5}},
      {"desk_tutorial_grow", {plain.front()}},
  };
  for (const auto& c : cases) {
    // The same game is staged again for each row, so this also shows that staging replaces the
    // creatures instead of adding to them.
    Shot::stage(*gs, c.name, {0, 0});
    EXPECT_EQ(kept(), c.bugs) << c.name;
    // With saving off, the staged creatures cannot end up in the player's save.
    EXPECT_FALSE(gs->save_enabled) << c.name;
  }
  // The staged values of a creature are copied over the record.
  Shot::stage(*gs, "desk_egg", {0, 0});
  EXPECT_DOUBLE_EQ(gs->data.bugs[1].hunger, 74.0);
  EXPECT_DOUBLE_EQ(gs->data.bugs[1].happy, 81.0);
  EXPECT_DOUBLE_EQ(gs->data.bugs[1].growth, 55.0);
}

TEST_F(ShotStaging, CutCreaturesStayFound) {
  Shot::stage(*gs, "catch_lizard", {0, 0});
  // Checked first because at() throws when the key is missing.
  ASSERT_TRUE(gs->data.found.count("lizard"));
  EXPECT_TRUE(gs->data.found.at("lizard").has_stage(Stage::adult));
  for (const auto& b : gs->data.bugs) EXPECT_NE(b.type, "lizard");
}

TEST_F(ShotStaging, SizedShotsGetSpotlessGlassUnlessTheyShowCleaning) {
  const struct {
    const char* name;
    glm::ivec2 size;
    double clean, glass;
  } cases[] = {
      {"desk_clean", {1200, 800}, 62.0, 45.0},
      {"desk_adult", {1200, 800}, 100.0, 100.0},
      {"desk_adult", {0, 0}, 62.0, 45.0},
      {"desk_tutorial_clean", {1200, 800}, 62.0, 45.0},
  };
  for (const auto& c : cases) {
    Shot::stage(*gs, c.name, c.size);
    EXPECT_DOUBLE_EQ(first().clean, c.clean) << c.name << " " << c.size.x;
    EXPECT_NEAR(first().glass, c.glass, 0.5) << c.name << " " << c.size.x;  // kept as bytes
  }
}

TEST_F(ShotStaging, NotebookTutorialAndRoomSetUp) {
  Shot::stage(*gs, "menu_notebook", {0, 0});
  const auto& found = gs->data.found;
  for (const char* t : {"bee", "firefly", "stag_beetle", "dragonfly", "snail"}) {
    // Stops here if the entry is missing, since the at() calls below would throw.
    ASSERT_TRUE(found.count(t)) << t;
    EXPECT_EQ(found.at(t).n, 1) << t;
    EXPECT_EQ(found.at(t).first, 0.0) << t;
    EXPECT_EQ(found.at(t).stages, std::vector<StageName>{Stage::adult}) << t;
  }
  EXPECT_EQ(found.at("butterfly").n, 3);
  EXPECT_EQ(found.at("butterfly").bred, 2);
  // The stages are compared as a list, so their order matters too: adult comes first, then the
  // younger stages.
  EXPECT_EQ(found.at("butterfly").stages,
            (std::vector<StageName>{Stage::adult, Stage::egg, Stage::larva, Stage::pupa}));
  EXPECT_EQ(found.at("ladybug").stages,
            (std::vector<StageName>{Stage::adult, Stage::egg, Stage::larva}));
  EXPECT_TRUE(gs->data.tutorial_done);

  // The word counts at the start of a name and inside it. The notebook staged just before left the
  // tutorial done, so each staging must set the flag itself.
  for (const char* t : {"tutorial_net", "desk_tutorial"}) {
    Shot::stage(*gs, t, {0, 0});
    EXPECT_FALSE(gs->data.tutorial_done) << t;
  }
  // The set-up shots stop at a step: room_setup has neither piece, room_setup_tank has the desk
  // and still lacks the tank. Another room shot gets both.
  const struct {
    const char* name;
    bool desk, tank;
  } rooms[] = {
      {"room_setup_tank", true, false}, {"room_setup", false, false}, {"room_desk", true, true}};
  for (const auto& r : rooms) {
    Shot::stage(*gs, r.name, {0, 0});
    EXPECT_EQ(gs->data.setup.desk, r.desk) << r.name;
    EXPECT_EQ(gs->data.setup.tank, r.tank) << r.name;
  }
}

// --- whole runs -----------------------------------------------------------------------------

class FakeHost : public glim::ShotHost {
 public:
  std::vector<std::string> args;
  bool is_headless = false;
  std::string dir;
  glm::ivec2 window{1280, 720};
  // Every size asked for, in order, so that a test can tell one step from two. The member window
  // keeps just the latest.
  std::vector<glm::ivec2> sizes;
  bool resizable = true, vsync_on = true;
  int cap = 60;
  // The size of the capture to hand out; a width of 0 makes window_image() return an empty image.
  glm::ivec2 picture{2340, 1080};
  // status is what quit() was given, and -1 until then. pending is the status set in advance for a
  // process that ends without quit().
  int quits = 0, status = -1, pending = 0;

  std::vector<std::string> user_args() const override { return args; }
  bool headless() const override { return is_headless; }
  std::string data_dir() const override { return dir; }
  glm::ivec2 window_size() const override { return window; }
  void set_window_size(glm::ivec2 s) override {
    window = s;
    sizes.push_back(s);
  }
  void set_resizable(bool on) override { resizable = on; }
  bool vsync() const override { return vsync_on; }
  void set_vsync(bool on) override { vsync_on = on; }
  int frame_cap() const override { return cap; }
  void set_frame_cap(int fps) override { cap = fps; }
  eng::Image window_image() override {
    if (picture.x == 0) return {};
    eng::Image img(picture.x, picture.y, glm::vec4(0.2f, 0.5f, 0.3f, 1.0f));
    // One pixel differs, so the picture is not a single flat colour.
    img.set_pixel(3, 3, glm::vec4(1.0f));
    return img;
  }
  void set_exit_status(int s) override { pending = s; }
  void quit(int s) override {
    ++quits;
    status = s;
  }
};

// A posing scene: records what it was asked and takes a few frames to pose.
class PosedScene : public eng::Node, public glim::ShotScene {
 public:
  // Static because the scene is built by the transition's factory and the test holds no pointer to
  // it. The values outlast a scene and a test, so SetUp clears them.
  static inline std::vector<std::string> asked;
  static inline int menu_bg = 0;
  PosedScene() : eng::Node("posed") {}
  // The name is taken by value: a coroutine keeps its own copy of it across the wait, where a
  // reference could be dangling by the time it is stored.
  eng::Task shot_prepare(std::string name) override {
    // The name is recorded after four frames, so a harness that did not wait for the pose would be
    // free to capture too early.
    co_await eng::frames(4);
    asked.push_back(name);
  }
  bool set_menu_bg(bool on) override {
    menu_bg += on ? 1 : 0;
    return true;
  }
};

class ShotRun : public ServiceTest {
 protected:
  eng::SceneTree tree;
  FakeHost host;
  eng::UiRoot* ui = nullptr;
  Transition* tr = nullptr;
  Shot* shot = nullptr;
  std::vector<std::string> lines;
  std::vector<std::string> insets;

  void SetUp() override {
    // Comes first: it makes the folder and the game model that the lines below and run() use.
    ServiceTest::SetUp();
    eng::set_log_quiet(true);
    host.dir = dir;
    PosedScene::asked.clear();
    PosedScene::menu_bg = 0;
    ui = tree.root()->make_child<eng::UiRoot>();
    tr = tree.root()->make_child<Transition>(ui, tree.root());
    // Scene changes have nothing to write in these tests.
    tr->hooks.save = [] {};
    ASSERT_TRUE(tr->open_first(Transition::MENU));
  }
  void TearDown() override {
    // These values are static and would carry over into the next test of the same process.
    glim::BugDB::forced_daypart.reset();
    glim::Weather::forced.clear();
    glim::Weather::forced_season.clear();
    eng::set_log_quiet(false);
    // Comes last, as it drops the game model and deletes the folder.
    ServiceTest::TearDown();
  }
  // Builds the harness for the arguments and runs frames until it quits (at most n).
  bool run(std::vector<std::string> args, int n = 2000) {
    host.args = std::move(args);
    shot = tree.root()->make_child<Shot>(host, gs.get(), nullptr, nullptr, ui);
    // Set before begin(), which already prints when it refuses a switch.
    shot->hooks.print = [this](const std::string& l) { lines.push_back(l); };
    shot->hooks.fake_insets = [this](float l, float t, float r, float b) {
      // Cut to whole numbers and joined as left, top, right, bottom.
      insets.push_back(std::to_string(int(l)) + "," + std::to_string(int(t)) + "," +
                       std::to_string(int(r)) + "," + std::to_string(int(b)));
    };
    const bool ok = shot->begin();
    for (int i = 0; i < n && host.quits == 0; ++i) tree.step(1.0 / 60.0);
    return ok;
  }
  void real(const char* path) {
    tr->register_scene(path, [] { return std::make_unique<PosedScene>(); });
  }
  std::string last() const { return lines.empty() ? "" : lines.back(); }
};

TEST_F(ShotRun, MenuShotIsWrittenAtTheOutputSizeAndEndsWithStatusZero) {
  real(Transition::MENU);
  ASSERT_TRUE(tr->open_first(Transition::MENU));
  const std::string out = dir + "/menu.png";
  ASSERT_TRUE(run({"--shot=menu_settings", "--out=" + out}));
  // The capture is 2340x1080, and the file is written at two thirds of it.
  EXPECT_EQ(last(), "SHOT menu_settings -> " + out + " (1560x720) err=0");
  EXPECT_EQ(host.status, 0);
  EXPECT_EQ(shot->last_error(), 0);
  EXPECT_EQ(host.pending, 1);  // had it ended early, it would have failed
  EXPECT_EQ(PosedScene::asked, std::vector<std::string>{"menu_settings"});
  const eng::Image img = eng::Image::load(out);
  EXPECT_EQ(img.width(), 1560);
  EXPECT_EQ(img.height(), 720);
  // Screenshot mode: the window opens at the game's shape and grows by half, fixed.
  EXPECT_EQ(host.sizes, (std::vector<glm::ivec2>{{1560, 720}, {2340, 1080}}));
  EXPECT_FALSE(host.resizable);
  // Margins of 108 on the left and right and 38 at the bottom are handed to the hook for the wide
  // window.
  EXPECT_EQ(insets, std::vector<std::string>{"108,0,108,38"});
  // No switch named a time or weather, so these are the defaults that make two shots of one name
  // alike.
  EXPECT_EQ(glim::BugDB::forced_daypart, glim::Daypart::day);
  EXPECT_EQ(glim::Weather::forced, "clear");
  EXPECT_EQ(glim::Weather::forced_season, "summer");
  EXPECT_FALSE(gs->save_enabled);
}

TEST_F(ShotRun, WindowStepsBySizeAndDisplay) {
  // Headless, the window keeps its opening size and is not fixed. The 2:1 picture lies outside the
  // resize rule.
  host.is_headless = true;
  host.picture = {2000, 1000};
  ASSERT_TRUE(run({"--shot=menu"}));
  EXPECT_EQ(host.sizes, (std::vector<glm::ivec2>{{1560, 720}}));  // nothing to grow
  EXPECT_TRUE(host.resizable);
  // The default file in the data folder, and an odd capture written as it is.
  EXPECT_EQ(last(), "SHOT menu -> " + dir + "/shot_menu.png (2000x1000) err=0");
  EXPECT_TRUE(std::filesystem::exists(dir + "/shot_menu.png"));

  lines.clear();
  // Without this reset the second run would not step a single frame.
  host.quits = 0;
  host.sizes.clear();
  host.is_headless = false;
  // The picture differs from the size asked for, so the 640x480 in the line shows that the capture
  // was scaled to it.
  host.picture = {1920, 1080};
  ASSERT_TRUE(run({"--shot=menu", "--size=640x480"}));
  // With a size given, the window takes it in one step and does not grow.
  EXPECT_EQ(host.sizes, (std::vector<glm::ivec2>{{640, 480}}));
  EXPECT_FALSE(host.resizable);
  EXPECT_EQ(last(), "SHOT menu -> " + dir + "/shot_menu.png (640x480) err=0");
}

TEST_F(ShotRun, LifeStagesPoseTheInventoryAndNameTheFileAfterIt) {
  real(Transition::GARDEN);
  ASSERT_TRUE(run({"--shot=inventory_life"}));
  // The scene is asked to pose as "inventory" and the file takes that name too, while the staging
  // used the full name: the six creatures checked below are those of inventory_life.
  EXPECT_EQ(PosedScene::asked, std::vector<std::string>{"inventory"});
  EXPECT_EQ(last(), "SHOT inventory -> " + dir + "/shot_inventory.png (1560x720) err=0");
  EXPECT_EQ(tr->current_path(), Transition::GARDEN);
  EXPECT_EQ(gs->data.bugs.size(), 6u);
}

TEST_F(ShotRun, BackdropSetsTheGardenUpBeforeItEntersAndIsNotPosed) {
  real(Transition::GARDEN);
  ASSERT_TRUE(run({"--shot=menu_backdrop"}));
  // Counts the calls that switch the backdrop on. The scene can pose, so the empty list below
  // shows that it was not asked to.
  EXPECT_EQ(PosedScene::menu_bg, 1);
  EXPECT_TRUE(PosedScene::asked.empty());
  EXPECT_EQ(tr->current_path(), Transition::GARDEN);
  EXPECT_EQ(host.status, 0);
}

TEST_F(ShotRun, FailuresGiveANonZeroStatus) {
  const struct {
    std::vector<std::string> args;
    glm::ivec2 picture;
    std::string line;  // the last line, with DIR for the data folder
    int status;
  } cases[] = {
      // The desk is still a stand-in: no picture of the wrong scene.
      {{"--shot=desk_egg"}, {2340, 1080}, "SHOT desk_egg -> DIR/shot_desk_egg.png (0x0) err=3", 1},
      // A folder that does not exist cannot take the file.
      {{"--shot=menu", "--out=DIR/none/x.png"},
       {2340, 1080},
       "SHOT menu -> DIR/none/x.png (1560x720) err=1",
       1},
      // The window gave nothing.
      {{"--shot=menu"}, {0, 0}, "SHOT menu -> DIR/shot_menu.png (0x0) err=2", 1},
  };
  for (const auto& c : cases) {
    lines.clear();
    host.quits = 0;
    host.picture = c.picture;
    std::vector<std::string> args;
    for (std::string a : c.args) {
      // DIR takes the place of the test's folder, whose name holds the process id.
      if (const size_t at = a.find("DIR"); at != std::string::npos) a.replace(at, 3, dir);
      args.push_back(a);
    }
    std::string want = c.line;
    for (size_t at; (at = want.find("DIR")) != std::string::npos;) want.replace(at, 3, dir);
    run(args);
    EXPECT_EQ(last(), want);
    EXPECT_EQ(host.status, c.status) << want;
    // The missing folder must not be created just to hold the picture.
    EXPECT_FALSE(std::filesystem::exists(dir + "/none"));
  }
}

TEST_F(ShotRun, RefusedSwitchesStopBeforeAnythingIsStaged) {
  // Staging would change the game, so unchanged coins and saving still being on show that it did
  // not run.
  const double coins = double(gs->data.coins);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--shot=../../menu"},
                                               {"--shot=desk\\egg"},
                                               {"--shot=a/b"},
                                               {"--shot=menu", "--size=12x900"},
                                               {"--shot=menu", "--size=wide"}}) {
    lines.clear();
    host.quits = 0;
    host.sizes.clear();
    // The refusal happens inside begin(), which has already quit by the time it returns, so run()
    // steps no frame.
    EXPECT_FALSE(run(args));
    EXPECT_EQ(host.quits, 1);
    EXPECT_NE(host.status, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("refusing"), std::string::npos) << lines[0];
    EXPECT_TRUE(host.sizes.empty());
    EXPECT_TRUE(gs->save_enabled);
    EXPECT_DOUBLE_EQ(double(gs->data.coins), coins);
  }
  // A picture would have the extension .png, and the data folder has none. The walk does not go
  // down into folders, so the save in data is not met.
  for (const auto& f : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(f.path().extension(), std::filesystem::path()) << f.path();
}

TEST_F(ShotRun, WithoutAShotNameOnlyTimeLanguageAndWeatherAct) {
  glim::Loc loc(nullptr, nullptr);
  loc.lang = "en";
  // The size is out of range, yet nothing is refused and nothing quits: without a shot name the
  // size and the hud switch have no effect.
  host.args = {"--time=night", "--weather=rain", "--lang=de", "--size=4x4", "--nohud"};
  shot = tree.root()->make_child<Shot>(host, gs.get(), &loc, nullptr, ui);
  shot->hooks.print = [this](const std::string& l) { lines.push_back(l); };
  EXPECT_TRUE(shot->begin());
  // Two seconds of frames, to show that nothing quits or prints later either.
  for (int i = 0; i < 120; ++i) tree.step(1.0 / 60.0);
  EXPECT_EQ(glim::BugDB::forced_daypart, glim::Daypart::night);
  EXPECT_EQ(glim::Weather::forced, "rain");
  EXPECT_TRUE(glim::Weather::forced_season.empty());  // the calendar's season
  EXPECT_EQ(loc.lang, "de");
  EXPECT_EQ(loc.t("loading"), "Lädt…");  // the German texts are in
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(host.quits, 0);
  EXPECT_TRUE(host.sizes.empty());
  EXPECT_TRUE(gs->save_enabled);

  // A code that names a path is taken as it is, and no file outside the texts is read.
  host.args = {"--lang=../../../etc/passwd"};
  // begin() reads the arguments anew, so the same harness can be started again with other ones.
  EXPECT_TRUE(shot->begin());
  EXPECT_EQ(loc.lang, "../../../etc/passwd");
  // An unknown language leaves the English text, although lang itself keeps the odd code.
  EXPECT_EQ(loc.t("loading"), "Loading…");
}

TEST_F(ShotRun, BenchmarkMeasuresUncappedAndRestores) {
  glim::PerfHud hud(nullptr);
  host.args = {"--shot=menu", "--bench", "--breakdown"};
  shot = tree.root()->make_child<Shot>(host, gs.get(), nullptr, &hud, ui);
  shot->hooks.print = [this](const std::string& l) { lines.push_back(l); };
  ASSERT_TRUE(shot->begin());
  // Watched during the run, because both settings are put back before it ends and the final state
  // would not show the change. A cap of 0 means no cap.
  bool uncapped = false;
  for (int i = 0; i < 2000 && host.quits == 0; ++i) {
    tree.step(1.0 / 60.0);
    uncapped = uncapped || (!host.vsync_on && host.cap == 0);
  }
  EXPECT_TRUE(uncapped);
  // Back to the values that FakeHost starts with.
  EXPECT_TRUE(host.vsync_on);
  EXPECT_EQ(host.cap, 60);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().rfind("BENCH menu frame_ms=", 0), 0u) << lines.front();
  EXPECT_NE(lines.front().find(" fps uncapped) cpu_ms="), std::string::npos);
  EXPECT_NE(lines.front().find("MB ram_peak="), std::string::npos);
  // Counts the lines that begin with the prefix. The space that ends "ABLATE " keeps the ABLATE3D
  // lines out of its count.
  auto count = [this](const char* prefix) {
    return std::count_if(lines.begin(), lines.end(),
                         [prefix](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  };
  EXPECT_EQ(count("BREAK main: "), 1);
  EXPECT_EQ(count("BREAK canvas: labels="), 1);
  // One line for each kind hidden in turn: four in 3D and six in 2D.
  EXPECT_EQ(count("ABLATE3D "), 4);
  EXPECT_EQ(count("ABLATE "), 6);
  EXPECT_EQ(last().rfind("SHOT menu -> ", 0), 0u);

  // "--breakdown" alone adds nothing.
  lines.clear();
  host.quits = 0;
  run({"--shot=menu", "--breakdown"});
  // Just the SHOT line is left.
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(ShotRun, NoHudHidesTheScenesLayersButNotTheServices) {
  glim::PerfHud hud(ui);
  // Opens the overlay's own layer on the same ui, so that there is a service layer which must stay
  // visible.
  hud.start({"--perf"});
  ASSERT_TRUE(run({"--shot=menu", "--nohud"}));
  // Checked first, because the next line uses the layer.
  ASSERT_NE(ui->layer("scene_menu"), nullptr);
  EXPECT_FALSE(ui->layer("scene_menu")->is_visible());
  EXPECT_TRUE(ui->layer("perf_hud")->is_visible());
  EXPECT_EQ(host.status, 0);
}

// The offscreen driver draws: it is no headless display, so the window grows and the studio,
// atlases and background loads all run under it.
TEST(ShotDisplay, OffscreenDriverCountsAsADisplayThatRenders) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!driver || std::string(driver) != "offscreen")
    GTEST_SKIP() << "run by CTest with the offscreen driver";
  EXPECT_FALSE(eng::is_headless_display());
  EXPECT_EQ(Shot::opening_size({"--shot=menu"}, eng::is_headless_display()),
            glm::ivec2(2340, 1080));
  // The transition's own default test for a headless display has to agree with the one above.
  Transition t(nullptr, nullptr);
  EXPECT_FALSE(t.hooks.headless());
}

}  // namespace
}  // namespace glim_test
