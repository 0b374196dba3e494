#pragma once

#include <optional>
#include <utility>

#include "core/result.h"

namespace quorvane::persistence {

// Moves the value of `result` into `field` and gives true, or keeps its error in `error` and gives false; chained
// with && it fills a record field by field and stops at the first failure.
template <class T, class Field>
bool take(Result<T>&& result, Field& field, std::optional<AppError>& error) {
  if (!result) {
    error = std::move(result.error());
    return false;
  }
  field = std::move(*result);
  return true;
}

}  // namespace quorvane::persistence
