#pragma once

#include <chrono>

#include "commands/paste_outcome.h"
#include "platform/keyboard.h"
#include "platform/workspace.h"

namespace quorvane::commands {

// How long the activated application gets to take the focus before the keystroke.
inline constexpr std::chrono::milliseconds kActivationWait{120};

// The synthetic paste: when keystrokes may be posted, gives the application remembered when the shelf opened
// (shelf::PREVIOUS_APP_PID above 0) the focus again and waits kActivationWait, whether or not it could be
// activated, then posts the paste keystroke. The outcome names the step that failed. Sleeps the calling thread;
// main thread only.
PasteOutcome simulate_paste(platform::Keyboard& keyboard, platform::Workspace& workspace);

}  // namespace quorvane::commands
