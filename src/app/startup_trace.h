#pragma once

#include <string_view>

namespace quorvane::app {

// With QUORVANE_TRACE_STARTUP=1 in the environment, start-up milestones go to standard error as
// "quorvane_trace <milestone> <wall-clock nanoseconds since the epoch>"; otherwise nothing is written.
void trace_startup(std::string_view milestone);

// "quorvane_trace first_command <name> <ns>", once per process, for the first command that was answered.
void trace_first_command(std::string_view command);

}  // namespace quorvane::app
