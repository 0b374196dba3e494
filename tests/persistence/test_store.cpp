#include "test_store.h"

#include <fstream>

#include "persistence/store.h"

namespace quorvane::persistence::testing {

std::vector<Row> query(Connection& db, std::string_view sql) {
  std::vector<Row> rows;
  auto statement = db.prepare(sql);
  EXPECT_TRUE(statement) << sql << ": " << statement.error().message();
  if (!statement) return rows;
  for (;;) {
    auto more = statement->step();
    EXPECT_TRUE(more) << sql << ": " << more.error().message();
    if (!more || !*more) break;
    Row row;
    for (int c = 0; c < statement->column_count(); ++c) {
      if (statement->column_is_null(c)) {
        row.push_back("NULL");
      } else if (auto number = statement->column_int64(c)) {
        row.push_back(std::to_string(*number));
      } else {
        auto text = statement->column_text(c);
        EXPECT_TRUE(text) << sql << ": column " << c;
        row.push_back(text ? *text : "?");
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::int64_t query_int(Connection& db, std::string_view sql) {
  const auto rows = query(db, sql);
  EXPECT_EQ(rows.size(), 1u) << sql;
  return rows.empty() ? -1 : std::stoll(rows.front().front());
}

void exec(Connection& db, std::string_view sql) {
  auto done = db.exec_script(sql);
  EXPECT_TRUE(done) << sql << ": " << done.error().message();
}

void add_damaged_table(const std::filesystem::path& path) {
  std::int64_t root_page = 0;
  std::int64_t page_size = 0;
  {
    auto db = Connection::open(path);
    ASSERT_TRUE(db);
    exec(*db,
         "CREATE TABLE damaged (x TEXT);\n"
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)\n"
         "INSERT INTO damaged SELECT printf('%0100d', i) FROM n;\n"
         "PRAGMA wal_checkpoint(TRUNCATE);");
    root_page = query_int(*db, "SELECT rootpage FROM sqlite_master WHERE name = 'damaged'");
    page_size = query_int(*db, "PRAGMA page_size");
  }
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp((root_page - 1) * page_size);
  file.write("\xff\xff\xff\xff\xff\xff\xff\xff", 8);
  ASSERT_TRUE(file.good());
}

void StoreTest::SetUp() {
  auto opened = open_history_store(data_dir() / "quorvane.sqlite3");
  ASSERT_TRUE(opened) << opened.error().message();
  db_.emplace(std::move(*opened));
}

void StoreTest::insert_row(std::string_view id, std::string_view last_copied_at, bool pinned,
                           std::optional<std::string> image_path, std::optional<std::string> secret_expires_at) {
  auto statement = db().prepare(
      "INSERT INTO clipboard_items (id, content_hash, kind, plain_text, image_path, created_at, last_copied_at, "
      "is_pinned, is_sensitive, secret_expires_at) VALUES (?1, ?1, 'text', ?1, ?2, ?3, ?3, ?4, ?5, ?6)");
  ASSERT_TRUE(statement);
  const std::int64_t sensitive = secret_expires_at ? 1 : 0;
  ASSERT_TRUE(
      statement->bind_all(id, image_path, last_copied_at, std::int64_t{pinned ? 1 : 0}, sensitive, secret_expires_at));
  auto done = statement->run();
  ASSERT_TRUE(done) << done.error().message();
}

void StoreTest::add_collection(std::string_view id) {
  auto statement = db().prepare(
      "INSERT INTO collections (id, name, color, created_at) VALUES (?1, ?1, '#000000', '2025-01-01T00:00:00.000Z')");
  ASSERT_TRUE(statement);
  ASSERT_TRUE(statement->bind(1, id));
  ASSERT_TRUE(statement->run());
}

void StoreTest::add_to_collection(std::string_view collection_id, std::string_view item_id) {
  auto statement = db().prepare(
      "INSERT INTO collection_items (collection_id, item_id, added_at) VALUES (?1, ?2, '2025-01-01T00:00:00.000Z')");
  ASSERT_TRUE(statement);
  ASSERT_TRUE(statement->bind_all(collection_id, item_id));
  auto done = statement->run();
  ASSERT_TRUE(done) << done.error().message();
}

void StoreTest::create_image_file(std::string_view image_path) {
  const auto path = data_dir() / image_path;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << "png";
}

}  // namespace quorvane::persistence::testing
