#include "commands/synthetic_paste.h"

#include <thread>

#include "shelf/previous_app.h"

namespace quorvane::commands {
namespace {

PasteOutcome failed(const char* code) { return PasteOutcome{false, code}; }

}  // namespace

PasteOutcome simulate_paste(platform::Keyboard& keyboard, platform::Workspace& workspace) {
  if (!keyboard.is_process_trusted()) return failed("accessibility_permission_required");
  if (shelf::PREVIOUS_APP_PID.load() > 0) {
    (void)shelf::activate_previous_app(workspace);
    // sleep_for resumes after an interrupting signal for the time that is left.
    std::this_thread::sleep_for(kActivationWait);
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
