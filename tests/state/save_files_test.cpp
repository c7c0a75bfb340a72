// The save folder under odd file states: files that fail to open, leftovers of cut-off
// saves, folders where a file should be, and the folder sync after a save.
// Covers state/game_state.cpp (load and save) and state/save_files.cpp.

#include <filesystem>
#include <map>

#include "engine/core/log.h"
#include "state_fixture.h"

using namespace glim;

namespace fs = std::filesystem;

namespace {

// The disk, except that reading a path can fail a given number of times (or always),
// and every rename and folder sync is recorded in order.
class FlakyFiles : public DiskSaveFiles {
 public:
  std::map<std::string, int> failures;  // path -> reads still to fail; -1 fails for ever
  std::map<std::string, int> reads;
  std::vector<std::string> ops;
  bool sync_fails = false;

  std::optional<std::string> read(const std::string& path) override {
    ++reads[path];
    auto it = failures.find(path);
    if (it != failures.end() && it->second != 0) {
      if (it->second > 0) --it->second;
      return std::nullopt;
    }
    return DiskSaveFiles::read(path);
  }
  bool rename(const std::string& from, const std::string& to) override {
    ops.push_back("rename " + fs::path(from).filename().string() + " " +
                  fs::path(to).filename().string());
    return DiskSaveFiles::rename(from, to);
  }
  bool sync_dir(const std::string& dir) override {
    ops.push_back("sync");
    return !sync_fails && DiskSaveFiles::sync_dir(dir);
  }
};

class SaveFilesTest : public StateTest {
 protected:
  FlakyFiles files;
  std::vector<std::string> log_lines;

  void SetUp() override {
    StateTest::SetUp();
    eng::set_log_sink(
        [this](eng::LogLevel, std::string_view line) { log_lines.emplace_back(line); });
  }
  void TearDown() override {
    eng::set_log_sink(nullptr);
    StateTest::TearDown();
  }

  Seams flaky_seams() {
    Seams s = seams();
    s.files = &files;
    return s;
  }

  // save.json with `coins`, save.json.bak with `backup_coins`
  void write_pair(int64_t coins, int64_t backup_coins) {
    GameState gs(seams());
    gs.load_game();
    gs.data.coins = backup_coins;
    ASSERT_TRUE(gs.save());
    gs.data.coins = coins;
    ASSERT_TRUE(gs.save());
  }

