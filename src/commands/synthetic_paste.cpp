#include "commands/synthetic_paste.h"

#include <unistd.h>

#include <thread>

#include "core/named_thread.h"
#include "shelf/previous_app.h"
#include "shelf/shelf_state.h"

namespace quorvane::commands {
namespace {

using Clock = std::chrono::steady_clock;

PasteOutcome failed(const char* code) { return PasteOutcome{false, code}; }

// Polls `done` every 10 ms until it holds or `limit` has passed; gives its last value.
template <class Done>
bool wait_for(std::chrono::milliseconds limit, Done done) {
  const auto deadline = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool is_remembered(const std::optional<platform::FrontWindow>& front, const platform::FrontWindow& remembered) {
  if (!front || front->pid != remembered.pid) return false;
  return remembered.window == 0 || front->window == remembered.window;
}

// A window was in front when the shelf opened: one with a process, or one that names none (xterm sets no pid).
bool anything_remembered(const platform::FrontWindow& remembered) {
  return remembered.pid > 0 || remembered.window != 0;
}

PasteOutcome keystroke_outcome(platform::PasteKeystroke keystroke) {
  switch (keystroke) {
    case platform::PasteKeystroke::Posted:
      return PasteOutcome{true, std::nullopt};
    case platform::PasteKeystroke::EventSourceFailed:
      return failed("event_source_failed");
    case platform::PasteKeystroke::KeyDownFailed:
      return failed("key_down_failed");
    case platform::PasteKeystroke::KeyUpFailed:
      return failed("key_up_failed");
    case platform::PasteKeystroke::NoPasteKey:
      return failed(kPasteTargetUnavailable);
  }
  return failed("event_source_failed");
}

}  // namespace

PasteOutcome simulate_paste(platform::Keyboard& keyboard, platform::Workspace& workspace,
                            const platform::FrontWindow& remembered) {
  if (!keyboard.is_process_trusted()) return failed("accessibility_permission_required");
  const auto shelf_hidden = [] { return !shelf::SHELF_CLOSING.load(); };
  std::optional<platform::FrontWindow> front;
  if (anything_remembered(remembered)) {
    // A window without a process cannot be activated; the desktop gives it the focus back once the shelf is gone.
    const bool activated = remembered.pid > 0 && remembered.window != 0 && workspace.activate_window(remembered);
    std::this_thread::sleep_for(kActivationWait);
    // The shelf hides first: until then it may hold the focus, and the keys would land in its search box.
    (void)wait_for(kShelfHideWait, shelf_hidden);
    if (activated || remembered.pid <= 0) {
      (void)wait_for(kLateFocusWait, [&] { return is_remembered(workspace.front_window(), remembered); });
    }
    front = workspace.front_window();
    if (!is_remembered(front, remembered)) return failed(kPasteTargetUnavailable);
  } else {
    (void)wait_for(kShelfHideWait, shelf_hidden);
    front = workspace.front_window();
  }
  if (front && front->pid == ::getpid()) return failed(kPasteTargetUnavailable);
  return keystroke_outcome(keyboard.post_paste_keystroke());
}

void start_simulate_paste(std::shared_ptr<platform::Keyboard> keyboard, std::shared_ptr<platform::Workspace> workspace,
                          std::function<void(PasteOutcome)> done) {
  const platform::FrontWindow remembered = shelf::previous_front_window();
  auto body = [keyboard, workspace, remembered, done] { done(simulate_paste(*keyboard, *workspace, remembered)); };
  if (!spawn_detached_thread("quorvane-paste", 256 * 1024, body)) {
    // Without a thread of its own the paste runs here, as it did before there was one.
    body();
  }
}

}  // namespace quorvane::commands
