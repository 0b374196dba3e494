/*
 * Checks the thin layer over SQLite on a plain file without migrations or seed: opening, running a
 * script, binding parameters and reading typed columns. A statement is prepared, bound if it has
 * parameters and stepped onto a row before its columns are read. Failures come back as results of
 * the database kind, and their display text stays the same general one whatever SQLite reported.
 */
#include <gtest/gtest.h>

#include "persistence/sqlite.h"
#include "test_store.h"

namespace quorvane::persistence {
namespace {

using test_support::TempFolder;
using testing::query;

class SqliteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = Connection::open(temp_.path() / "plain.sqlite3");
    ASSERT_TRUE(opened) << opened.error().message();
    db_.emplace(std::move(*opened));
  }
  // Members are destroyed in reverse order, so the connection declared after the folder is closed
  // before the folder object goes.
  TempFolder temp_;
  std::optional<Connection> db_;
};

TEST_F(SqliteTest, ColumnReadsOfTheWrongTypeAreDatabaseErrors) {
  // The five columns cover SQLite's five storage classes in the order integer, text, null, real
  // and blob.
  auto statement = db_->prepare("SELECT 7, 'seven', NULL, 7.5, x'07'");
  ASSERT_TRUE(statement);
  ASSERT_EQ(statement->step(), true);

  EXPECT_EQ(statement->column_int64(0), 7);
  EXPECT_EQ(statement->column_text(1), "seven");
  EXPECT_EQ(statement->column_optional_text(2).value(), std::nullopt);
  EXPECT_EQ(statement->column_optional_text(1).value(), "seven");

  struct Case {
    const char* what;
    bool failed;
  };
  // SQLite itself would convert, for example 7 to '7' or 7.5 to 7, but these reads must refuse it.
  // Each entry holds true if its read failed, and the reads run here while the statement still
  // stands on its row.
  const Case kCases[] = {
      {"integer as text", !statement->column_text(0)},
      {"integer as optional text", !statement->column_optional_text(0)},
      {"text as integer", !statement->column_int64(1)},
      {"null as text", !statement->column_text(2)},
      {"null as integer", !statement->column_int64(2)},
      {"real as integer", !statement->column_int64(3)},
      {"blob as text", !statement->column_text(4)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.failed);
  }
  auto error = statement->column_text(0).error();
  EXPECT_EQ(error.kind(), AppError::Kind::Database);
  EXPECT_EQ(error.display(), "database error");
}

TEST_F(SqliteTest, ScriptStopsAtTheFirstFailingStatementAndKeepsTheEarlierOnes) {
  // The third statement repeats the primary key 1 and fails. Table a and its first row stay, so
  // the script is not undone as a whole, and table b is never reached.
  auto done = db_->exec_script(
      "CREATE TABLE a (x INTEGER PRIMARY KEY);\n\nINSERT INTO a VALUES (1);\n\nINSERT INTO a VALUES (1);\n\n"
      "CREATE TABLE b (x);");
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().kind(), AppError::Kind::Database);
  EXPECT_EQ(done.error().sqlite_code(), 1555);  // SQLITE_CONSTRAINT_PRIMARYKEY: extended codes are on
  EXPECT_EQ(done.error().display(), "database error");
  // An INTEGER PRIMARY KEY is the rowid itself and gets no index of its own, so a is the sole name
  // in the schema.
  EXPECT_EQ(query(*db_, "SELECT name FROM sqlite_master ORDER BY name"), (std::vector<testing::Row>{{"a"}}));
  EXPECT_EQ(query(*db_, "SELECT x FROM a"), (std::vector<testing::Row>{{"1"}}));

  // A statement that does not compile stops the script as well.
  EXPECT_FALSE(db_->exec_script("CREATE TABLE c (x); CREATE TABLE;"));
  // Table c exists because the statements are compiled one by one: the first had already run when
  // the second failed to compile.
  EXPECT_EQ(query(*db_, "SELECT count(*) FROM sqlite_master WHERE name = 'c'"), (std::vector<testing::Row>{{"1"}}));
}

TEST_F(SqliteTest, BindsTextIntegersAndNullsByNumber) {
  ASSERT_TRUE(db_->exec_script("CREATE TABLE t (a, b, c, d, e);"));
  // Columns and parameter numbers are listed backwards, so the values reach a to e correctly just
  // if binding goes by number and not by place in the text.
  auto insert = db_->prepare("INSERT INTO t (e, d, c, b, a) VALUES (?5, ?4, ?3, ?2, ?1)");
  ASSERT_TRUE(insert);
  // The explicit length of 8 (4 + 1 + 3) keeps the NUL in the middle. Binding or reading up to the
  // first NUL would cut the text to "with".
  const std::string text("with\0nul", 8);
  ASSERT_TRUE(insert->bind_all(text, std::int64_t{-9}, std::optional<std::string>(), std::nullopt, std::string_view()));
  ASSERT_TRUE(insert->run());
  EXPECT_EQ(db_->changes(), 1);

  auto empty = db_->prepare("SELECT typeof(e), length(e) FROM t");
  ASSERT_TRUE(empty);
  ASSERT_EQ(empty->step(), true);
  EXPECT_EQ(empty->column_text(0), "text");  // an empty view is the empty text, not NULL
  EXPECT_EQ(empty->column_int64(1), 0);

  auto select = db_->prepare("SELECT a, typeof(b), b, typeof(c), typeof(d) FROM t");
  ASSERT_TRUE(select);
  ASSERT_EQ(select->step(), true);
  EXPECT_EQ(select->column_text(0), text);
  EXPECT_EQ(select->column_text(1), "integer");
  EXPECT_EQ(select->column_int64(2), -9);
  // Both an empty optional and a bare nullopt, bound to c and d, are stored as NULL.
  EXPECT_EQ(select->column_text(3), "null");
  EXPECT_EQ(select->column_text(4), "null");
  EXPECT_EQ(select->step(), false);
}

TEST(SqliteOpen, FailuresToOpenAreDatabaseErrors) {
  TempFolder temp;
  // SQLite creates a missing file but not a missing folder, which makes this open fail.
  auto missing_folder = Connection::open(temp.path() / "no-such-folder" / "x.sqlite3");
  ASSERT_FALSE(missing_folder);
  EXPECT_EQ(missing_folder.error().kind(), AppError::Kind::Database);
  EXPECT_EQ(missing_folder.error().display(), "database error");
}

}  // namespace
}  // namespace quorvane::persistence
