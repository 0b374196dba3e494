/*
 * Records a variable's value before its first change and puts the recorded values back in the
 * destructor.
 */
#include "support/scoped_environment.h"

#include <algorithm>
#include <cstdlib>
#include <ranges>

namespace quorvane::test_support {

ScopedEnvironment::~ScopedEnvironment() {
  for (const auto& [name, value] : std::views::reverse(saved_)) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
}

void ScopedEnvironment::remember(const std::string& name) {
  // Only the first value counts: with A=1, setting 2 and then 3 still restores 1.
  if (std::ranges::any_of(saved_, [&](const auto& entry) { return entry.first == name; })) return;
  const char* value = std::getenv(name.c_str());
  // The value is copied because a later setenv() may invalidate getenv()'s pointer. An absent
  // variable is kept as nullopt, distinct from an empty one.
  saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
}

void ScopedEnvironment::set(const std::string& name, const std::string& value) {
  remember(name);
  setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnvironment::unset(const std::string& name) {
  remember(name);
  unsetenv(name.c_str());
}

}  // namespace quorvane::test_support
