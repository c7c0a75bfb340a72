/*
 * Exercises the free platform functions through process-wide state: the argument list, the
 * environment variables and the application identity. A test sets that state first and then reads
 * the answer, so each setenv has to stand before the call it steers. What a test sets stays set
 * for the following ones unless it is put back or removed.
 */
#include "engine/platform/os.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/platform/app.h"

using namespace eng;

TEST(CommandLine, KeepsEveryArgumentButABareDoubleDash) {
  const char* argv[] = {"glimmerholt", "--shot=menu", "--", "--lang=tr", "--", "x"};
  // The program name in slot 0 and both bare dashes drop out, so six entries leave three.
  set_cmdline_args(6, const_cast<char**>(argv));
  EXPECT_EQ(cmdline_args(), (std::vector<std::string>{"--shot=menu", "--lang=tr", "x"}));
  // A second call replaces the stored list instead of adding to it.
  set_cmdline_args(1, const_cast<char**>(argv));
  EXPECT_TRUE(cmdline_args().empty());
}

TEST(Locale, NormalisesTheFormsSystemsHandOut) {
  struct Case {
    const char* raw;
    const char* want;
  } cases[] = {
      {"tr_TR.UTF-8", "tr_TR"},
      {"de_DE.UTF-8@euro", "de_DE"},
      {"pt-br", "pt_BR"},
      {"EN", "en"},
      {"C", ""},
      {"POSIX", ""},
      {"", ""},
      {"ja_JP", "ja_JP"},
      {"zh_", "zh"},
  };
  // Encoding and modifier are cut off, a dash becomes an underscore and the case is settled, so
  // "pt-br" gives "pt_BR". "C" and "POSIX" name no language and give an empty string.
  for (const auto& c : cases) EXPECT_EQ(normalize_locale(c.raw), c.want) << c.raw;
}

TEST(Locale, EnvironmentOverridesInTheUsualOrder) {
  setenv("LANG", "fr_FR.UTF-8", 1);
  // An empty variable has to count as unset; otherwise it would hide LANG.
  setenv("LC_ALL", "", 1);
  setenv("LC_MESSAGES", "", 1);
  EXPECT_EQ(preferred_locale(), "fr_FR");
  setenv("LC_ALL", "es_ES.UTF-8", 1);
  EXPECT_EQ(preferred_locale(), "es_ES");
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
}

TEST(Folders, DataFoldersFollowXdgAndHome) {
  std::string home = std::getenv("HOME") ? std::getenv("HOME") : "/tmp";
  std::string xdg = home + "/xdg_data";
  setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  EXPECT_EQ(os_data_dir(), xdg);
  // The engine names no application of its own: without one there is no folder.
  set_app_identity("", "");
  EXPECT_EQ(user_data_dir(), "");
  set_app_identity("", "Glimmerholt");
  std::string user = user_data_dir();
  EXPECT_EQ(user, xdg + "/Glimmerholt");
  // Asking for the path also creates the folder.
  EXPECT_TRUE(std::filesystem::is_directory(user));

  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(os_data_dir(), home + "/.local/share");
  // A relative XDG_DATA_HOME is not valid and is ignored.
  setenv("XDG_DATA_HOME", "relative/dir", 1);
  EXPECT_EQ(os_data_dir(), home + "/.local/share");
  setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
}

TEST(RandomBytes, FillsTheWholeBufferAndDiffersBetweenCalls) {
  std::vector<uint8_t> a(64, 0), b(64, 0);
  ASSERT_TRUE(random_bytes(a));
  ASSERT_TRUE(random_bytes(b));
  EXPECT_NE(a, b);
  std::set<uint8_t> distinct(a.begin(), a.end());
  // 64 random bytes hold about 57 distinct values on average, so 20 leaves a wide margin while a
  // constant or barely filled buffer still fails.
  EXPECT_GT(distinct.size(), 20u);
  EXPECT_TRUE(random_bytes(std::span<uint8_t>()));
}

TEST(OpenUrl, RefusesAddressesThatAreNotWebOrMailLinks) {
  // The last address has an allowed scheme but carries a line break, so checking the scheme alone
  // is not enough.
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "", "steam://run/1",
                          "/bin/sh", "https://example.com/\nrm"}) {
    EXPECT_FALSE(open_url(url)) << url;
  }
}

TEST(DeviceFacts, AreAnsweredWithoutAWindow) {
  EXPECT_GT(physical_memory_mb(), 0);
  EXPECT_FALSE(time_zone_name().empty());
  EXPECT_FALSE(is_mobile());
  EXPECT_FALSE(os_name().empty());
  // The tests run on the offscreen driver, which draws: not headless. The dummy driver is.
  EXPECT_FALSE(is_headless_display());
  std::string keep = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
  if (!App::current()) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_TRUE(is_headless_display());
    setenv("SDL_VIDEODRIVER", keep.c_str(), 1);
  }
}
