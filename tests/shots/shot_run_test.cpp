// Covers the screenshot harness end to end (src/main.cpp, services/shot*): the real game binary
// stages each shot name under the offscreen video driver, writes its picture under the build
// folder's shots/ and prints its SHOT line; unsafe names and bad sizes end with a non-zero status
// and no picture.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <glm/vec2.hpp>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/files.h"
#include "engine/render/image.h"

namespace {

namespace fs = std::filesystem;

// The shot names whose scenes stand today. Each scene adds its own names here.
// "menu_notebook" waits for every stage photo and sticker of the studio, about half a minute of
// software drawing on its own, and the garden's "inventory" for every stage photo (minutes on
// the two drawing threads a run gets here): scripts/shots.sh takes them, this quick run leaves
// them out.
const std::vector<std::string> NAMES = {
    "menu",       "menu_settings", "menu_quests",   "menu_daily",    "menu_story",
    "menu_about", "menu_welcome",  "menu_feedback", "menu_backdrop",
};
// The room draws a whole lit 3D scene in software every frame: its shots run as a test of their
// own, with its own time limit (tests/shots/CMakeLists.txt).
const std::vector<std::string> ROOM_NAMES = {"room", "room_setup", "room_setup_tank", "room_desk",
                                             "room_door"};
// The garden's shots draw the whole garden in software too: a test of their own, six games at
// once. "inventory" and "inventory_life" wait minutes for every stage photo: scripts/shots.sh
// takes them, this run leaves them out.
const std::vector<std::string> GARDEN_NAMES = {
    "tutorial_net",       "garden",       "garden_stones",
    "garden_stone",       "garden_trap",  "garden_dip",
    "garden_pondside",    "garden_gear",  "garden_lures",
    "garden_lure",        "garden_track", "garden_photo",
    "garden_photo_taken", "world_rocky",  "world_pond",
    "world_thicket",      "world_meadow", "catch",
    "catch_snake",        "catch_lizard", "caught",
    "garden_gate",        "garden_pond",  "garden_door",
    "garden_corner",
};
// Garden shots where nothing in view moves with the wall clock: a second run gives the same
// picture.
const std::vector<std::string> GARDEN_STILL = {"garden_gate", "garden_door", "garden_corner",
                                               "garden_stones", "garden_gear"};
// Every desk shot (scripts/shots.sh lists the same names), a test of its own as well: a desk
// frame takes most of a second in software.
const std::vector<std::string> DESK_NAMES = {
    "desk",          "desk_egg",      "desk_larva",         "desk_pupa",
    "desk_adult",    "desk_snake",    "desk_edit",          "desk_layout",
    "desk_mist",     "desk_vivarium", "desk_paludarium",    "desk_vivarium_snake",
    "desk_kinds",    "desk_tools",    "desk_morph",         "desk_sick",
    "desk_incubate", "desk_wanted",   "desk_moment",        "desk_cosmetics",
    "desk_sell",     "desk_letter",   "desk_cultures",      "desk_live",
    "desk_shop",     "desk_tutorial", "desk_tutorial_grow", "desk_tutorial_clean",
    "desk_poll",     "desk_poll_why", "desk_poll_other",    "desk_feed",
    "desk_clean"};
// The desk shots that show a still screen (a shop, a letter, a dialog): two runs give one
// picture.
const std::vector<std::string> DESK_STILL = {"desk_kinds",    "desk_tools",  "desk_shop",
                                             "desk_cultures", "desk_letter", "desk_poll",
                                             "desk_sell"};

// A suite of shots run seven games at a time (two drawing threads each), each with up to ten
// minutes.
constexpr size_t SUITE_AT_ONCE = 7;
constexpr std::chrono::seconds SUITE_LIMIT{600};
// Without a size the harness draws 2340 x 1080 and scales it down: the desk's shots ask for
// the output size itself, the garden's (a minute and a half each alone at the harness's size)
// for half of it. scripts/shots.sh takes them all at the harness's size.
constexpr glm::ivec2 DESK_SIZE{1560, 720};
constexpr glm::ivec2 GARDEN_SIZE{780, 360};

struct GameRun {
  std::string name;
  std::vector<std::string> args;
  pid_t pid = -1;
  int status = -1;
  std::string out;  // what it printed
};

fs::path home_dir() {
  return fs::temp_directory_path() / ("glim_shots_" + std::to_string(getpid()));
}

void start(GameRun& r) {
  const fs::path home = home_dir() / r.name;
  fs::create_directories(home);
  const std::string log = (home / "stdout.txt").string();
  r.pid = fork();
  if (r.pid != 0) return;
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "share").c_str(), 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("LP_NUM_THREADS", "2", 1);  // several games share the machine
  unsetenv("GLIM_ALLOW_URL");
  unsetenv("GLIM_TRACK_URL");
  if (!freopen(log.c_str(), "w", stdout)) _exit(126);
  std::vector<char*> argv{const_cast<char*>(GLIM_GAME_BINARY)};
  for (std::string& a : r.args) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(GLIM_GAME_BINARY, argv.data());
  _exit(127);
}

