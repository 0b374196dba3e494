/*
 * Reads the system clock and prints a time point as UTC text, split into a calendar day and the
 * time since its midnight.
 */
#include "core/timestamp.h"

#include <fmt/format.h>

namespace quorvane {

UtcTime utc_now() { return std::chrono::system_clock::now(); }

std::string format_timestamp(UtcTime time) {
  using namespace std::chrono;
  // floor, not duration_cast: times before 1970 must truncate towards the past too.
  const auto ms = floor<milliseconds>(time);
  const auto day = floor<days>(ms);
  const year_month_day date{day};
  // Because the day is floored, this difference is never negative: 1 ms before 1970 gives
  // 1969-12-31 and 23:59:59.999.
  const hh_mm_ss clock{ms - day};
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), clock.hours().count(),
                     clock.minutes().count(), clock.seconds().count(), clock.subseconds().count());
}

}  // namespace quorvane
