#pragma once

#include <expected>

#include "core/app_error.h"

namespace quorvane {

template <class T>
using Result = std::expected<T, AppError>;

// Shorthand for returning an error: `return fail(AppError::not_found());`
inline std::unexpected<AppError> fail(AppError error) { return std::unexpected<AppError>(std::move(error)); }

}  // namespace quorvane