int wait_for(pid_t pid, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

// Runs them with at_once games going at a time, the next starting as soon as one ends; a game
// still going after `limit` is killed (status -1).
void run_all(std::vector<GameRun>& runs, size_t at_once = 4,
             std::chrono::seconds limit = std::chrono::seconds(240)) {
  using Clock = std::chrono::steady_clock;
  at_once = std::max<size_t>(at_once, 1);
  std::vector<std::pair<size_t, Clock::time_point>> going;  // the run and its deadline
  size_t next = 0;
  while (next < runs.size() || !going.empty()) {
    for (; going.size() < at_once && next < runs.size(); ++next) {
      start(runs[next]);
      if (runs[next].pid > 0) going.emplace_back(next, Clock::now() + limit);
    }
    for (auto it = going.begin(); it != going.end();) {
      GameRun& r = runs[it->first];
      int status = 0;
      const bool ended = waitpid(r.pid, &status, WNOHANG) == r.pid;
      if (!ended && Clock::now() < it->second) {
        ++it;
        continue;
      }
      if (ended) {
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      } else {
        kill(r.pid, SIGKILL);
        waitpid(r.pid, &status, 0);
        r.status = -1;
      }
      r.out = eng::read_file((home_dir() / r.name / "stdout.txt").string()).value_or("");
      it = going.erase(it);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::vector<std::string> lines_starting(const std::string& text, const std::string& prefix) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    const std::string line = text.substr(at, nl - at);
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
    at = nl + 1;
  }
  return out;
}

// A picture with something drawn on it: opaque, and more than a handful of colours.
int colours(const eng::Image& img) {
  std::set<uint32_t> seen;
  for (int y = 0; y < img.height(); y += 7)
    for (int x = 0; x < img.width(); x += 7) {
      const uint8_t* p = img.row(y) + size_t(x) * 4;
      if (p[3] != 255) return 0;
      seen.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
  return int(seen.size());
}

class Shots : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(home_dir());
    fs::create_directories(GLIM_SHOTS_DIR);
  }
  void TearDown() override { fs::remove_all(home_dir()); }
};

std::string png_for(const std::string& run_name) {
  return std::string(GLIM_SHOTS_DIR) + "/" + run_name + ".png";
}

// A run of the shot name whose picture goes to <run_name>.png under the shots folder; a size
// of 0 x 0 keeps the harness's own.
GameRun shot_run(const std::string& name, const std::string& run_name, glm::ivec2 size = {0, 0}) {
  fs::remove(png_for(run_name));
  GameRun r;
  r.name = run_name;
  r.args = {"--shot=" + name, "--out=" + png_for(run_name)};
  if (size.x > 0)
    r.args.push_back("--size=" + std::to_string(size.x) + "x" + std::to_string(size.y));
  return r;
}

// The run ended well with its one SHOT line and a picture of that size.
void expect_written(const GameRun& r, const std::string& name, glm::ivec2 size = {1560, 720}) {
  SCOPED_TRACE(r.name);
  const std::string png = png_for(r.name);
  const std::string wxh = std::to_string(size.x) + "x" + std::to_string(size.y);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(lines_starting(r.out, "SHOT "),
            std::vector<std::string>{"SHOT " + name + " -> " + png + " (" + wxh + ") err=0"});
  const eng::Image img = eng::Image::load(png);
  ASSERT_EQ(img.width(), size.x);
  ASSERT_EQ(img.height(), size.y);
  EXPECT_GT(colours(img), 8) << "a blank picture";
}

// Runs each name; each ends well with its one SHOT line and a picture at the output size.
void expect_written(const std::vector<std::string>& names) {
  std::vector<GameRun> runs;
  for (const std::string& n : names) runs.push_back(shot_run(n, n));
  run_all(runs);
  for (const GameRun& r : runs) expect_written(r, r.name);
}

// How far apart two pictures of one size are: the share of pixels where some channel differs
// by more than 40 of 255 (1 for pictures of different sizes).
double share_changed(const eng::Image& a, const eng::Image& b) {
  if (a.width() != b.width() || a.height() != b.height() || a.width() == 0) return 1.0;
  size_t changed = 0;
  for (int y = 0; y < a.height(); ++y) {
    const uint8_t* pa = a.row(y);
    const uint8_t* pb = b.row(y);
    for (int x = 0; x < a.width() * 4; x += 4) {
      int most = 0;
      for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int(pa[x + c]) - int(pb[x + c])));
      if (most > 40) ++changed;
    }
  }
  return double(changed) / (double(a.width()) * a.height());
}

