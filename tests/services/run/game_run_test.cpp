// Covers src/main.cpp as a player meets it: the real game binary starts with its services,
// runs under the offscreen video and dummy audio drivers, and a SIGTERM ends it cleanly with
// a valid save in its data folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/core/files.h"
#include "engine/core/json.h"

namespace {

namespace fs = std::filesystem;

// Starts the game with HOME and XDG_DATA_HOME under home; -1 when it could not start.
pid_t start_game(const std::string& home) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/share").c_str(), 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // No usage endpoint: the run must not reach out of this machine.
  unsetenv("GLIM_ALLOW_URL");
  unsetenv("GLIM_TRACK_URL");
  execl(GLIM_GAME_BINARY, GLIM_GAME_BINARY, static_cast<char*>(nullptr));
  _exit(127);
}

// Waits up to the limit for the process; its exit status, or -1 (then it is killed).
int wait_for(pid_t pid, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

eng::Json read_json(const std::string& path) {
  auto text = eng::read_file(path);
  if (!text) return eng::Json();
  return eng::json_parse(*text);
}

TEST(GameRun, SigtermQuitsCleanlyAndLeavesAValidSave) {
  const fs::path home = fs::temp_directory_path() / ("glim_game_run_" + std::to_string(getpid()));
  fs::remove_all(home);
  fs::create_directories(home);
  const std::string save = (home / "share" / "Glimmerholt" / "save.json").string();

  double first_time = 0.0;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "first start: a new game" : "second start: the saved game");
    pid_t pid = start_game(home.string());
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(wait_for(pid, std::chrono::seconds(30)), 0);

    eng::Json data = read_json(save);
    ASSERT_TRUE(data.is_object()) << "no valid save at " << save;
    EXPECT_EQ(data.value("version", 0), 6);
    ASSERT_TRUE(data["terrariums"].is_array());
    EXPECT_FALSE(data["terrariums"].empty());
    const double t = data.value("last_time", 0.0);
    if (run == 0) {
      first_time = t;
      EXPECT_GT(t, 0.0);
    } else {
      EXPECT_GT(t, first_time) << "the second run saved again";
    }
    EXPECT_FALSE(fs::exists(save + ".new")) << "no half-written save is left behind";

    // The other services of the start-up left their files beside the save: the install id,
    // and the reminder plan written after the save. Without an allow address nothing was
    // asked or queued.
    const fs::path data_dir = fs::path(save).parent_path();
    const auto id = eng::read_file((data_dir / "analytics_id.cfg").string());
    ASSERT_TRUE(id) << "no install id";
    EXPECT_NE(id->find("distinct_id"), std::string::npos) << *id;
    const eng::Json schedule = read_json((data_dir / "notify" / "schedule.json").string());
    ASSERT_TRUE(schedule.is_object()) << "no reminder schedule";
    EXPECT_TRUE(schedule["items"].is_array());
    EXPECT_FALSE(fs::exists(data_dir / "allow.cfg"));
    EXPECT_FALSE(fs::exists(data_dir / "analytics_queue.json"));
  }
  fs::remove_all(home);
}

}  // namespace
