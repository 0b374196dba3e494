#include "commands/synthetic_paste.h"

#include <thread>

#include "shelf/previous_app.h"

namespace quorvane::commands {
namespace {

PasteOutcome failed(const char* code) { return PasteOutcome{false, code}; }

bool in_front(platform::Workspace& workspace, std::int32_t pid) {
  const auto front = workspace.front_window();
  return front && front->pid == pid;
}

void wait_until_in_front(platform::Workspace& workspace, std::int32_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + kLateFocusWait;
  while (!in_front(workspace, pid) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

PasteOutcome simulate_paste(platform::Keyboard& keyboard, platform::Workspace& workspace) {
  if (!keyboard.is_process_trusted()) return failed("accessibility_permission_required");
  if (const std::int32_t pid = shelf::PREVIOUS_APP_PID.load(); pid > 0) {
    const bool activated = shelf::activate_previous_app(workspace);
    // sleep_for resumes after an interrupting signal for the time that is left.
    std::this_thread::sleep_for(kActivationWait);
    if (activated) wait_until_in_front(workspace, pid);
  }
  switch (keyboard.post_paste_keystroke()) {
    case platform::PasteKeystroke::Posted:
      return PasteOutcome{true, std::nullopt};
    case platform::PasteKeystroke::EventSourceFailed:
      return failed("event_source_failed");
    case platform::PasteKeystroke::KeyDownFailed:
      return failed("key_down_failed");
    case platform::PasteKeystroke::KeyUpFailed:
      return failed("key_up_failed");
  }
  return failed("event_source_failed");
}

}  // namespace quorvane::commands
