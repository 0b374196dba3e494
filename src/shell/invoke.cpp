#include "shell/invoke.h"

#include "shell/responder_channel.h"

namespace quorvane::shell {

std::string command_not_found_text(const std::string& command) { return "Command " + command + " not found"; }

bool Responder::resolve(const nlohmann::json& result) const { return channel_->answer(true, result.dump()); }

bool Responder::reject(const std::string& error) const { return channel_->answer(false, nlohmann::json(error).dump()); }

bool Responder::answered() const { return channel_->answered(); }

}  // namespace quorvane::shell
