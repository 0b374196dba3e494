#pragma once

#include <string_view>
#include <utility>

#include "commands/arg_reader.h"
#include "commands/json_read.h"

namespace quorvane::commands {

// One field of the record argument `key`, as json_read's field readers read it; their error's message becomes the
// argument error about `key` ("invalid args `draft` for command `create_snippet`: missing field `title`").
template <class T>
ArgResult<T> record_field(const ArgReader& args, std::string_view key, Result<T> read) {
  if (!read) return std::unexpected(args.invalid(key, read.error().message()));
  return std::move(*read);
}

}  // namespace quorvane::commands
