#include "commands/command_call.h"

#include "shell/responder_channel.h"

namespace quorvane::commands {

void CommandCall::resolve(const nlohmann::ordered_json& result) {
  // The shell's resolve takes an unordered object; the ordered text goes through the answer channel as it is.
  responder_.channel()->answer(true, result.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void CommandCall::resolve(const nlohmann::json& result) {
  responder_.channel()->answer(true, result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace quorvane::commands
