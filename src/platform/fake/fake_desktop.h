#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/hot_keys.h"
#include "platform/keyboard.h"
#include "platform/screens.h"
#include "platform/workspace.h"

namespace quorvane::platform::fake {

// The front application and window and the activations, all chosen or recorded by tests.
class FakeWorkspace final : public Workspace {
 public:
  void set_frontmost(std::optional<RunningApplication> app);
  void set_front_window(std::optional<FrontWindow> window);
  // The windows that activate_window may bring forward (it makes one the front window, unless the desktop is
  // slow), each with the pid that owns it now.
  void set_windows(std::vector<FrontWindow> windows);
  // A slow desktop accepts activations but leaves the front window as it was.
  void set_slow_to_bring_forward(bool slow);
  std::vector<FrontWindow> activated_windows() const;

  std::optional<RunningApplication> frontmost_application() override;
  std::optional<FrontWindow> front_window() override;
  bool activate_window(const FrontWindow& front) override;

 private:
  mutable std::mutex mutex_;  // guards every member below
  std::optional<RunningApplication> frontmost_;
  std::optional<FrontWindow> front_window_;
  std::vector<FrontWindow> windows_;
  bool slow_to_bring_forward_ = false;
  std::vector<FrontWindow> activated_windows_;
};

// Displays and a pointer described by tests, notched ones included, in global screen points; the main screen is
// the primary one, the first. The desktop position of a frame flips it against the primary screen's top edge.
class FakeScreens final : public Screens {
 public:
  // Wakes a waiting wait_for_change.
  void set_screens(std::vector<ScreenInfo> screens);
  void set_mouse_location(ScreenPoint point);

  std::vector<ScreenInfo> screens() override;
  std::optional<ScreenInfo> main_screen() override;
  ScreenPoint mouse_location() override;
  DesktopPosition desktop_position(const ScreenRect& frame) override;
  bool wait_for_change(std::chrono::milliseconds timeout) override;

 private:
  std::mutex mutex_;  // guards every member below
  std::condition_variable changed_;
  std::uint64_t changes_ = 0;
  std::vector<ScreenInfo> screens_;
  ScreenPoint mouse_;
};

// Global shortcuts that tests press; a taken key refuses its registration.
class FakeHotKeys final : public HotKeys {
 public:
  void set_taken(bool taken) { taken_ = taken; }
  // Calls the handler of the registered key, as the service thread would.
  void send(HotKeyState state);
  std::optional<HotKey> registered() const { return registered_; }

  Result<void> register_hot_key(const HotKey& key, Handler handler) override;

 private:
  bool taken_ = false;
  std::optional<HotKey> registered_;
  Handler handler_;
};

// Trust and keystroke results chosen by tests; counts the keystrokes asked for.
class FakeKeyboard final : public Keyboard {
 public:
  void set_trusted(bool trusted) { trusted_ = trusted; }
  void set_keystroke_result(PasteKeystroke result) { keystroke_result_ = result; }
  int keystrokes() const { return keystrokes_; }

  bool is_process_trusted() override { return trusted_; }
  PasteKeystroke post_paste_keystroke() override {
    ++keystrokes_;
    return keystroke_result_;
  }

 private:
  std::atomic<bool> trusted_ = true;
  std::atomic<PasteKeystroke> keystroke_result_ = PasteKeystroke::Posted;
  std::atomic<int> keystrokes_ = 0;
};

}  // namespace quorvane::platform::fake
