#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/sqlite.h"
#include "support/temp_folder.h"

namespace quorvane::persistence::testing {

using Row = std::vector<std::string>;

// Every row of `sql`, each value as text: integers in decimal, NULL as "NULL". Fails the test on an error.
std::vector<Row> query(Connection& db, std::string_view sql);
std::int64_t query_int(Connection& db, std::string_view sql);
void exec(Connection& db, std::string_view sql);

// Adds a table `damaged` of 2000 rows to the closed store at `path` and overwrites the head of its root page, so
// that the file opens and only a read of that table, or a check of the whole file, meets the damage.
void add_damaged_table(const std::filesystem::path& path);

// A fresh store, "quorvane.sqlite3" in a temporary data folder.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override;
  Connection& db() { return *db_; }
  const std::filesystem::path& data_dir() const { return temp_.path(); }
  std::filesystem::path images_dir() const { return temp_.path() / "images"; }

  // Inserts an item row directly, with `last_copied_at` (also its creation time) chosen by the test.
  void insert_row(std::string_view id, std::string_view last_copied_at, bool pinned = false,
                  std::optional<std::string> image_path = std::nullopt,
                  std::optional<std::string> secret_expires_at = std::nullopt);
  void add_collection(std::string_view id);
  void add_to_collection(std::string_view collection_id, std::string_view item_id);
  // Creates data_dir/<image_path> with a few bytes in it.
  void create_image_file(std::string_view image_path);

  test_support::TempFolder temp_;
  std::optional<Connection> db_;
};

}  // namespace quorvane::persistence::testing
