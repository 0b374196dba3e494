#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorvane::shell {

// What a command request carries: the JSON arguments value, or a raw byte payload.
using InvokePayload = std::variant<nlohmann::json, std::vector<std::uint8_t>>;

}  // namespace quorvane::shell
