/*
 * Checks conversions between Unix seconds and civil dates, date strings at a given offset, and the
 * live system clock. The first two tests pass in fixed times, so the machine's zone plays no part.
 * The last one changes the process-wide TZ variable and puts it back before it ends.
 */
#include "engine/core/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

TEST(Civil, DatesAndWeekdays) {
  struct Case {
    int y, m, d;
    int64_t unix;
    // Counted from Monday as 0: 1970-01-01, a Thursday, is 3.
    int weekday;
  } cases[] = {
      {1970, 1, 1, 0, 3},           {2000, 3, 1, 951868800, 2},
      {2024, 2, 29, 1709164800, 3}, {2026, 12, 31, 1798675200, 3},
      {1969, 12, 31, -86400, 2},    {1600, 1, 1, -11676096000, 5},
  };
  for (auto& c : cases) {
    EXPECT_EQ(eng::unix_from_civil(c.y, c.m, c.d), c.unix) << c.y << "-" << c.m << "-" << c.d;
    // 3661 is 1 h + 1 min + 1 s, so the date must stay put, also for negative times.
    const eng::CivilTime t = eng::civil_from_unix(c.unix + 3661);
    EXPECT_EQ(t.year, c.y);
    EXPECT_EQ(t.month, c.m);
    EXPECT_EQ(t.day, c.d);
    EXPECT_EQ(t.hour, 1);
    EXPECT_EQ(t.minute, 1);
    EXPECT_EQ(t.second, 1);
    EXPECT_EQ(t.weekday, c.weekday);
  }
  // Out-of-range months and days roll over.
  EXPECT_EQ(eng::unix_from_civil(2026, 13, 1), eng::unix_from_civil(2027, 1, 1));
  EXPECT_EQ(eng::unix_from_civil(2026, 0, 1), eng::unix_from_civil(2025, 12, 1));
  EXPECT_EQ(eng::unix_from_civil(2026, 3, 0), eng::unix_from_civil(2026, 2, 28));
  // A second before midnight is still the old day, also before 1970.
  EXPECT_EQ(eng::civil_from_unix(-1).day, 31);
  EXPECT_EQ(eng::civil_from_unix(-1).second, 59);
}

TEST(Civil, DateStringsFollowTheOffset) {
  const double t = 1798675200.0 - 0.5;  // 2026-12-30 23:59:59.5 UTC
  EXPECT_EQ(eng::utc_date_string(t), "2026-12-30");
  EXPECT_EQ(eng::local_date_string(t, 3600), "2026-12-31");
  // t + 1.0 is 00:00:00.5 UTC on the 31st; an hour further west it is still 23:00:00.5 on the
  // 30th.
  EXPECT_EQ(eng::local_date_string(t + 1.0, -3600), "2026-12-30");
  EXPECT_EQ(eng::local_date_string(t, 0), "2026-12-30");
  // Nonsense times give a date, never a crash.
  EXPECT_EQ(eng::utc_date_string(std::nan("")), "1970-01-01");
  EXPECT_FALSE(eng::utc_date_string(1e300).empty());
}

TEST(SystemClock, OffsetFollowsTheTimeZoneAndItsDaylightRule) {
  const char* old = std::getenv("TZ");
  // Copied because a later setenv may invalidate the pointer from getenv.
  const std::string saved = old ? old : "";
  setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  tzset();
  const eng::Clock& c = eng::system_clock();
  EXPECT_EQ(c.tz_offset_seconds(1768478400.0), -5 * 3600);  // January
  EXPECT_EQ(c.tz_offset_seconds(1782907200.0), -4 * 3600);  // July, daylight saving
  // POSIX TZ strings count west as positive, so -3:30 lies east of UTC and gives +12600 s.
  setenv("TZ", "<+0330>-3:30", 1);
  EXPECT_EQ(c.tz_offset_seconds(1768478400.0), 3 * 3600 + 1800);
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();

  const int64_t a = c.monotonic_ms();
  EXPECT_GE(c.monotonic_ms(), a);
  EXPECT_GT(c.unix_time(), 1.7e9);
}
