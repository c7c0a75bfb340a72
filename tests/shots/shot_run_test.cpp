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
// Every desk shot (scripts/shots.sh lists the same names), a test of its own as well: a desk
// frame takes most of a second in software.
const std::vector<std::string> DESK_NAMES = {
    "desk",          "desk_egg",        "desk_larva",     "desk_pupa",
    "desk_adult",    "desk_snake",      "desk_edit",      "desk_layout",
    "desk_mist",     "desk_vivarium",   "desk_paludarium", "desk_vivarium_snake",
    "desk_kinds",    "desk_tools",      "desk_morph",     "desk_sick",
    "desk_incubate", "desk_wanted",     "desk_moment",    "desk_cosmetics",
    "desk_sell",     "desk_letter",     "desk_cultures",  "desk_live",
    "desk_shop",     "desk_tutorial",   "desk_tutorial_grow", "desk_tutorial_clean",
    "desk_poll",     "desk_poll_why",   "desk_poll_other", "desk_feed",
    "desk_clean"};
// The desk shots that show a still screen (a shop, a letter, a dialog): two runs give one
// picture.
const std::vector<std::string> DESK_STILL = {"desk_kinds",  "desk_tools",  "desk_shop",
                                             "desk_cultures", "desk_letter", "desk_poll",
                                             "desk_sell"};

struct GameRun {
  std::string name;  // the run's own name: its home folder and picture
  std::vector<std::string> args;
  std::string shot;  // the shot name it takes ("" for runs that take none)
  pid_t pid = -1;
  int status = -1;
  std::string out{};  // what it printed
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

// Runs them, `at_once` games at a time: a new one starts as soon as one ends. A game still
// running after `limit` is killed and counts as status -1.
void run_all(std::vector<GameRun>& runs, size_t at_once = 4,
             std::chrono::seconds limit = std::chrono::seconds(240)) {
  using clock = std::chrono::steady_clock;
  std::vector<std::pair<size_t, clock::time_point>> running;
  size_t next = 0;
  const auto finish = [&](size_t i, int status) {
    runs[i].status = status;
    runs[i].out = eng::read_file((home_dir() / runs[i].name / "stdout.txt").string()).value_or("");
  };
  while (next < runs.size() || !running.empty()) {
    while (next < runs.size() && running.size() < std::max<size_t>(at_once, 1)) {
      start(runs[next]);
      if (runs[next].pid > 0)
        running.emplace_back(next, clock::now() + limit);
      else
        finish(next, -1);
      ++next;
    }
    for (auto it = running.begin(); it != running.end();) {
      const pid_t pid = runs[it->first].pid;
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        finish(it->first, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
      } else if (clock::now() > it->second) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        finish(it->first, -1);
      } else {
        ++it;
        continue;
      }
      it = running.erase(it);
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

std::string picture_of(const GameRun& r) {
  return std::string(GLIM_SHOTS_DIR) + "/" + r.name + ".png";
}

// A run of a shot; `tag` names a second run of the same shot apart.
GameRun shot_run(const std::string& shot, const std::string& tag = "") {
  GameRun r{shot + tag, {}, shot};
  const std::string png = picture_of(r);
  fs::remove(png);
  r.args = {"--shot=" + shot, "--out=" + png};
  return r;
}

std::vector<GameRun> shot_runs(const std::vector<std::string>& names) {
  std::vector<GameRun> runs;
  for (const std::string& n : names) runs.push_back(shot_run(n));
  return runs;
}

// Each ended well with its one SHOT line and a picture at the output size.
void expect_written(const std::vector<GameRun>& runs) {
  for (const GameRun& r : runs) {
    SCOPED_TRACE(r.name);
    const std::string png = picture_of(r);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(lines_starting(r.out, "SHOT "),
              std::vector<std::string>{"SHOT " + r.shot + " -> " + png + " (1560x720) err=0"});
    const eng::Image img = eng::Image::load(png);
    ASSERT_EQ(img.width(), 1560);
    ASSERT_EQ(img.height(), 720);
    EXPECT_GT(colours(img), 8) << "a blank picture";
  }
}

// How far two pictures of one size differ: the share of pixels (every second one each way)
// whose colour moved by more than `step` (summed over the three channels, 0 to 3).
double share_differing(const eng::Image& a, const eng::Image& b, float step = 0.15f) {
  if (a.width() != b.width() || a.height() != b.height() || a.empty()) return 1.0;
  size_t seen = 0, moved = 0;
  for (int y = 0; y < a.height(); y += 2)
    for (int x = 0; x < a.width(); x += 2) {
      const uint8_t* p = a.row(y) + size_t(x) * 4;
      const uint8_t* q = b.row(y) + size_t(x) * 4;
      int d = 0;
      for (int c = 0; c < 3; ++c) d += std::abs(int(p[c]) - int(q[c]));
      ++seen;
      if (float(d) / 255.0f > step) ++moved;
    }
  return double(moved) / double(seen);
}

TEST_F(Shots, EveryStandingShotIsWrittenAtTheOutputSize) {
  std::vector<GameRun> runs = shot_runs(NAMES);
  run_all(runs);
  expect_written(runs);
}

using RoomShots = Shots;

TEST_F(RoomShots, EveryRoomShotIsWrittenAtTheOutputSize) {
  std::vector<GameRun> runs = shot_runs(ROOM_NAMES);
  run_all(runs);
  expect_written(runs);
}

using DeskShots = Shots;

// Six games at once with two drawing threads each keep the desk's shots within a few minutes.
TEST_F(DeskShots, EveryDeskShotIsWrittenAndTheStillOnesRepeat) {
  std::vector<GameRun> runs = shot_runs(DESK_NAMES);
  for (const std::string& n : DESK_STILL) runs.push_back(shot_run(n, "_again"));
  run_all(runs, 6, std::chrono::seconds(600));
  expect_written(runs);
  for (const std::string& n : DESK_STILL) {
    SCOPED_TRACE(n);
    const eng::Image first = eng::Image::load(std::string(GLIM_SHOTS_DIR) + "/" + n + ".png");
    const eng::Image again =
        eng::Image::load(std::string(GLIM_SHOTS_DIR) + "/" + n + "_again.png");
    EXPECT_LT(share_differing(first, again), 0.01) << "two runs staged different pictures";
  }
}

TEST_F(Shots, UnsafeNamesAndBadSizesEndWithAnError) {
  std::vector<GameRun> runs = {
      {"unsafe", {"--shot=../../menu"}, "../../menu"},
      {"badsize", {"--shot=menu", "--size=10x10"}, "menu"},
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
            {"--shot=menu", "--bench", "--out=" + (home_dir() / "stopped.png").string()},
            "menu"};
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
       {"--shot=menu", "--size=640x360", "--bench", "--breakdown", "--nohud", "--out=" + png},
       "menu"},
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
