#pragma once

#include <atomic>

namespace quorvane::commands {

// True while the visible shelf was opened by hovering and the user has not yet worked in it; the notch hover
// thread closes such a shelf by itself when the pointer leaves. `engage_shelf` clears it.
inline std::atomic<bool> HOVER_OPENED{false};

}  // namespace quorvane::commands
