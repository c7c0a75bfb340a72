/*
 * Reads the system clocks and turns Unix seconds into calendar fields and back. Double times pass
 * through whole_seconds, which makes them finite, bounded integers before any calendar maths. From
 * there floor_div splits off the day number and civil_from_days turns it into a date;
 * days_from_civil goes the other way for unix_from_civil. Nothing is kept between calls except the
 * one static clock.
 */
#include "engine/core/clock.h"

#include <time.h>

#include <cmath>
#include <cstdio>

namespace eng {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (era-based: exact for any year).
int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
  // The year is counted from March, so the leap day comes last and January and February belong to
  // the year before.
  y -= m <= 2;
  // Subtracting 399 makes the truncating division round down for negative years: -1 gives era -1,
  // not 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Shifts day 0 from 0000-03-01 to 1970-01-01. For 1970-01-01: era 4, yoe 369, doy 306, doe
  // 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

// Inverse of days_from_civil, using the same March-based years and 400-year eras of 146097 days.
void civil_from_days(int64_t z, int64_t& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. On the last day of an era, 146096, this is
  // (146096 - 100 + 4 - 1) / 365 = 399, so the year never reaches 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

// Division that rounds towards minus infinity, for b not zero. Second -1 must fall on day -1,
// where plain division would give day 0.
int64_t floor_div(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Whole seconds of a double time, safe for NaN and huge values (+-10^13 s is ~300,000 years).
int64_t whole_seconds(double t) {
  if (!std::isfinite(t)) return 0;
  // Clamping comes before the cast, because converting a double outside the int64_t range is
  // undefined.
  if (t > 1e13) t = 1e13;
  if (t < -1e13) t = -1e13;
  return static_cast<int64_t>(std::floor(t));
}

std::string date_string(int64_t seconds) {
  const CivilTime c = civil_from_unix(seconds);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.year, c.month, c.day);
  return buf;
}

}  // namespace

double Clock::unix_time() const {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

int64_t Clock::monotonic_ms() const {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t Clock::tz_offset_seconds(double unix_time) const {
  const time_t t = static_cast<time_t>(whole_seconds(unix_time));
  tzset();  // pick up a time-zone change made while the game runs
  tm local{};
  // A time the C library cannot convert is treated as UTC.
  if (!localtime_r(&t, &local)) return 0;
  return local.tm_gmtoff;
}

Clock& system_clock() {
  static Clock clock;
  return clock;
}

CivilTime civil_from_unix(int64_t seconds) {
  // For seconds = -1, days is -1 and rem is 86399, which reads as 1969-12-31 23:59:59. The floor
  // keeps rem within 0..86399.
  const int64_t days = floor_div(seconds, 86400);
  const int64_t rem = seconds - days * 86400;
  CivilTime c;
  int64_t y;
  civil_from_days(days, y, c.month, c.day);
  c.year = static_cast<int>(y);
  c.hour = static_cast<int>(rem / 3600);
  c.minute = static_cast<int>((rem % 3600) / 60);
  c.second = static_cast<int>(rem % 60);
  // The + 7 keeps the sum positive for days before 1970: day -1 gives (-1 + 7 + 3) % 7 = 2, a
  // Wednesday.
  c.weekday = static_cast<int>(((days % 7) + 7 + 3) % 7);  // day 0 was a Thursday (3)
  return c;
}

int64_t unix_from_civil(int year, int month, int day) {
  // Normalise the month first so that 13 means January of the next year, 0 December before.
  int64_t y = year;
  int64_t m0 = static_cast<int64_t>(month) - 1;
  y += floor_div(m0, 12);
  m0 -= floor_div(m0, 12) * 12;
  // The day is added as an offset from the first of the month, so day 0 is the last day of the
  // month before and 32 January is 1 February.
  return (days_from_civil(y, m0 + 1, 1) + (static_cast<int64_t>(day) - 1)) * 86400;
}

std::string local_date_string(double unix_time, int64_t tz_offset_s) {
  return date_string(whole_seconds(unix_time) + tz_offset_s);
}

std::string utc_date_string(double unix_time) {
  return date_string(whole_seconds(unix_time));
}

}  // namespace eng
