#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace quorvane::commands {

inline constexpr std::string_view kProductUrl = "https://quorvane.app/download";

// The fixed answer of `check_for_updates`: {available: false, message, product_url}, in that key order.
nlohmann::ordered_json check_for_updates();

}  // namespace quorvane::commands
