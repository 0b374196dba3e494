#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvane::test_support {

// Environment variables changed for a scope: each one set or unset through it has its earlier value (or its
// absence) back when the scope ends, so a test leaves the process's environment as it found it.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment();

  void set(const std::string& name, const std::string& value);
  void unset(const std::string& name);

 private:
  void remember(const std::string& name);

  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace quorvane::test_support
