/*
 * Exercises the lock around the shared database connection and the watch that stops writes once
 * the store file can no longer be relied on. A guard from lock() gives access to the connection
 * and frees the lock when it is destroyed, so the scopes in these tests decide when other threads
 * proceed and when trouble is reported. The first tests use a database in memory; the later ones
 * need a real file that can be deleted, replaced or damaged under an open connection.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>

#include "persistence/db_state.h"
#include "persistence/store.h"
#include "test_store.h"

namespace quorvane::persistence {
namespace {

// An in-memory database lives only as long as its connection, so each test starts empty and leaves
// nothing on disk.
Connection memory_connection() {
  auto opened = Connection::open(":memory:");
  EXPECT_TRUE(opened);
  return std::move(*opened);
}

TEST(DbState, GuardGivesTheConnectionAndSerialisesHolders) {
  DbState state(memory_connection());
  {
    // The inner scope frees the lock before the threads start. A guard still held here would keep
    // them waiting while this thread waits in join().
    auto guard = state.lock();
    ASSERT_TRUE(guard);
    ASSERT_TRUE((*guard)->exec_script("CREATE TABLE counter (n INTEGER); INSERT INTO counter VALUES (0);"));
  }
  // Four threads add 1 fifty times each, so the counter must end at 4 * 50 = 200. An ASSERT inside
  // the lambda leaves only that thread's function, and the final count then shows the missing
  // steps.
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
    // The throw destroys the guard during unwinding, and a guard released that way marks the state
    // as poisoned. From then on lock() returns an error instead of a guard.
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
  // Waiting here would never end, because this thread itself holds the lock, so the second call
  // comes back at once with an error.
  auto again = state.lock();
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().display(), "internal error: database lock already held by this thread");

  bool other_locked = false;
  // This thread can get the lock only after the next line has moved the guard into a short scope
  // and destroyed it there. Its own guard is a temporary, gone at the end of the statement, and
  // other_locked is read only after join().
  std::thread other([&] { other_locked = state.lock().has_value(); });
  { auto released = std::move(*guard); }
  other.join();
  EXPECT_TRUE(other_locked);
  EXPECT_TRUE(state.lock());
}


// Each watch below hears of its store's trouble in `heard`.
struct WatchedStore {
  // The order of the members matters: path is built from folder, and state, declared last, is
  // destroyed first, while heard and the folder still exist. The callback set in open() captures
  // this, so the object must stay in place afterwards.
  test_support::TempFolder folder;
  std::filesystem::path path = folder.path() / "quorvane.sqlite3";
  std::vector<StoreTrouble> heard;
  std::optional<DbState> state;

  void open(Connection connection) {
    state.emplace(std::move(connection));
    state->watch_store_file(path, [this](StoreTrouble trouble) { heard.push_back(trouble); });
  }
  // Locking is expected to succeed even after trouble, so a refused write shows up as the error of
  // the statement. The guard is freed on return, before the caller looks at heard.
  Result<void> write(std::string_view key) {
    auto guard = state->lock();
    EXPECT_TRUE(guard);
    auto statement = guard->connection().prepare("INSERT INTO settings (key, value) VALUES (?1, 'x')");
    if (!statement) return fail(std::move(statement.error()));
    if (auto bound = statement->bind(1, key); !bound) return bound;
    return statement->run();
  }
};

TEST(DbState, AStoreDeletedOrReplacedWhileOpenIsWrittenNoMore) {
  struct Case {
    const char* name;
    void (*change)(const std::filesystem::path& store);
  };
  const Case kCases[] = {
      {"deleted", [](const std::filesystem::path& store) { std::filesystem::remove(store); }},
      {"replaced by a restored copy",
       [](const std::filesystem::path& store) {
         const auto restored = store.parent_path() / "restored.sqlite3";
         {
           // The inner scope closes this connection before the rename, so the copy is complete
           // when it takes the store's name.
           Connection other = std::move(*Connection::open(restored));
           testing::exec(other, "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT); "
                                "INSERT INTO settings VALUES ('restored', 'yes');");
         }
         // On POSIX the rename puts another file under the same path, while a connection opened
         // earlier still refers to the old one.
         std::filesystem::rename(restored, store);
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    WatchedStore store;
    auto opened = open_history_store(store.path);
    ASSERT_TRUE(opened);
    store.open(std::move(*opened));
    // A write that works and an empty trouble text show that the failures below come from the
    // change to the file.
    ASSERT_TRUE(store.write("before"));
    EXPECT_TRUE(store.heard.empty());
    EXPECT_EQ(store.state->trouble_text(), "");

    c.change(store.path);
    // Both writes must fail, but the callback runs for the first discovery only, so heard holds
    // one entry and not two.
    EXPECT_FALSE(store.write("after"));
    EXPECT_FALSE(store.write("later"));
    EXPECT_EQ(store.heard, std::vector<StoreTrouble>{StoreTrouble::Replaced}) << "heard once";
    EXPECT_EQ(store.state->trouble(), StoreTrouble::Replaced);
    EXPECT_EQ(store.state->trouble_text(), "The history store was deleted or replaced while Quorvane ran: " +
                                               store.path.string() +
                                               ". Nothing more is saved until Quorvane is restarted.");
    // In the replaced case, the file must hold just its own row: neither "after" nor "later" may
    // have reached it. Reading through the state still works and shows that same row, so trouble
    // stops the writes and not the reads.
    if (std::filesystem::exists(store.path)) {
      Connection restored = std::move(*Connection::open(store.path));
      EXPECT_EQ(testing::query(restored, "SELECT key FROM settings"), (std::vector<testing::Row>{{"restored"}}));
      auto guard = store.state->lock();
      EXPECT_EQ(testing::query(guard->connection(), "SELECT key FROM settings"),
                (std::vector<testing::Row>{{"restored"}}))
          << "the restored file is read";
    }
  }
}

TEST(DbState, AStatementMeetingADamagedPageStopsTheWrites) {
  WatchedStore store;
  { Connection db = std::move(*open_history_store(store.path)); }
  // The damage is added while no connection is open, since the scope above has already closed the
  // one that created the store.
  testing::add_damaged_table(store.path);
  store.open(std::move(*Connection::open(store.path)));
  ASSERT_TRUE(store.write("before"));
  {
    // Preparing succeeds and the error appears only when step() reads the table. The report is
    // held back until the guard is gone, so heard is empty inside this scope and has its entry
    // right after it.
    auto guard = store.state->lock();
    auto statement = guard->connection().prepare("SELECT COUNT(*) FROM damaged");
    ASSERT_TRUE(statement);
    EXPECT_FALSE(statement->step());
    EXPECT_TRUE(store.heard.empty()) << "heard once the lock is free";
  }
  EXPECT_EQ(store.heard, std::vector<StoreTrouble>{StoreTrouble::Damaged});
  EXPECT_FALSE(store.write("after"));
  EXPECT_EQ(store.heard.size(), 1u);
}

}  // namespace
}  // namespace quorvane::persistence
