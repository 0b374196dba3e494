#pragma once

#include <vector>

#include <nlohmann/json.hpp>

namespace quorvane::commands {

// The values as one JSON array in their order, each written by `write`.
template <class T, class Write>
nlohmann::ordered_json json_list(const std::vector<T>& values, Write write) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& value : values) list.push_back(write(value));
  return list;
}

}  // namespace quorvane::commands
