#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorvane::shell {

// Arguments that could not be read as JSON: nested too deep, a repeated key, a lone surrogate, a number out of
// range. `key` is the argument under which the fault lies (empty when the arguments value itself is at fault);
// `message` says what is wrong.
struct ArgumentsFault {
  std::string key;
  std::string message;
};

// What a command request carries: the JSON arguments value, a raw byte payload, or the fault that kept the
// arguments from being read.
using InvokePayload = std::variant<nlohmann::json, std::vector<std::uint8_t>, ArgumentsFault>;

}  // namespace quorvane::shell
