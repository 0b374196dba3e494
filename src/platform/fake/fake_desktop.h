#pragma once

#include <mutex>
#include <vector>

#include "platform/keyboard.h"
#include "platform/workspace.h"

namespace quorvane::platform::fake {

// The front application, activations and opened links, all chosen or recorded by tests.
class FakeWorkspace final : public Workspace {
 public:
  void set_frontmost(std::optional<RunningApplication> app);
  std::vector<std::int32_t> activated() const;
  std::vector<std::string> opened_urls() const;

  std::optional<RunningApplication> frontmost_application() override;
  bool activate(std::int32_t pid) override;
  bool open_url(std::string_view url) override;

 private:
  mutable std::mutex mutex_;
  std::optional<RunningApplication> frontmost_;
  std::vector<std::int32_t> activated_;
  std::vector<std::string> opened_urls_;
};

class FakeKeyboard final : public Keyboard {
 public:
  void set_trusted(bool trusted) { trusted_ = trusted; }
  bool is_process_trusted() override { return trusted_; }

 private:
  bool trusted_ = true;
};

}  // namespace quorvane::platform::fake
