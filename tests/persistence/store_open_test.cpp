/*
 * Checks what opening the history store does to the file it finds: missing, empty, at an older or
 * later version, already complete, or unusable. Opening runs the migrations that the recorded
 * version still lacks and then seeds the settings that have no row. Many tests therefore build a
 * file in one scope, let that connection close, open the store again and compare schema, versions
 * and rows. The expected settings and columns are written out as tables at the top and shared by
 * several tests, so a change to the schema or the seed has to be made there too.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>

#include "persistence/migrations.h"
#include "persistence/store.h"
#include "test_store.h"

namespace quorvane::persistence {
namespace {

using test_support::TempFolder;
using testing::exec;
using testing::query;
using testing::query_int;
using testing::Row;

// The order counts, because the tests read the settings by rowid, that is in the order of
// insertion. There are 19 rows, and that number is repeated in the row counts further down.
const std::vector<Row> kSeedRows = {
    {"capture_enabled", "true"},
    {"global_shortcut", "Alt+Shift+V"},
    {"history_limit", "500"},
    {"retention_days", "30"},
    {"paste_behavior", "copy_and_attempt_paste"},
    {"show_in_menu_bar", "true"},
    {"appearance", "dark"},
    {"onboarding_complete", "false"},
    {"theme", "black"},
    {"darkness", "82"},
    {"compact_mode", "false"},
    {"open_delay", "0"},
    {"secret_policy", "expire_5m"},
    {"save_from_iphone", "true"},
    {"launch_at_login", "false"},
    {"notch_hover_open", "true"},
    {"notch_hover_seconds", "0"},
    {"auto_update", "false"},
    {"multi_paste_separator", "newline"},
};

// name, type, notnull, default, pk
const std::vector<Row> kItemColumnInfo = {
    {"id", "TEXT", "1", "NULL", "1"},
    {"content_hash", "TEXT", "1", "NULL", "0"},
    {"kind", "TEXT", "1", "NULL", "0"},
    {"plain_text", "TEXT", "0", "NULL", "0"},
    {"rich_text", "TEXT", "0", "NULL", "0"},
    {"image_path", "TEXT", "0", "NULL", "0"},
    {"source_app_id", "TEXT", "0", "NULL", "0"},
    {"source_app_name", "TEXT", "0", "NULL", "0"},
    {"created_at", "TEXT", "1", "NULL", "0"},
    {"last_copied_at", "TEXT", "1", "NULL", "0"},
    {"copy_count", "INTEGER", "1", "1", "0"},
    {"is_pinned", "INTEGER", "1", "0", "0"},
    {"is_sensitive", "INTEGER", "1", "0", "0"},
    {"byte_size", "INTEGER", "1", "0", "0"},
    {"device_origin", "TEXT", "0", "NULL", "0"},
    {"color_hex", "TEXT", "0", "NULL", "0"},
    {"link_title", "TEXT", "0", "NULL", "0"},
    {"secret_kind", "TEXT", "0", "NULL", "0"},
    {"secret_expires_at", "TEXT", "0", "NULL", "0"},
    {"ocr_text", "TEXT", "0", "NULL", "0"},
};

// "notnull" is quoted because it is also an SQLite keyword. COALESCE turns a missing default into
// the text NULL so that it can be compared with the table above.
constexpr const char* kColumnInfoQuery =
    "SELECT name, type, \"notnull\", COALESCE(dflt_value, 'NULL'), pk FROM pragma_table_info('clipboard_items')";

// Cuts the script at blank lines. Without a further blank line `end` becomes the script size, and
// `end + 2` then ends the loop. For "A;\n\nB;" (6 characters) the pieces start at 0 and 4, and the
// next start, 8, is past the end. A script that ended in a blank line would yield one more, empty
// piece and upset the counts checked below.
std::vector<std::string> split_statements(std::string_view script) {
  std::vector<std::string> statements;
  for (std::size_t start = 0; start <= script.size();) {
    const std::size_t end = std::min(script.find("\n\n", start), script.size());
    statements.emplace_back(script.substr(start, end - start));
    start = end + 2;
  }
  return statements;
}

// What SQLite keeps in sqlite_master for a CREATE statement of the scripts: the text without "IF NOT EXISTS"
// and the final ";".
std::string stored_form(std::string statement) {
  // The guard must be present, since erase throws when find returns npos. "CREATE TABLE IF NOT
  // EXISTS t (x);" becomes "CREATE TABLE t (x)".
  const std::string guard = "IF NOT EXISTS ";
  statement.erase(statement.find(guard), guard.size());
  statement.pop_back();
  return statement;
}

// The mask drops the file type bits and keeps the permissions together with the set-id and sticky
// bits. If stat fails, the test is marked as failed and the zeroed struct gives 0.
unsigned file_mode(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Gives each test its own folder with no store in it yet. Tests hold their connections as locals,
// so these close before the folder member is destroyed.
class StoreOpenTest : public ::testing::Test {
 protected:
  std::filesystem::path store_path() const { return temp_.path() / "quorvane.sqlite3"; }

  // gtest's ASSERT macros cannot be used in a function that returns a value, hence the EXPECT. The
  // connection is moved out to the caller, whose scope decides when it closes.
  Connection open_store() {
    auto opened = open_history_store(store_path());
    EXPECT_TRUE(opened) << opened.error().message();
    return std::move(*opened);
  }
  // A connection that does not migrate, to build fixture files.
  Connection open_raw() {
    auto opened = Connection::open(store_path());
    EXPECT_TRUE(opened);
    return std::move(*opened);
  }

  TempFolder temp_;
};

TEST_F(StoreOpenTest, MissingFileIsCreatedWithTheFullSchemaAndSeed) {
  Connection db = open_store();

  EXPECT_EQ(query(db, kColumnInfoQuery), kItemColumnInfo);
  // Indexes that SQLite makes by itself for primary keys have no SQL text, so the condition leaves
  // just those created by the scripts.
  EXPECT_EQ(query(db,
                  "SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                  "ORDER BY name"),
            (std::vector<Row>{{"idx_clipboard_items_content_hash", "clipboard_items"},
                              {"idx_clipboard_items_last_copied", "clipboard_items"},
                              {"idx_clipboard_items_secret_expiry", "clipboard_items"}}));
  EXPECT_EQ(query(db, "SELECT key, value FROM settings ORDER BY rowid"), kSeedRows);

  const auto versions = query(db, "SELECT version, applied_at FROM schema_migrations ORDER BY version");
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions[0][0], "1");
  EXPECT_EQ(versions[1][0], "2");
  // This is the form of SQLite's datetime(), with a space and no fraction, unlike the "T...Z"
  // times used for clipboard items.
  const std::regex sqlite_datetime(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})");
  EXPECT_TRUE(std::regex_match(versions[0][1], sqlite_datetime)) << versions[0][1];

  // WAL mode is stored in the file, but foreign key enforcement belongs to a connection and has to
  // be switched on at each open.
  EXPECT_EQ(query(db, "PRAGMA journal_mode"), (std::vector<Row>{{"wal"}}));
  EXPECT_EQ(query_int(db, "PRAGMA foreign_keys"), 1);
}

TEST_F(StoreOpenTest, StoredSchemaIsTheMigrationScriptText) {
  Connection db = open_store();
  // The placeholder for an unknown name avoids calling front() on an empty result and makes the
  // comparison fail with a readable text.
  const auto stored = [&db](const std::string& name) {
    const auto rows = query(db, "SELECT sql FROM sqlite_master WHERE name = '" + name + "'");
    return rows.empty() ? std::string("<missing>") : rows.front().front();
  };

  // Migration 1 consists of five CREATE statements. Migration 2 has ten statements, six that add a
  // column followed by four CREATEs, so `creates` ends up with nine.
  std::vector<std::string> creates = split_statements(kMigration1);
  ASSERT_EQ(creates.size(), 5u);
  const std::vector<std::string> migration2 = split_statements(kMigration2);
  ASSERT_EQ(migration2.size(), 10u);
  // Skips the six ALTER TABLE statements, which leave no entry of their own in sqlite_master but
  // change the text of clipboard_items.
  creates.insert(creates.end(), migration2.begin() + 6, migration2.end());

  std::string added_columns;
  for (int i = 0; i < 6; ++i) {
    const std::string prefix = "ALTER TABLE clipboard_items ADD COLUMN ";
    ASSERT_TRUE(migration2[i].starts_with(prefix)) << migration2[i];
    // Cuts off the prefix and the final ";", so "ALTER TABLE clipboard_items ADD COLUMN color_hex
    // TEXT;" adds ", color_hex TEXT".
    added_columns += ", " + migration2[i].substr(prefix.size(), migration2[i].size() - prefix.size() - 1);
  }
  EXPECT_EQ(added_columns,
            ", device_origin TEXT, color_hex TEXT, link_title TEXT, secret_kind TEXT, secret_expires_at TEXT, "
            "ocr_text TEXT");

  for (const auto& statement : creates) {
    SCOPED_TRACE(statement);
    std::string expected = stored_form(statement);
    // Has to run on the stored form: with the guard still in place the pattern would capture "IF"
    // as the name.
    const std::regex name_pattern(R"(CREATE (?:TABLE|INDEX) (\w+))");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(expected, match, name_pattern));
    const std::string name = match[1];
    // ALTER TABLE ... ADD COLUMN appends each definition before the closing parenthesis.
    if (name == "clipboard_items") expected.insert(expected.size() - 1, added_columns);
    EXPECT_EQ(stored(name), expected);
  }
}

TEST_F(StoreOpenTest, NewStoreFileAndItsJournalFilesAreOwnerOnly) {
  // The connection must stay open during the checks, because SQLite normally deletes the -wal and
  // -shm files when the last connection closes. The insert makes sure that something has been
  // written to the log.
  Connection db = open_store();
  exec(db, "INSERT INTO settings (key, value) VALUES ('probe', 'x');");
  for (const char* suffix : {"", "-wal", "-shm"}) {
    SCOPED_TRACE(suffix);
    const std::filesystem::path path = store_path().string() + suffix;
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(file_mode(path), 0600u);
  }
}

TEST_F(StoreOpenTest, ExistingFileKeepsItsMode) {
  // An empty file counts as an empty database, so the store can be set up in it. Mode 0640 differs
  // from the 0600 of a newly created store, which would show if the open changed it.
  std::ofstream(store_path()).close();
  ASSERT_EQ(::chmod(store_path().c_str(), 0640), 0);
  Connection db = open_store();
  EXPECT_EQ(file_mode(store_path()), 0640u);
}

TEST_F(StoreOpenTest, VersionOneFileGainsTheNewColumnsAndKeepsItsRows) {
  {
    // Builds a version 1 file by running the first script and recording its version. The scope
    // closes this connection before the store is opened below.
    Connection db = open_raw();
    exec(db, kMigration1);
    ASSERT_TRUE(record_migration(db, 1));
    exec(db,
         "INSERT INTO clipboard_items (id, content_hash, kind, plain_text, created_at, last_copied_at, copy_count, "
         "is_pinned, byte_size) VALUES ('old', 'h', 'text', 'kept', '2024-05-01T10:00:00.000Z', "
         "'2024-05-02T10:00:00.000Z', 3, 1, 4);"
         "INSERT INTO settings (key, value) VALUES ('history_limit', '1000');");
    // Migration 1 gives 14 columns; the six added by migration 2 bring the table to the 20 in
    // kItemColumnInfo.
    ASSERT_EQ(query(db, kColumnInfoQuery).size(), 14u);
  }

  Connection db = open_store();
  EXPECT_EQ(query(db, kColumnInfoQuery), kItemColumnInfo);
  EXPECT_EQ(query(db, "SELECT version FROM schema_migrations ORDER BY version"), (std::vector<Row>{{"1"}, {"2"}}));
  // The columns appear in table order, so the six new ones come last and are NULL for the old row.
  // The 0 is the default of is_sensitive, which the insert left out.
  EXPECT_EQ(query(db, "SELECT * FROM clipboard_items"), (std::vector<Row>{{"old",
                                                                           "h",
                                                                           "text",
                                                                           "kept",
                                                                           "NULL",
                                                                           "NULL",
                                                                           "NULL",
                                                                           "NULL",
                                                                           "2024-05-01T10:00:00.000Z",
                                                                           "2024-05-02T10:00:00.000Z",
                                                                           "3",
                                                                           "1",
                                                                           "0",
                                                                           "4",
                                                                           "NULL",
                                                                           "NULL",
                                                                           "NULL",
                                                                           "NULL",
                                                                           "NULL",
                                                                           "NULL"}}));
  EXPECT_EQ(
      query(db,
            "SELECT name FROM sqlite_master WHERE name IN ('snippets', 'collections', 'collection_items', "
            "'idx_clipboard_items_secret_expiry') ORDER BY name"),
      (std::vector<Row>{{"collection_items"}, {"collections"}, {"idx_clipboard_items_secret_expiry"}, {"snippets"}}));
  // The file already had history_limit, so the seed adds the other 18 keys and leaves the 1000
  // alone.
  EXPECT_EQ(query_int(db, "SELECT count(*) FROM settings"), 19);
  EXPECT_EQ(query(db, "SELECT value FROM settings WHERE key = 'history_limit'"), (std::vector<Row>{{"1000"}}));
}

TEST_F(StoreOpenTest, FileAtALaterVersionRunsOnlyTheSeed) {
  {
    // The settings table is made by hand because the seed writes to it and no migration will run
    // to create it.
    Connection db = open_raw();
    exec(db, std::string(kCreateSchemaMigrations) +
                 "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);");
    ASSERT_TRUE(record_migration(db, 5));
  }
  Connection db = open_store();
  EXPECT_EQ(query(db, "SELECT version FROM schema_migrations"), (std::vector<Row>{{"5"}}));
  // With version 5 recorded, migrations 1 and 2 are both passed over, so the item table is not
  // created.
  EXPECT_EQ(query_int(db, "SELECT count(*) FROM sqlite_master WHERE name = 'clipboard_items'"), 0);
  EXPECT_EQ(query(db, "SELECT key, value FROM settings ORDER BY rowid"), kSeedRows);
}

TEST_F(StoreOpenTest, ReopeningChangesNothing) {
  // Puts versions, settings and schema text into one list, so a single comparison covers them all.
  // The applied_at column is included to show a version that was recorded anew, and each query is
  // ordered so that the lists can be compared.
  const auto state = [](Connection& db) {
    auto rows = query(db, "SELECT version, applied_at FROM schema_migrations ORDER BY version");
    for (auto& row : query(db, "SELECT key, value FROM settings ORDER BY rowid")) rows.push_back(row);
    for (auto& row : query(db, "SELECT name, sql FROM sqlite_master ORDER BY name")) rows.push_back(row);
    return rows;
  };
  std::vector<Row> first;
  {
    Connection db = open_store();
    first = state(db);
  }
  Connection db = open_store();
  EXPECT_EQ(state(db), first);
}

TEST_F(StoreOpenTest, SeedKeepsUserValuesAndRestoresDeletedKeys) {
  {
    // Prepares the two cases the seed must tell apart at the next open: a changed value, which
    // stays, and a missing key, which returns with its default.
    Connection db = open_store();
    exec(db,
         "UPDATE settings SET value = '1000' WHERE key = 'history_limit';"
         "DELETE FROM settings WHERE key = 'theme';");
  }
  Connection db = open_store();
  EXPECT_EQ(query(db, "SELECT value FROM settings WHERE key = 'history_limit'"), (std::vector<Row>{{"1000"}}));
  EXPECT_EQ(query(db, "SELECT value FROM settings WHERE key = 'theme'"), (std::vector<Row>{{"black"}}));
  EXPECT_EQ(query_int(db, "SELECT count(*) FROM settings"), 19);
}

TEST_F(StoreOpenTest, RecordMigrationKeepsAnExistingRow) {
  Connection db = open_store();
  // A date in the past that the current clock would not give, so a row that was overwritten would
  // stand out.
  exec(db, "UPDATE schema_migrations SET applied_at = '2020-01-01 00:00:00' WHERE version = 2;");
  ASSERT_TRUE(record_migration(db, 2));
  EXPECT_EQ(query(db, "SELECT applied_at FROM schema_migrations WHERE version = 2"),
            (std::vector<Row>{{"2020-01-01 00:00:00"}}));
}

TEST_F(StoreOpenTest, FilesThatCannotBePreparedFailWithADatabaseError) {
  // A plain function pointer is enough because the lambdas capture nothing; they get the path as
  // an argument. Their connections are locals and close before the store is opened in the loop.
  struct Case {
    const char* name;
    void (*prepare)(const std::filesystem::path& path);
  };
  const Case kCases[] = {
      // The version read fails (it does not fit 32 bits), so migration 2 runs again and its ADD COLUMN fails.
      {"version beyond 32 bits",
       [](const std::filesystem::path& path) {
         Connection db = std::move(*open_history_store(path));
         exec(db, "INSERT INTO schema_migrations (version, applied_at) VALUES (5000000000, 'x');");
       }},
      {"version 1 with a version-2 column",
       [](const std::filesystem::path& path) {
         Connection db = std::move(*Connection::open(path));
         // The version says that migration 2 is still due, but one of its columns is already
         // there, and SQLite refuses to add a column twice.
         exec(db, std::string(kMigration1) + "\nALTER TABLE clipboard_items ADD COLUMN color_hex TEXT;");
         ASSERT_TRUE(record_migration(db, 1));
       }},
      {"not a database", [](const std::filesystem::path& path) { std::ofstream(path) << std::string(4096, 'x'); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, since all of them use the same file name and must not meet the
    // file of the case before.
    TempFolder temp;
    const auto path = temp.path() / "quorvane.sqlite3";
    c.prepare(path);
    auto opened = open_history_store(path);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().kind(), AppError::Kind::Database);
    EXPECT_EQ(opened.error().display(), "database error");
  }
}

TEST_F(StoreOpenTest, AStoreWithADamagedPageIsRefusedWithSqlitesReason) {
  // The folder has to exist first, as SQLite creates just the file. The store is then opened and
  // closed once, so the damage is added to a complete store that no connection here holds open.
  const auto path = temp_.path() / "damaged" / "quorvane.sqlite3";
  std::filesystem::create_directories(path.parent_path());
  { Connection db = std::move(*open_history_store(path)); }
  testing::add_damaged_table(path);
  auto opened = open_history_store(path);
  ASSERT_FALSE(opened);
  // The general text goes to display(), while message() keeps SQLite's own reason.
  EXPECT_EQ(opened.error().display(), "database error");
  EXPECT_EQ(opened.error().message(), "database disk image is malformed");
}

TEST_F(StoreOpenTest, DeletesCascadeToMemberships) {
  Connection db = open_store();
  // Three memberships are set up: a in c1, a in c2 and b in c2. The cascades depend on the foreign
  // key enforcement that opening the store switches on.
  exec(db,
       "INSERT INTO clipboard_items (id, content_hash, kind, created_at, last_copied_at) VALUES "
       "('a', 'ha', 'text', 't', 't'), ('b', 'hb', 'text', 't', 't');"
       "INSERT INTO collections (id, name, color, created_at) VALUES ('c1', 'one', '#fff', 't'), "
       "('c2', 'two', '#000', 't');"
       "INSERT INTO collection_items (collection_id, item_id, added_at) VALUES ('c1', 'a', 't'), ('c2', 'a', 't'), "
       "('c2', 'b', 't');");

  // Removes a from both collections and leaves the single row of c2 and b.
  exec(db, "DELETE FROM clipboard_items WHERE id = 'a';");
  EXPECT_EQ(query(db, "SELECT collection_id, item_id FROM collection_items"), (std::vector<Row>{{"c2", "b"}}));

  // The cascade stops at the membership: the last one goes with its collection, but item b itself
  // stays.
  exec(db, "DELETE FROM collections WHERE id = 'c2';");
  EXPECT_EQ(query_int(db, "SELECT count(*) FROM collection_items"), 0);
  EXPECT_EQ(query(db, "SELECT id FROM clipboard_items"), (std::vector<Row>{{"b"}}));
}

}  // namespace
}  // namespace quorvane::persistence
