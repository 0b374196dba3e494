#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "commands/paste_outcome.h"
#include "platform/keyboard.h"
#include "platform/workspace.h"

namespace quorvane::commands {

// How long the activated application gets to take the focus before the keystroke.
inline constexpr std::chrono::milliseconds kActivationWait{120};
// A window manager that is slow to hand the focus over (a busy machine) gets this much longer; the wait ends as
// soon as the window is in front.
inline constexpr std::chrono::milliseconds kLateFocusWait{1000};
// How long a closing shelf gets to hide before the paste goes on.
inline constexpr std::chrono::milliseconds kShelfHideWait{1000};

// The outcome's code when no keystroke was posted because of where it would have gone: the remembered window is
// not in front after the waits (it closed, or another window took the focus), the window in front is one of the
// program's own, or it has no key that pastes the clipboard. The item stays on the clipboard.
inline constexpr const char kPasteTargetUnavailable[] = "paste_target_unavailable";

// The synthetic paste, blocking: when keystrokes may be posted, gives the window remembered when the shelf
// opened the focus again (a window without a process is left to the desktop to bring back), waits
// kActivationWait and for a closing shelf to hide, then up to kLateFocusWait for the window to be in front, and
// posts the paste keystroke only into that window. With nothing remembered the keystroke goes, once the shelf
// is hidden, to the window in front. Never posts into this process's own windows.
PasteOutcome simulate_paste(platform::Keyboard& keyboard, platform::Workspace& workspace,
                            const platform::FrontWindow& remembered);

// Runs simulate_paste for the window remembered now on a thread of its own, so that the main thread (and the
// shelf's hide) never waits for it, and hands the outcome to `done` on that thread. Main thread.
void start_simulate_paste(std::shared_ptr<platform::Keyboard> keyboard, std::shared_ptr<platform::Workspace> workspace,
                          std::function<void(PasteOutcome)> done);

}  // namespace quorvane::commands
