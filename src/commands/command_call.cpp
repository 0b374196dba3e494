#include "commands/command_call.h"

namespace quorvane::commands {

void CommandCall::resolve(const nlohmann::ordered_json& result) {
  // The shell's resolve takes an unordered object; the ordered text keeps its key order.
  responder_.resolve_json_text(result.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void CommandCall::resolve(const nlohmann::json& result) { responder_.resolve(result); }

std::optional<shell::Window> CommandCall::calling_window() {
  auto window = request_.app.get_window(request_.window_label);
  if (!window) reject("window `" + request_.window_label + "` not found");
  return window;
}

}  // namespace quorvane::commands
