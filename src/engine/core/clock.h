// Time. `Clock` is the seam everything that reads the time takes; tests derive from it
// and return fixed values. Calendar maths here never uses the C library's time zone.
#pragma once

#include <cstdint>
#include <string>

namespace eng {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since 1970-01-01 00:00 UTC, with fractions.
  virtual double unix_time() const;
  // Milliseconds from an arbitrary start; never goes backwards.
  virtual int64_t monotonic_ms() const;
  // Local time-zone offset from UTC at the given moment, in seconds (east positive).
  virtual int64_t tz_offset_seconds(double unix_time) const;
};

// The real clock.
Clock& system_clock();

struct CivilTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  int weekday = 3;  // 0 = Monday ... 6 = Sunday (1970-01-01 was a Thursday)
};

// UTC calendar fields of a Unix time in whole seconds (proleptic Gregorian).
CivilTime civil_from_unix(int64_t seconds);
// Unix time of 00:00 UTC on the given day; month and day outside their range roll over.
int64_t unix_from_civil(int year, int month, int day);
// "YYYY-MM-DD" of unix_time + tz_offset_s (the local day for that offset).
std::string local_date_string(double unix_time, int64_t tz_offset_s);
std::string utc_date_string(double unix_time);

}  // namespace eng
