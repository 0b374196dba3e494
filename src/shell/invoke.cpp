#include "shell/invoke.h"

#include "shell/detail/responder_channel.h"

namespace quorvane::shell {

std::string command_not_found_text(const std::string& command) { return "Command " + command + " not found"; }

namespace {

// Invalid UTF-8 in a text becomes U+FFFD instead of throwing.
std::string to_text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

Responder::Responder(std::string command, std::function<void(bool ok, std::string json)> send)
    : channel_(std::make_shared<Channel>(std::move(command), std::move(send))) {}

bool Responder::resolve(const nlohmann::json& result) const { return channel_->answer(true, to_text(result)); }

bool Responder::resolve_json_text(std::string json_text) const { return channel_->answer(true, std::move(json_text)); }

bool Responder::reject(const std::string& error) const { return channel_->answer(false, to_text(error)); }

bool Responder::answered() const { return channel_->answered(); }

}  // namespace quorvane::shell
