#pragma once

#include <chrono>
#include <string>

namespace quorvane {

using UtcTime = std::chrono::system_clock::time_point;

UtcTime utc_now();

// "%Y-%m-%dT%H:%M:%S%.3fZ" in UTC with milliseconds truncated, e.g. "2025-03-01T14:05:09.123Z".
// Texts in this form sort in time order.
std::string format_timestamp(UtcTime time);

}  // namespace quorvane
