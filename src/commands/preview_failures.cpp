/*
 * Records failed previews in one mutex-guarded set of names, which only grows, and hands out the
 * single instance that callers share.
 */
#include "commands/preview_failures.h"

namespace quorvane::commands {

bool PreviewFailures::contains(const std::string& cache_file) const {
  std::lock_guard lock(mutex_);
  return names_.contains(cache_file);
}

void PreviewFailures::add(const std::string& cache_file) {
  std::lock_guard lock(mutex_);
  names_.insert(cache_file);
}

PreviewFailures& preview_failures() {
  static PreviewFailures failures;
  return failures;
}

}  // namespace quorvane::commands
