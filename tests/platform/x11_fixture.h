#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/pasteboard.h"
#include "support/x_session.h"
#include "test_owner.h"

namespace quorvane::platform::testing {

using namespace quorvane::test_support;

// Tests against a private Xvfb server started once per suite; DISPLAY points at it. Skips without Xvfb.
class X11Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = XvfbServer::start(why_);
    if (server_) setenv("DISPLAY", server_->display().c_str(), 1);
  }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override {
    if (!server_) GTEST_SKIP() << why_;
  }
  void TearDown() override {
    for (pid_t pid : children_) kill_and_reap(pid);
  }

  void require(const char* program) {
    if (!on_path(program)) GTEST_SKIP() << program << " is not installed";
  }

  // Copies `bytes` as `target` with xclip (which stays until it loses the selection) and waits until the
  // pasteboard has seen the new owner. A change alone would not tell: the notice of an earlier one (an owner that
  // just quit) may still be on its way. Once the server names xclip's window as the owner, any read through the
  // service thread returns only after the notices sent before it are noted.
  void xclip_copy(Pasteboard& pasteboard, const std::string& target, const std::string& bytes) {
    const auto before = pasteboard.change_count();
    const unsigned long previous_owner = clipboard_owner();
    const pid_t pid =
        spawn_quiet({"xclip", "-quiet", "-selection", "clipboard", "-t", target, "-i", write_temp_file(bytes)});
    ASSERT_GT(pid, 0);
    children_.push_back(pid);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    unsigned long owner = previous_owner;
    while ((owner == previous_owner || owner == 0) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      owner = clipboard_owner();
    }
    ASSERT_NE(owner, previous_owner) << "xclip did not take the selection";
    pasteboard.types();
    ASSERT_GT(pasteboard.change_count(), before) << "the owner change was not seen";
  }

  static void wait_for_change(Pasteboard& pasteboard, std::int64_t before) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pasteboard.change_count() == before && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GT(pasteboard.change_count(), before) << "the owner change was not seen";
  }

  static Output xclip_paste(const std::string& target) {
    return run_capture({"xclip", "-o", "-selection", "clipboard", "-t", target});
  }

  static inline std::unique_ptr<XvfbServer> server_;
  static inline std::string why_;
  std::vector<pid_t> children_;
};

// Deterministic bytes that cover every byte value.
inline std::string pattern_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t x = 2463534242u;
  for (auto& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<char>(x);
  }
  return bytes;
}

}  // namespace quorvane::platform::testing
