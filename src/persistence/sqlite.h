#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quorvane::persistence {

class Statement;

// One SQLite connection, closed when destroyed. Every failure is an AppError::database carrying SQLite's
// extended result code and message. Not thread-safe: the caller serialises all use (see DbState).
class Connection {
 public:
  // Opens `path` read-write, creating it when missing, with URI file names, no per-connection mutex,
  // extended result codes and a 5000 ms busy timeout.
  static Result<Connection> open(const std::filesystem::path& path);

  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // Compiles one statement; text after its first statement is ignored.
  Result<Statement> prepare(std::string_view sql);

  // Runs the statements of `script` one after another, each committed on its own, discarding their rows.
  // The first failing statement stops the script; the statements before it stay applied.
  Result<void> exec_script(std::string_view script);

  // Rows changed by the most recent INSERT, UPDATE or DELETE, cascaded changes not counted.
  std::int64_t changes() const;

  // Whether any statement of this connection has failed because the file is damaged (SQLITE_CORRUPT or
  // SQLITE_NOTADB, extended codes included).
  bool met_damage() const { return damaged_->load(); }

  // Refuses every later write of this connection (SQLite's query_only); reads go on.
  Result<void> refuse_writes();

 private:
  explicit Connection(sqlite3* db) : db_(db) {}
  AppError last_error() const;

  sqlite3* db_ = nullptr;
  std::shared_ptr<std::atomic<bool>> damaged_ = std::make_shared<std::atomic<bool>>(false);
};

// A prepared statement with numbered parameters (?1, ?2, ...), finalised when destroyed. Parameter indexes
// start at 1 and column indexes at 0, as in SQLite.
class Statement {
 public:
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  Result<void> bind(int index, std::string_view text);
  Result<void> bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
  Result<void> bind(int index, const char* text) { return bind(index, std::string_view(text)); }
  Result<void> bind(int index, std::int64_t value);
  Result<void> bind(int index, std::nullopt_t);
  // NULL when empty.
  Result<void> bind(int index, const std::optional<std::string>& text);

  // Binds `values` to ?1, ?2, ... in order; stops at the first failure.
  template <class... Values>
  Result<void> bind_all(const Values&... values) {
    Result<void> result;
    int index = 0;
    ((result = bind(++index, values)) && ...);
    return result;
  }

  // true when a row is ready to read, false when the statement has finished.
  Result<bool> step();
  // Steps to the end, discarding any rows.
  Result<void> run();
  // Makes the statement ready to run again; bindings are kept.
  Result<void> reset();

  int column_count() const;
  bool column_is_null(int column) const;
  // Each read fails with AppError::database when the column does not hold that type: TEXT for the texts
  // (or NULL for the optional form), INTEGER for the integer.
  Result<std::string> column_text(int column) const;
  Result<std::optional<std::string>> column_optional_text(int column) const;
  Result<std::int64_t> column_int64(int column) const;

 private:
  friend class Connection;
  Statement(sqlite3* db, sqlite3_stmt* stmt, std::shared_ptr<std::atomic<bool>> damaged)
      : db_(db), stmt_(stmt), damaged_(std::move(damaged)) {}
  AppError error(int code) const;
  AppError type_error(int column, std::string_view expected) const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  std::shared_ptr<std::atomic<bool>> damaged_;
};

}  // namespace quorvane::persistence
