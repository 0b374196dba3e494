#include "persistence/snippets.h"

#include <utility>

#include "persistence/statement_steps.h"
#include "persistence/take_result.h"

namespace quorvane::persistence {

namespace {

constexpr std::string_view kListSnippets =
    "SELECT id, title, body, created_at, updated_at FROM snippets ORDER BY updated_at DESC";
constexpr std::string_view kGetSnippet = "SELECT id, title, body, created_at, updated_at FROM snippets WHERE id = ?1";
constexpr std::string_view kInsertSnippet = R"(INSERT INTO snippets (id, title, body, created_at, updated_at)
             VALUES (?1, ?2, ?3, ?4, ?4))";
constexpr std::string_view kUpdateSnippet = "UPDATE snippets SET title = ?1, body = ?2, updated_at = ?3 WHERE id = ?4";
constexpr std::string_view kDeleteSnippet = "DELETE FROM snippets WHERE id = ?1";

// The snippet in the current row of a statement selecting its five columns in field order.
Result<Snippet> map_snippet_row(const Statement& row) {
  Snippet snippet;
  std::optional<AppError> error;
  const bool ok = take(row.column_text(0), snippet.id, error) && take(row.column_text(1), snippet.title, error) &&
                  take(row.column_text(2), snippet.body, error) &&
                  take(row.column_text(3), snippet.created_at, error) &&
                  take(row.column_text(4), snippet.updated_at, error);
  if (!ok) return fail(std::move(*error));
  return snippet;
}

}  // namespace

Result<std::vector<Snippet>> list_snippets(Connection& db) {
  auto statement = db.prepare(kListSnippets);
  if (!statement) return fail(std::move(statement.error()));
  return map_rows<Snippet>(*statement, map_snippet_row);
}

Result<std::optional<Snippet>> get_snippet(Connection& db, std::string_view id) {
  auto statement = db.prepare(kGetSnippet);
  if (!statement) return fail(std::move(statement.error()));
  if (auto bound = statement->bind(1, id); !bound) return fail(std::move(bound.error()));
  auto row = statement->step();
  if (!row) return fail(std::move(row.error()));
  if (!*row) return std::optional<Snippet>();
  auto snippet = map_snippet_row(*statement);
  if (!snippet) return fail(std::move(snippet.error()));
  return std::optional<Snippet>(std::move(*snippet));
}

Result<void> insert_snippet(Connection& db, std::string_view id, std::string_view title, std::string_view body,
                            std::string_view now) {
  return run_statement(db, kInsertSnippet, id, title, body, now);
}

Result<bool> update_snippet_row(Connection& db, std::string_view id, std::string_view title, std::string_view body,
                                std::string_view now) {
  return run_changes_any(db, kUpdateSnippet, title, body, now, id);
}

Result<bool> delete_snippet_row(Connection& db, std::string_view id) { return run_changes_any(db, kDeleteSnippet, id); }

}  // namespace quorvane::persistence
