// The log: its sink, quiet mode, REFUSE_IF's line and result, and ASSERT.
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log_recorder.h"

namespace {

// Gives the ASSERT tests a named function, since the macro puts the enclosing function's name into
// its message.
void check_positive(int v) {
  ASSERT(v > 0, "value must be positive");
}

int half_of_even(int v) {
  // The second argument is the value returned on refusal: 3 logs a line and gives -1, while 4
  // passes and gives 2.
  REFUSE_IF(v % 2 != 0, -1, "[core] " + std::to_string(v) + " is odd");
  return v / 2;
}

void touch_slot(int* slot) {
  // The empty second argument makes this a plain return for a void function. Without that return
  // the store below would write through a null pointer.
  REFUSE_IF(!slot, , "no slot");
  *slot = 1;
}

TEST(Log, QuietDropsInfoButNotErrors) {
  testing::internal::CaptureStdout();
  // Quiet mode is global to the process, so the test sets it before relying on it and switches it
  // off again at the end.
  eng::set_log_quiet(false);
  eng::log_info("[test] shown");
  eng::set_log_quiet(true);
  eng::log_info("[test] hidden");
  eng::log_error("[test] error");
  eng::set_log_quiet(false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[test] shown\n[test] error\n");
}

TEST(Log, AnInstalledSinkTakesEveryLineAndLeavingRestoresStdout) {
  testing::internal::CaptureStdout();
  {
    // The inner scope ends the recorder before the last log call. Its destructor removes the sink,
    // so only that last line reaches the captured stdout.
    eng_test::LogRecorder rec;
    eng::log_info("[test] info");
    eng::log_error("[test] error");
    auto lines = rec.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, eng::LogLevel::info);
    EXPECT_EQ(lines[0].text, "[test] info");
    EXPECT_EQ(lines[1].level, eng::LogLevel::error);
  }
  eng::log_error("[test] back on stdout");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[test] back on stdout\n");
}

TEST(Log, ARefusalReturnsItsValueAndLogsOneLineNamingTheFunction) {
  eng_test::LogRecorder rec;
  struct Case {
    int in;
    int out;
    const char* line;  // nullptr: nothing logged
  } cases[] = {
      {4, 2, nullptr},
      {3, -1, "[core] half_of_even: 3 is odd"},  // the folder tag leads, then the function
  };
  for (const Case& c : cases) {
    rec.clear();
    EXPECT_EQ(half_of_even(c.in), c.out) << c.in;
    if (!c.line) {
      EXPECT_EQ(rec.size(), 0u) << rec.joined();
      continue;
    }
    auto lines = rec.lines();
    ASSERT_EQ(lines.size(), 1u) << rec.joined();
    EXPECT_EQ(lines[0].level, eng::LogLevel::error);
    EXPECT_EQ(lines[0].text, c.line);
  }
  // A void function refuses with nothing to return; a message without a tag keeps its form.
  rec.clear();
  touch_slot(nullptr);
  ASSERT_EQ(rec.size(), 1u);
  EXPECT_EQ(rec.lines()[0].text, "touch_slot: no slot");
}

#ifndef NDEBUG
TEST(LogDeathTest, AssertNamesTheFunction) {
  EXPECT_DEATH(check_positive(0), "ASSERT check_positive: value must be positive");
}

TEST(LogDeathTest, ARefusalAssertsInDebugBuildsUnlessTurnedOff) {
  // No LogRecorder is used, because its constructor turns refusal asserts off. The expected text
  // is a regular expression, hence the escaped brackets; here the tag follows the function name
  // instead of leading the line.
  EXPECT_DEATH(half_of_even(3), "ASSERT half_of_even: \\[core\\] 3 is odd");
}
#else
TEST(Log, AssertIsInactiveInReleaseBuilds) {
  // Passes by simply returning: 0 breaks the condition, yet nothing may abort.
  check_positive(0);
}
#endif

}  // namespace
