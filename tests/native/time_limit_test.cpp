#include "time_limit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>

namespace quorvane::native {
namespace {

using namespace std::chrono_literals;

TEST(TimeLimit, HandsBackWhatTheWorkReturned) {
  EXPECT_EQ(run_with_time_limit([] { return std::optional<Bytes>(Bytes{1, 2, 3}); }, 5s), (Bytes{1, 2, 3}));
  EXPECT_EQ(run_with_time_limit([] { return std::optional<Bytes>(); }, 5s), std::nullopt);
  EXPECT_EQ(run_with_time_limit([]() -> std::optional<Bytes> { throw std::runtime_error("boom"); }, 5s), std::nullopt);
}

// The caller gives up; the worker finishes later and disposes of its result without anyone waiting.
TEST(TimeLimit, LateWorkIsAbandonedAndFinishesOnItsOwn) {
  auto release = std::make_shared<std::promise<void>>();
  auto finished = std::make_shared<std::promise<void>>();
  std::future<void> finished_future = finished->get_future();
  std::shared_future<void> released = release->get_future().share();
  auto result = run_with_time_limit(
      [released, finished] {
        released.wait();
        finished->set_value();
        return std::optional<Bytes>(Bytes(1 << 20, 7));
      },
      20ms);
  EXPECT_EQ(result, std::nullopt);
  release->set_value();
  EXPECT_EQ(finished_future.wait_for(10s), std::future_status::ready);
}

}  // namespace
}  // namespace quorvane::native
