#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "persistence/sqlite.h"

// The rows of `snippets`. Every function expects the caller to hold the DbState lock.

namespace quorvane::persistence {

// A reusable text kept beside the history; timestamps in the store's timestamp form.
struct Snippet {
  std::string id;
  std::string title;
  std::string body;
  std::string created_at;
  std::string updated_at;

  bool operator==(const Snippet&) const = default;
};

// Every snippet, most recently updated first.
Result<std::vector<Snippet>> list_snippets(Connection& db);

// The snippet with `id`, or nothing when there is none.
Result<std::optional<Snippet>> get_snippet(Connection& db, std::string_view id);

// Stores a new snippet whose `created_at` and `updated_at` are both `now`.
Result<void> insert_snippet(Connection& db, std::string_view id, std::string_view title, std::string_view body,
                            std::string_view now);

// Replaces the title and body of `id` and sets `updated_at` to `now`; false when no row has that id.
Result<bool> update_snippet_row(Connection& db, std::string_view id, std::string_view title, std::string_view body,
                                std::string_view now);

// Deletes the snippet `id`; false when no row has that id.
Result<bool> delete_snippet_row(Connection& db, std::string_view id);

}  // namespace quorvane::persistence
