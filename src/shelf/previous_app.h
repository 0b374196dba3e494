#pragma once

#include <atomic>
#include <cstdint>

#include "platform/workspace.h"

namespace quorvane::shelf {

// The process that was in front when the shelf last opened from hidden; -1 until then.
inline std::atomic<std::int32_t> PREVIOUS_APP_PID{-1};
// The window that was active at that opening; 0 when none was known. X11 activates windows, not processes, so
// giving the focus back means giving it to this window.
inline std::atomic<std::uint64_t> PREVIOUS_APP_WINDOW{0};

// Remembers the desktop's active window and its process; leaves both as they were when no window is active.
// Main thread only, like every reader, so the two values always form one pair.
void remember_front_window(platform::Workspace& workspace);

// The remembered pair; pid -1 before the first opening.
platform::FrontWindow previous_front_window();

// Gives the focus back to the remembered application: to its remembered window, only while that still exists
// and belongs to the remembered process. False when nothing is remembered (pid 0 or less, or no window), when
// the window is gone or now another process's, or when the desktop refused. Main thread only.
bool activate_previous_app(platform::Workspace& workspace);

}  // namespace quorvane::shelf
