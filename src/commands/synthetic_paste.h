#pragma once

#include <chrono>

#include "commands/paste_outcome.h"
#include "platform/keyboard.h"
#include "platform/workspace.h"

namespace quorvane::commands {

// How long the activated application gets to take the focus before the keystroke.
inline constexpr std::chrono::milliseconds kActivationWait{120};
// A window manager that is slow to hand the focus over (a busy machine) gets this much longer, so that the
// keystroke does not land in the shelf; the wait ends as soon as the window is in front.
inline constexpr std::chrono::milliseconds kLateFocusWait{1000};

// The synthetic paste: when keystrokes may be posted, gives the application remembered when the shelf opened
// (shelf::PREVIOUS_APP_PID above 0) the focus again and waits kActivationWait, whether or not it could be
// activated; when it could and its window is not in front yet, waits up to kLateFocusWait more for it. Then
// posts the paste keystroke. The outcome names the step that failed. Sleeps the calling thread; main thread
// only.
PasteOutcome simulate_paste(platform::Keyboard& keyboard, platform::Workspace& workspace);

}  // namespace quorvane::commands
