#pragma once

#include <atomic>
#include <cstdint>

namespace quorvane::shelf {

// Number of openings so far; a pending hide acts only while it still holds the generation it was started with.
inline std::atomic<std::uint64_t> SHELF_GENERATION{0};
// A close has been announced and its hide is pending.
inline std::atomic<bool> SHELF_CLOSING{false};

}  // namespace quorvane::shelf
