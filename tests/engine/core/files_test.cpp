/*
 * Exercises the file helpers against a real folder under /tmp, and the path helpers on plain
 * strings. Each fixture test gets a fresh folder, which is removed with its contents afterwards,
 * so tests share no files. Besides return values, the write tests compare the folder's listing
 * with the expected names, which reveals temp files left by a successful or failed atomic write.
 */
#include "engine/core/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::set_log_quiet(true);
    // A writable array, since mkdtemp replaces the X's in place.
    char tmpl[] = "/tmp/glim_files_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

  // Names in the folder other than the ones given: leftovers such as temp files.
  std::vector<std::string> extra(std::initializer_list<std::string> expected) {
    // Reports surplus names only; an expected name that is absent goes unnoticed here.
    std::vector<std::string> out;
    for (auto& n : eng::list_dir(dir))
      if (std::find(expected.begin(), expected.end(), n) == expected.end()) out.push_back(n);
    return out;
  }

  std::string dir;
};

TEST_F(FilesTest, WriteReadRoundTripAndReplace) {
  const std::string p = eng::path_join(dir, "save.json");
  EXPECT_FALSE(eng::read_file(p).has_value());
  ASSERT_TRUE(eng::write_file_atomic(p, "first"));
  // The explicit length keeps the bytes after the embedded NUL; without it the string would end at
  // "sec".
  ASSERT_TRUE(eng::write_file_atomic(p, std::string("sec\0ond", 7)));
  EXPECT_EQ(*eng::read_file(p), std::string("sec\0ond", 7));
  ASSERT_TRUE(eng::write_file_atomic(p, ""));
  // An empty file reads as an empty string, distinct from the missing file's no-value result
  // above.
  EXPECT_EQ(*eng::read_file(p), "");
  EXPECT_TRUE(extra({"save.json"}).empty());
}

TEST_F(FilesTest, FailedWriteLeavesOldFileWholeAndNoTemp) {
  const std::string p = eng::path_join(dir, "save.json");
  ASSERT_TRUE(eng::write_file_atomic(p, "old contents"));

  // Target is a folder.
  const std::string sub = eng::path_join(dir, "sub");
  ASSERT_TRUE(eng::make_dirs(sub));
  EXPECT_FALSE(eng::write_file_atomic(sub, "x"));
  EXPECT_TRUE(eng::dir_exists(sub));

  // Folder of the target does not exist.
  EXPECT_FALSE(eng::write_file_atomic(eng::path_join(dir, "missing/save.json"), "x"));

  // The disk "fills up" half way through: the file size limit makes write() fail.
  struct rlimit old_limit {};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  // Exceeding the limit raises SIGXFSZ, which by default kills the process; ignored, it lets
  // write() fail with an error instead.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  // Only the soft limit drops, so it can be raised again without privileges. 100000 bytes cannot
  // fit in 4096.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool wrote = eng::write_file_atomic(p, std::string(100000, 'n'));
  // Limit and handler are restored before the result is checked, so that later writes in this
  // process are unaffected.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(wrote);

  EXPECT_EQ(*eng::read_file(p), "old contents");
  EXPECT_TRUE(extra({"save.json", "sub"}).empty());
}

TEST_F(FilesTest, ReadRefusesFolders) {
  EXPECT_FALSE(eng::read_file(dir).has_value());
}

TEST_F(FilesTest, CopyRenameRemoveAndFolders) {
  const std::string a = eng::path_join(dir, "a.txt");
  const std::string b = eng::path_join(dir, "deep/er/b.txt");
  ASSERT_TRUE(eng::write_file_atomic(a, "abc"));
  // A missing source must fail before the destination is touched: a.txt still holds "abc"
  // afterwards.
  EXPECT_FALSE(eng::copy_file(eng::path_join(dir, "nope"), a));
  EXPECT_EQ(*eng::read_file(a), "abc");
  ASSERT_TRUE(eng::make_dirs(eng::path_dirname(b)));
  EXPECT_TRUE(eng::make_dirs(eng::path_dirname(b)));  // already there
  ASSERT_TRUE(eng::copy_file(a, b));
  EXPECT_EQ(*eng::read_file(b), "abc");
  EXPECT_TRUE(eng::file_exists(b));
  EXPECT_FALSE(eng::file_exists(eng::path_dirname(b)));
  EXPECT_TRUE(eng::dir_exists(eng::path_dirname(b)));

  const std::string c = eng::path_join(dir, "c.txt");
  EXPECT_TRUE(eng::rename_file(a, c));
  EXPECT_FALSE(eng::file_exists(a));
  EXPECT_FALSE(eng::rename_file(a, c));
  EXPECT_TRUE(eng::remove_file(c));
  EXPECT_TRUE(eng::remove_file(c));  // gone already counts as done
  // Only direct children are listed: "deep" appears, but neither "er" nor b.txt inside it.
  EXPECT_EQ(eng::list_dir(dir), (std::vector<std::string>{"deep"}));
  EXPECT_TRUE(eng::list_dir(eng::path_join(dir, "nope")).empty());

  // A regular file in the way of a folder.
  EXPECT_FALSE(eng::make_dirs(eng::path_join(b, "x")));
}

TEST(Paths, JoinAndDirname) {
  struct Case {
    const char* a;
    const char* b;
    const char* joined;
  } joins[] = {
      {"a", "b", "a/b"}, {"a/", "b", "a/b"}, {"", "b", "b"}, {"a", "", "a"}, {"a", "/abs", "/abs"}};
  // A slash is added only between two non-empty parts that lack one, and an absolute second part
  // replaces the first.
  for (auto& c : joins) EXPECT_EQ(eng::path_join(c.a, c.b), c.joined) << c.a << " + " << c.b;

  struct Dir {
    const char* path;
    const char* dir;
  } dirs[] = {{"a/b/c.txt", "a/b"}, {"c.txt", ""}, {"/c.txt", "/"}, {"/x/y", "/x"}};
  // A bare name has an empty dirname, while a file directly under the root keeps "/".
  for (auto& d : dirs) EXPECT_EQ(eng::path_dirname(d.path), d.dir) << d.path;
}

}  // namespace
