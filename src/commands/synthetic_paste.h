#pragma once

#include <chrono>
#include <cstdint>

#include "commands/paste_outcome.h"
#include "platform/keyboard.h"
#include "platform/workspace.h"

namespace quorvane::commands {

// How long the activated application gets to take the focus before the keystroke.
inline constexpr std::chrono::milliseconds kActivationWait{120};

// The synthetic paste: when keystrokes may be posted, gives the remembered application (`previous_app_pid`
// above 0) the focus again and waits kActivationWait, whether or not it could be activated, then posts the
// paste keystroke. The outcome names the step that failed. Sleeps the calling thread.
PasteOutcome simulate_paste(platform::Keyboard& keyboard, platform::Workspace& workspace,
                            std::int32_t previous_app_pid);

}  // namespace quorvane::commands
