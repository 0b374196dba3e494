#pragma once

#include <cstddef>

// The test binary replaces global operator new to record the largest single request.
namespace quorvane::clipboard::testing {

void reset_largest_allocation();
std::size_t largest_allocation();

}  // namespace quorvane::clipboard::testing
