#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/command_entry.h"
#include "core/result.h"
#include "persistence/db_state.h"
#include "persistence/snippets.h"

// The store side of the snippet commands. Each holds the DbState lock for its statements; a poisoned lock gives
// "internal error: database lock poisoned". A missing snippet is "item not found".

namespace quorvane::commands {

// What the page sends to create or update a snippet.
struct SnippetDraft {
  std::string title;
  std::string body;
};

// {id, title, body, created_at, updated_at}, in that key order.
nlohmann::ordered_json snippet_json(const persistence::Snippet& snippet);

// Every snippet, most recently updated first.
Result<std::vector<persistence::Snippet>> list_snippets(persistence::DbState& db);

// Stores a new snippet with the draft's title and body trimmed of white space; either empty once trimmed is
// "invalid input: snippet title and body required" and stores nothing.
Result<persistence::Snippet> create_snippet(persistence::DbState& db, const SnippetDraft& draft);

// Stores the draft's trimmed title and its body exactly as given (either may end up empty) and moves the
// snippet to the front by its update time. Gives the snippet as stored.
Result<persistence::Snippet> update_snippet(persistence::DbState& db, const std::string& id, const SnippetDraft& draft);

Result<void> delete_snippet(persistence::DbState& db, const std::string& id);

// list_snippets, create_snippet, update_snippet, delete_snippet.
CommandTable snippet_commands();

}  // namespace quorvane::commands