TEST_F(Shots, EveryStandingShotIsWrittenAtTheOutputSize) {
  expect_written(NAMES);
}

using RoomShots = Shots;

TEST_F(RoomShots, EveryRoomShotIsWrittenAtTheOutputSize) {
  expect_written(ROOM_NAMES);
}

// Every name of a suite, and a second run of each still one that must give the same picture.
void expect_suite(const std::vector<std::string>& names, const std::vector<std::string>& still,
                  glm::ivec2 size) {
  std::vector<GameRun> runs;
  for (const std::string& n : names) runs.push_back(shot_run(n, n, size));
  for (const std::string& n : still) runs.push_back(shot_run(n, n + "_again", size));
  run_all(runs, SUITE_AT_ONCE, SUITE_LIMIT);
  for (size_t i = 0; i < names.size(); ++i) expect_written(runs[i], names[i], size);
  for (size_t i = 0; i < still.size(); ++i) {
    const std::string& n = still[i];
    SCOPED_TRACE(n);
    const GameRun& again = runs[names.size() + i];
    expect_written(again, n, size);
    EXPECT_LT(share_changed(eng::Image::load(png_for(n)), eng::Image::load(png_for(again.name))),
              0.01)
        << "two runs of a still shot differ";
  }
}

using GardenShots = Shots;
using DeskShots = Shots;

TEST_F(GardenShots, EveryGardenShotIsWrittenAndTheStillOnesRepeat) {
  expect_suite(GARDEN_NAMES, GARDEN_STILL, GARDEN_SIZE);
}

TEST_F(DeskShots, EveryDeskShotIsWrittenAndTheStillOnesRepeat) {
  expect_suite(DESK_NAMES, DESK_STILL, DESK_SIZE);
}

TEST_F(Shots, UnsafeNamesAndBadSizesEndWithAnError) {
  std::vector<GameRun> runs = {
      {"unsafe", {"--shot=../../menu"}},
      {"badsize", {"--shot=menu", "--size=10x10"}},
  };
  run_all(runs);
  for (const GameRun& r : runs) {
    SCOPED_TRACE(r.name);
    EXPECT_NE(r.status, 0) << r.out;
    EXPECT_NE(r.status, -1) << "it did not end";
    for (const std::string& line : lines_starting(r.out, "SHOT "))
      EXPECT_EQ(line.find("err=0"), std::string::npos);
    // No picture anywhere in its folders.
    for (const auto& f : fs::recursive_directory_iterator(home_dir() / r.name))
      EXPECT_NE(f.path().extension(), ".png") << f.path();
  }
  EXPECT_FALSE(lines_starting(runs[0].out, "[services] refusing the shot name").empty());
  EXPECT_FALSE(lines_starting(runs[1].out, "[services] refusing --size=10x10").empty());
}

TEST_F(Shots, AShotStoppedBeforeItsPictureFails) {
  GameRun r{"stopped",
            {"--shot=menu", "--bench", "--out=" + (home_dir() / "stopped.png").string()}};
  start(r);
  ASSERT_GT(r.pid, 0);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  ASSERT_EQ(kill(r.pid, SIGTERM), 0);
  EXPECT_EQ(wait_for(r.pid, std::chrono::seconds(60)), 1);
  EXPECT_FALSE(fs::exists(home_dir() / "stopped.png"));
}

TEST_F(Shots, SizedShotWithTheBenchmarkLines) {
  // A small size keeps the 270 measured frames quick.
  const std::string png = std::string(GLIM_SHOTS_DIR) + "/menu_bench.png";
  std::vector<GameRun> runs = {
      {"bench",
       {"--shot=menu", "--size=640x360", "--bench", "--breakdown", "--nohud", "--out=" + png}},
  };
  run_all(runs);
  const GameRun& b = runs[0];
  EXPECT_EQ(b.status, 0) << b.out;
  EXPECT_EQ(lines_starting(b.out, "SHOT "),
            std::vector<std::string>{"SHOT menu -> " + png + " (640x360) err=0"});
  const eng::Image img = eng::Image::load(png);
  EXPECT_EQ(img.width(), 640);
  EXPECT_EQ(img.height(), 360);
  ASSERT_EQ(lines_starting(b.out, "BENCH menu frame_ms=").size(), 1u) << b.out;
  EXPECT_EQ(lines_starting(b.out, "BREAK main: ").size(), 1u);
  EXPECT_EQ(lines_starting(b.out, "BREAK canvas: ").size(), 1u);
  EXPECT_EQ(lines_starting(b.out, "ABLATE3D ").size(), 4u);
  EXPECT_EQ(lines_starting(b.out, "ABLATE ").size(), 6u);
}

}  // namespace