  bool logged(std::string_view part) const {
    for (const std::string& line : log_lines) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(SaveFilesTest, AReadThatFailsBrieflyIsTriedAgain) {
  write_pair(900, 100);
  files.failures[save_file()] = GameState::READ_ATTEMPTS - 1;
  GameState gs(flaky_seams());
  gs.load_game();
  EXPECT_EQ(gs.data.coins, 900);
  EXPECT_EQ(files.reads[save_file()], GameState::READ_ATTEMPTS);
  EXPECT_EQ(data_files(), (std::vector<std::string>{"save.json", "save.json.bak"}));
  EXPECT_FALSE(gs.saving_off());
  EXPECT_TRUE(gs.save());
}

TEST_F(SaveFilesTest, AFileThatStaysUnreadableIsKeptAsideAndTheBackupLoads) {
  write_pair(900, 100);
  const std::string original = *eng::read_file(save_file());
  files.failures[save_file()] = -1;
  GameState gs(flaky_seams());
  gs.load_game();
  EXPECT_EQ(gs.data.coins, 100);
  EXPECT_EQ(files.reads[save_file()], GameState::READ_ATTEMPTS);
  const std::string aside = "save.json.unreadable-" + std::to_string(int64_t(clock.t));
  EXPECT_EQ(data_files(), (std::vector<std::string>{"save.json.bak", aside}));
  EXPECT_EQ(*eng::read_file(data_dir() + "/" + aside), original);  // kept whole, never deleted
  EXPECT_TRUE(logged(aside));
  // the run saves as usual; the file kept aside is left alone
  EXPECT_FALSE(gs.saving_off());
  gs.data.coins = 150;
  EXPECT_TRUE(gs.save());
  EXPECT_EQ(eng::json_get_int(read_save(), "coins", 0), 150);
  EXPECT_EQ(*eng::read_file(data_dir() + "/" + aside), original);
}

TEST_F(SaveFilesTest, WhenNoFileOpensANewGamePlaysWithoutSavingOverThem) {
  write_pair(900, 100);
  const std::string save_text = *eng::read_file(save_file());
  const std::string backup_text = *eng::read_file(save_file() + ".bak");
  files.failures[save_file()] = -1;
  files.failures[save_file() + ".bak"] = -1;
  {
    GameState gs(flaky_seams());
    gs.load_game();
    EXPECT_EQ(gs.data.coins, 300);  // a new game
    EXPECT_TRUE(gs.saving_off());
    EXPECT_TRUE(logged("saving"));
    gs.data.coins = 5;
    EXPECT_FALSE(gs.save());
    gs.on_close_requested();
    gs.on_app_paused();
    EXPECT_EQ(data_files(), (std::vector<std::string>{"save.json", "save.json.bak"}));
    EXPECT_EQ(*eng::read_file(save_file()), save_text);
    EXPECT_EQ(*eng::read_file(save_file() + ".bak"), backup_text);
  }
  // the next start reads them again
  files.failures.clear();
  GameState next(flaky_seams());
  next.load_game();
  EXPECT_EQ(next.data.coins, 900);
  EXPECT_FALSE(next.saving_off());
  EXPECT_TRUE(next.save());
}

TEST_F(SaveFilesTest, DamagedTextIsNotRetried) {
  write_pair(900, 100);
  write_save_text("{\"coins\": ");
  GameState gs(flaky_seams());
  gs.load_game();
  EXPECT_EQ(gs.data.coins, 100);
  EXPECT_EQ(files.reads[save_file()], 1);
  const std::vector<std::string> names = data_files();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1].rfind("save.json.broken-", 0), 0u);
  EXPECT_TRUE(gs.save());
}

TEST_F(SaveFilesTest, LeftoversOfCutOffSavesAreRemovedAtLoad) {
  write_pair(900, 100);
  for (int i = 0; i < 300; ++i) {
    ASSERT_TRUE(eng::write_file_atomic(data_dir() + "/save.json.new." + std::to_string(i) + ".tmp",
                                       "{\"co"));
  }
  // not ours to remove
  ASSERT_TRUE(eng::write_file_atomic(data_dir() + "/notes.tmp", "x"));
  ASSERT_TRUE(eng::write_file_atomic(data_dir() + "/settings.json", "{}"));
  GameState gs(flaky_seams());
  gs.load_game();
  EXPECT_EQ(gs.data.coins, 900);
  EXPECT_EQ(data_files(),
            (std::vector<std::string>{"notes.tmp", "save.json", "save.json.bak", "settings.json"}));
}

TEST_F(SaveFilesTest, AFolderWhereASaveFileShouldBeFailsTheSaveAndLogs) {
  for (const std::string name : {"save.json", "save.json.new"}) {
    SCOPED_TRACE(name);
    fs::remove_all(data_dir());
    fs::create_directories(data_dir() + "/" + name);
    log_lines.clear();
    GameState gs(flaky_seams());
    gs.load_game();
    EXPECT_FALSE(gs.save());
    EXPECT_TRUE(logged("could not be saved"));
    EXPECT_TRUE(fs::is_directory(data_dir() + "/" + name));  // left as it was
    gs.data.coins = 7;
    gs.tick(0.1);
    EXPECT_EQ(gs.data.coins, 7);
  }
}

TEST_F(SaveFilesTest, TheFolderIsSyncedAfterTheFinalRename) {
  GameState gs(flaky_seams());
  gs.load_game();
  ASSERT_TRUE(gs.save());
  ASSERT_TRUE(gs.save());
  const std::vector<std::string> tail(files.ops.end() - 3, files.ops.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"rename save.json save.json.bak",
                                            "rename save.json.new save.json", "sync"}));

  // a save whose renames may not have reached the disk is not reported as done
  files.sync_fails = true;
  log_lines.clear();
  EXPECT_FALSE(gs.save());
  EXPECT_TRUE(logged("could not be saved"));
}

}  // namespace
