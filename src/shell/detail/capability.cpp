/*
 * Checks a page's operation against a capability's two lists and words the refusal.
 */
#include "shell/detail/capability.h"

#include <algorithm>

namespace quorvane::shell {

bool is_operation_allowed(const Capability& capability, std::string_view label, std::string_view operation) {
  const auto has = [](const std::vector<std::string>& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  };
  // Both lists must match, and an empty list matches nothing, so a capability without windows or
  // without operations refuses everything.
  return has(capability.windows, label) && has(capability.operations, operation);
}

std::string operation_refused_text(std::string_view label, std::string_view operation) {
  return "operation " + std::string(operation) + " not allowed on window " + std::string(label);
}

}  // namespace quorvane::shell
