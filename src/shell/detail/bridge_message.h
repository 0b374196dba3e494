#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/invoke_payload.h"

namespace quorvane::shell {

// Objects and arrays may nest this deep in a page's message, the message object itself counted.
inline constexpr int kBridgeMessageDepthLimit = 64;

// A page's message to the bridge: the message object without its "args", and the arguments of an "invoke".
struct BridgeMessage {
  nlohmann::json fields;  // an object holding a string "kind"
  InvokePayload args;     // "args" (null when absent), or "bytes" as bytes; anything else for other kinds
};

// Reads a message text as the page's bridge script writes it. A fault inside the "args" of an "invoke" that has
// already named its command (nesting beyond the limit, a repeated key, text JSON cannot carry) gives the message
// with an ArgumentsFault, so that the command answers its argument error; any other fault, a repeated key of the
// message itself included, gives nothing. Never recurses, whatever the input.
std::optional<BridgeMessage> parse_bridge_message(std::string_view text);

}  // namespace quorvane::shell
