#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvane::shell {

// Permission over the shell's own operations (events, window operations, plug-ins) that a page asks for. The
// program's own commands are not subject to it. Operation names are "<group>:<operation>", e.g. "event:listen",
// "window:is-visible", "window:hide".
struct Capability {
  std::string identifier;
  std::vector<std::string> windows;     // window labels that hold the capability
  std::vector<std::string> operations;  // allowed operations; everything else is refused
};

// True when a window labelled `label` may perform `operation` under `capability`. Exact, case-sensitive names.
bool is_operation_allowed(const Capability& capability, std::string_view label, std::string_view operation);

// The refusal text for a page's operation that is not allowed.
std::string operation_refused_text(std::string_view label, std::string_view operation);

}  // namespace quorvane::shell
