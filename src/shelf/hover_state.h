#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace quorvane::shelf {

// Whether resting the pointer on the notch opens the shelf.
inline std::atomic<bool> NOTCH_HOVER_ENABLED{false};
// How long the pointer must rest in the hot zone before the shelf opens.
inline std::atomic<std::uint64_t> NOTCH_HOVER_DWELL_MS{300};
// True while the visible shelf was opened by hovering and the user has not yet worked in it; the notch hover
// thread closes such a shelf by itself when the pointer leaves. `engage_shelf` clears it.
inline std::atomic<bool> HOVER_OPENED{false};

// The dwell for a stored `notch_hover_seconds`: 300 ms below one second, else whole seconds up to three.
constexpr std::uint64_t hover_dwell_ms(std::int64_t seconds) {
  return seconds < 1 ? 300 : static_cast<std::uint64_t>(std::min<std::int64_t>(seconds, 3)) * 1000;
}

}  // namespace quorvane::shelf
