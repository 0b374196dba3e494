#include "time_limit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace quorvane::native {
namespace {

using namespace std::chrono_literals;

TEST(TimeLimit, HandsBackWhatTheWorkReturned) {
  EXPECT_EQ(run_with_time_limit([](std::stop_token) { return std::optional<Bytes>(Bytes{1, 2, 3}); }, 5s),
            (Bytes{1, 2, 3}));
  EXPECT_EQ(run_with_time_limit([](std::stop_token) { return std::optional<Bytes>(); }, 5s), std::nullopt);
  EXPECT_EQ(run_with_time_limit([](std::stop_token) -> std::optional<Bytes> { throw std::runtime_error("boom"); }, 5s),
            std::nullopt);
}

// The caller gives up and asks the work to stop; the work sees it, ends, and disposes of its result without
// anyone waiting.
TEST(TimeLimit, LateWorkIsAskedToStopAndFinishesOnItsOwn) {
  auto finished = std::make_shared<std::promise<bool>>();
  std::future<bool> stopped = finished->get_future();
  auto result = run_with_time_limit(
      [finished](std::stop_token stop) {
        std::mutex mutex;
        std::unique_lock lock(mutex);
        const bool asked = std::condition_variable_any().wait_for(lock, stop, 30s, [] { return false; }) ||
                           stop.stop_requested();
        finished->set_value(asked);
        return std::optional<Bytes>(Bytes(1 << 20, 7));
      },
      20ms);
  EXPECT_EQ(result, std::nullopt);
  ASSERT_EQ(stopped.wait_for(10s), std::future_status::ready) << "the work was not asked to stop";
  EXPECT_TRUE(stopped.get());
}

}  // namespace
}  // namespace quorvane::native
