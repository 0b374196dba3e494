/*
 * Writes time-stamped start-up milestones to standard error when tracing is on. The environment is
 * read on the first call and the answer kept, so a later change to the variable has no effect.
 */
#include "app/startup_trace.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace quorvane::app {
namespace {

bool tracing() {
  static const bool enabled = [] {
    const char* value = std::getenv("QUORVANE_TRACE_STARTUP");
    return value != nullptr && std::strcmp(value, "1") == 0;
  }();
  return enabled;
}

void write_line(const std::string& line) {
  const auto now =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::fprintf(stderr, "quorvane_trace %s %lld\n", line.c_str(), static_cast<long long>(now));
  std::fflush(stderr);
}

}  // namespace

void trace_startup(std::string_view milestone) {
  if (tracing()) write_line(std::string(milestone));
}

void trace_first_command(std::string_view command) {
  static std::atomic<bool> traced{false};
  // exchange sets the flag and returns its old value in one step, so of several threads arriving
  // together just one writes.
  if (!tracing() || traced.exchange(true)) return;
  write_line("first_command " + std::string(command));
}

}  // namespace quorvane::app
