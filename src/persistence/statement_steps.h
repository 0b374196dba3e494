#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"
#include "persistence/sqlite.h"

namespace quorvane::persistence {

// Prepares `sql`, binds `values` to ?1, ?2, ... and runs it to its end. Gives the number of rows it changed.
template <class... Values>
Result<std::int64_t> run_changes(Connection& db, std::string_view sql, const Values&... values) {
  auto statement = db.prepare(sql);
  if (!statement) return fail(std::move(statement.error()));
  if constexpr (sizeof...(Values) > 0) {
    if (auto bound = statement->bind_all(values...); !bound) return fail(std::move(bound.error()));
  }
  if (auto done = statement->run(); !done) return fail(std::move(done.error()));
  return db.changes();
}

// run_changes without the count.
template <class... Values>
Result<void> run_statement(Connection& db, std::string_view sql, const Values&... values) {
  auto changes = run_changes(db, sql, values...);
  if (!changes) return fail(std::move(changes.error()));
  return {};
}

// run_changes giving whether any row changed.
template <class... Values>
Result<bool> run_changes_any(Connection& db, std::string_view sql, const Values&... values) {
  auto changes = run_changes(db, sql, values...);
  if (!changes) return fail(std::move(changes.error()));
  return *changes > 0;
}

// Steps `statement` to its end and gives every row as `map_row` reads it, in row order; the first failure ends it.
template <class T, class MapRow>
Result<std::vector<T>> map_rows(Statement& statement, MapRow map_row) {
  std::vector<T> values;
  for (;;) {
    auto row = statement.step();
    if (!row) return fail(std::move(row.error()));
    if (!*row) return values;
    Result<T> value = map_row(statement);
    if (!value) return fail(std::move(value.error()));
    values.push_back(std::move(*value));
  }
}

}  // namespace quorvane::persistence
