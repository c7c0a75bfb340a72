/*
 * Checks the INI reader and writer by feeding text or setter calls into an IniFile and reading
 * values back with the typed getters. Text is parsed directly in some tests, and in others it goes
 * through to_string or through a saved file into a second IniFile. The expected values pin which
 * lines are rejected, when a default is returned, and how quoting and section headings survive a
 * write.
 */
#include "engine/core/ini.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/core/files.h"
#include "engine/core/log.h"

TEST(Ini, ReadsTypedValues) {
  eng::IniFile ini;
  EXPECT_TRUE(
      ini.parse("; settings\n"
                "top=1\n"
                "[analytics]\n"
                "id = \"a1b2 \\\"c\\\"\"\r\n"
                "bare=hello world\n"
                "count=42\n"
                "ratio=-0.25\n"
                "on=true\n"
                "off=False\n"
                "\n"
                "[cache]\n"
                "stamp=1767139200.5\n"));
  EXPECT_EQ(ini.get_number("", "top"), 1.0);
  EXPECT_EQ(ini.get_string("analytics", "id"), "a1b2 \"c\"");
  EXPECT_EQ(ini.get_string("analytics", "bare"), "hello world");
  EXPECT_EQ(ini.get_number("analytics", "count"), 42.0);
  EXPECT_EQ(ini.get_number("analytics", "ratio"), -0.25);
  EXPECT_TRUE(ini.get_bool("analytics", "on"));
  // The default here is true, so a false result proves that "False" was really read, whatever its
  // letter case.
  EXPECT_FALSE(ini.get_bool("analytics", "off", true));
  EXPECT_EQ(ini.get_number("cache", "stamp"), 1767139200.5);
  EXPECT_FALSE(ini.has("analytics", "stamp"));  // keys belong to their own section
  EXPECT_EQ(ini.get_string("nope", "id", "def"), "def");
}

TEST(Ini, MalformedLinesAreSkippedNotFatal) {
  eng::IniFile ini;
  // A false return reports bad lines but does not discard the good ones. "[broken" opens no
  // section, so b=2 still lands in "ok".
  EXPECT_FALSE(ini.parse("[ok]\na=1\n[broken\n=novalue\njust text\nb=2\n\xff\xfe=3\n"));
  EXPECT_EQ(ini.get_number("ok", "a"), 1.0);
  EXPECT_EQ(ini.get_number("ok", "b"), 2.0);
  // Values that do not read as the asked type give the default.
  EXPECT_TRUE(ini.parse("[s]\nn=12abc\nb=maybe\ne=\nq=\"7\"\n"));
  EXPECT_EQ(ini.get_number("s", "n", -1), -1);
  EXPECT_TRUE(ini.get_bool("s", "b", true));
  EXPECT_EQ(ini.get_number("s", "e", -1), -1);
  // An empty value counts as present for a string read, while the number read above falls back to
  // its default.
  EXPECT_EQ(ini.get_string("s", "e", "d"), "");
  // The quotes are stripped before conversion, so "7" in quotes still reads as a number.
  EXPECT_EQ(ini.get_number("s", "q", -1), 7);
}

TEST(Ini, KeysWithoutSectionStayOutsideEverySection) {
  // "[]" after a section holds keys of no section; written out they must not fall
  // under the section before them.
  eng::IniFile ini;
  EXPECT_TRUE(ini.parse("[a]\nx=1\n[]\ny=2\n"));
  eng::IniFile back;
  EXPECT_TRUE(back.parse(ini.to_string()));
  EXPECT_EQ(back.get_number("", "y", -1), 2);
  EXPECT_FALSE(back.has("a", "y"));
  EXPECT_EQ(back.get_number("a", "x", -1), 1);
}

TEST(Ini, WriteThenReadBackThroughFile) {
  eng::set_log_quiet(true);
  eng::IniFile ini;
  ini.set_string("analytics", "id", "line1\nline2 \"q\" back\\slash = ;x");
  ini.set_number("analytics", "stamp", 1767139200.25);
  ini.set_number("analytics", "count", 3);
  ini.set_bool("allow", "value", true);
  ini.set_number("analytics", "count", 4);  // overwrite keeps one entry

  char tmpl[] = "/tmp/glim_ini_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string path = std::string(tmpl) + "/allow.cfg";
  ASSERT_TRUE(ini.save(path));

  eng::IniFile back;
  ASSERT_TRUE(back.load(path));
  EXPECT_EQ(back.get_string("analytics", "id"), "line1\nline2 \"q\" back\\slash = ;x");
  EXPECT_EQ(back.get_number("analytics", "stamp"), 1767139200.25);
  EXPECT_EQ(back.get_number("analytics", "count"), 4);
  EXPECT_TRUE(back.get_bool("allow", "value"));
  // The three keys are id, stamp and count; setting count to 3 and then 4 must not add a fourth.
  EXPECT_EQ(back.keys("analytics").size(), 3u);
  EXPECT_EQ(back.to_string(), ini.to_string());

  eng::IniFile missing;
  EXPECT_FALSE(missing.load(std::string(tmpl) + "/none.cfg"));
  std::system(("rm -rf '" + std::string(tmpl) + "'").c_str());
}
