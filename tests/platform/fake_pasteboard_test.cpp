#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/fake/fake_pasteboard.h"

namespace quorvane::platform::fake {
namespace {

using std::chrono::milliseconds;

TEST(FakePasteboardTest, WaitForChangeWakesOnEveryKindOfChange) {
  FakePasteboard pasteboard;
  EXPECT_FALSE(pasteboard.wait_for_change(milliseconds(10)));

  // A change made before the wait is reported at once, and only once.
  pasteboard.set_text("before");
  EXPECT_TRUE(pasteboard.wait_for_change(milliseconds(0)));
  EXPECT_FALSE(pasteboard.wait_for_change(milliseconds(10)));

  // Changes from another thread end a wait that has begun.
  for (const auto& change : {std::function<void()>([&] { pasteboard.set_text("copy"); }),
                             std::function<void()>([&] { pasteboard.bump_change_count(); }),
                             std::function<void()>([&] { pasteboard.write_string("own write"); })}) {
    std::thread other([&] {
      std::this_thread::sleep_for(milliseconds(20));
      change();
    });
    EXPECT_TRUE(pasteboard.wait_for_change(std::chrono::seconds(10)));
    other.join();
  }
}

}  // namespace
}  // namespace quorvane::platform::fake
