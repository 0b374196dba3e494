#include "persistence/sqlite.h"

#include <sqlite3.h>

#include <climits>
#include <utility>

namespace quorvane::persistence {

namespace {

constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
constexpr int kBusyTimeoutMs = 5000;

int clamp_length(std::size_t size) {
  return size > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(size);
}

const char* type_name(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return "INTEGER";
    case SQLITE_FLOAT:
      return "REAL";
    case SQLITE_TEXT:
      return "TEXT";
    case SQLITE_BLOB:
      return "BLOB";
    default:
      return "NULL";
  }
}

bool is_damage(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

AppError noted_error(std::atomic<bool>& damaged, int code, const char* message) {
  if (is_damage(code)) damaged.store(true);
  return AppError::database(code, message);
}

}  // namespace

// ---- Connection ----

Result<Connection> Connection::open(const std::filesystem::path& path) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, kOpenFlags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite hands back a handle even when opening fails (except when out of memory); it carries the message.
    AppError error =
        AppError::database(db ? sqlite3_extended_errcode(db) : rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    return fail(std::move(error));
  }
  Connection connection(db);
  sqlite3_extended_result_codes(db, 1);
  if (sqlite3_busy_timeout(db, kBusyTimeoutMs) != SQLITE_OK) return fail(connection.last_error());
  return connection;
}

Connection::Connection(Connection&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), damaged_(other.damaged_) {}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
    damaged_ = other.damaged_;
  }
  return *this;
}

Result<void> Connection::refuse_writes() { return exec_script("PRAGMA query_only = ON;"); }

Connection::~Connection() { sqlite3_close_v2(db_); }

AppError Connection::last_error() const {
  return noted_error(*damaged_, sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
}

Result<Statement> Connection::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v2(db_, sql.data(), clamp_length(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) return fail(noted_error(*damaged_, rc, sqlite3_errmsg(db_)));
  if (stmt == nullptr) return fail(AppError::database(SQLITE_MISUSE, "empty statement"));
  return Statement(db_, stmt, damaged_);
}

Result<void> Connection::exec_script(std::string_view script) {
  const char* next = script.data();
  const char* const end = script.data() + script.size();
  while (next < end) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db_, next, clamp_length(static_cast<std::size_t>(end - next)), &raw, &tail);
    if (rc != SQLITE_OK) return fail(noted_error(*damaged_, rc, sqlite3_errmsg(db_)));
    if (tail == nullptr || tail <= next) tail = end;
    next = tail;
    if (raw == nullptr) continue;  // only white space or a comment was left
    Statement statement(db_, raw, damaged_);
    if (auto ran = statement.run(); !ran) return ran;
  }
  return {};
}

std::int64_t Connection::changes() const { return sqlite3_changes64(db_); }

// ---- Statement ----

Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      stmt_(std::exchange(other.stmt_, nullptr)),
      damaged_(std::move(other.damaged_)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    db_ = std::exchange(other.db_, nullptr);
    stmt_ = std::exchange(other.stmt_, nullptr);
    damaged_ = std::move(other.damaged_);
  }
  return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

AppError Statement::error(int code) const {
  if (is_damage(code) && damaged_) damaged_->store(true);
  return AppError::database(code, sqlite3_errmsg(db_));
}

AppError Statement::type_error(int column, std::string_view expected) const {
  return AppError::database(SQLITE_MISMATCH, "column " + std::to_string(column) + " holds " +
                                                 type_name(sqlite3_column_type(stmt_, column)) + ", expected " +
                                                 std::string(expected));
}

Result<void> Statement::bind(int index, std::string_view text) {
  // SQLite binds a null pointer as NULL; an empty view without storage is still the empty text.
  const char* data = text.data() != nullptr ? text.data() : "";
  const int rc = sqlite3_bind_text64(stmt_, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (rc != SQLITE_OK) return fail(error(rc));
  return {};
}

Result<void> Statement::bind(int index, std::int64_t value) {
  const int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK) return fail(error(rc));
  return {};
}

Result<void> Statement::bind(int index, std::nullopt_t) {
  const int rc = sqlite3_bind_null(stmt_, index);
  if (rc != SQLITE_OK) return fail(error(rc));
  return {};
}

Result<void> Statement::bind(int index, const std::optional<std::string>& text) {
  if (!text) return bind(index, std::nullopt);
  return bind(index, std::string_view(*text));
}

Result<bool> Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return fail(error(rc));
}

Result<void> Statement::run() {
  for (;;) {
    auto row = step();
    if (!row) return fail(std::move(row.error()));
    if (!*row) return {};
  }
}

Result<void> Statement::reset() {
  const int rc = sqlite3_reset(stmt_);
  if (rc != SQLITE_OK) return fail(error(rc));
  return {};
}

int Statement::column_count() const { return sqlite3_column_count(stmt_); }

bool Statement::column_is_null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

Result<std::string> Statement::column_text(int column) const {
  if (sqlite3_column_type(stmt_, column) != SQLITE_TEXT) return fail(type_error(column, "TEXT"));
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  const int size = sqlite3_column_bytes(stmt_, column);
  if (text == nullptr) return fail(AppError::database(SQLITE_NOMEM, "out of memory reading a column"));
  return std::string(text, static_cast<std::size_t>(size));
}

Result<std::optional<std::string>> Statement::column_optional_text(int column) const {
  if (column_is_null(column)) return std::optional<std::string>();
  auto text = column_text(column);
  if (!text) return fail(std::move(text.error()));
  return std::optional<std::string>(std::move(*text));
}

Result<std::int64_t> Statement::column_int64(int column) const {
  if (sqlite3_column_type(stmt_, column) != SQLITE_INTEGER) return fail(type_error(column, "INTEGER"));
  return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, column));
}

}  // namespace quorvane::persistence
