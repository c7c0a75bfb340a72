#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace {

void check_positive(int v) { ASSERT(v > 0, "value must be positive"); }

TEST(Log, QuietDropsInfoButNotErrors) {
  testing::internal::CaptureStdout();
  eng::set_log_quiet(false);
  eng::log_info("[test] shown");
  eng::set_log_quiet(true);
  eng::log_info("[test] hidden");
  eng::log_error("[test] error");
  eng::set_log_quiet(false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[test] shown\n[test] error\n");
}

#ifndef NDEBUG
TEST(LogDeathTest, AssertNamesTheFunction) {
  EXPECT_DEATH(check_positive(0), "ASSERT check_positive: value must be positive");
}
#else
TEST(Log, AssertIsInactiveInReleaseBuilds) { check_positive(0); }
#endif

}  // namespace
