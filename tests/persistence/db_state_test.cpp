#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "persistence/db_state.h"
#include "test_store.h"

namespace quorvane::persistence {
namespace {

Connection memory_connection() {
  auto opened = Connection::open(":memory:");
  EXPECT_TRUE(opened);
  return std::move(*opened);
}

TEST(DbState, GuardGivesTheConnectionAndSerialisesHolders) {
  DbState state(memory_connection());
  {
    auto guard = state.lock();
    ASSERT_TRUE(guard);
    ASSERT_TRUE((*guard)->exec_script("CREATE TABLE counter (n INTEGER); INSERT INTO counter VALUES (0);"));
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&state] {
      for (int i = 0; i < 50; ++i) {
        auto guard = state.lock();
        ASSERT_TRUE(guard);
        ASSERT_TRUE(guard->connection().exec_script("UPDATE counter SET n = n + 1;"));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  auto guard = state.lock();
  ASSERT_TRUE(guard);
  EXPECT_EQ(testing::query_int(guard->connection(), "SELECT n FROM counter"), 200);
}

TEST(DbState, AHolderThatThrowsPoisonsTheLock) {
  DbState state(memory_connection());
  try {
    auto guard = state.lock();
    ASSERT_TRUE(guard);
    throw std::runtime_error("work failed");
  } catch (const std::runtime_error&) {}
  EXPECT_TRUE(state.is_poisoned());
  auto again = state.lock();
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), AppError::lock_poisoned());
  EXPECT_EQ(again.error().display(), "internal error: database lock poisoned");

  // A guard released normally does not poison.
  DbState healthy(memory_connection());
  { auto guard = healthy.lock(); }
  EXPECT_TRUE(healthy.lock());
}

TEST(DbState, TheHoldingThreadIsRefusedASecondLockWhileOthersWait) {
  DbState state(memory_connection());
  auto guard = state.lock();
  ASSERT_TRUE(guard);
  auto again = state.lock();
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().display(), "internal error: database lock already held by this thread");

  bool other_locked = false;
  std::thread other([&] { other_locked = state.lock().has_value(); });
  { auto released = std::move(*guard); }
  other.join();
  EXPECT_TRUE(other_locked);
  EXPECT_TRUE(state.lock());
}

}  // namespace
}  // namespace quorvane::persistence
