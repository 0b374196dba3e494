/*
 * Lists, creates, updates and deletes snippets, in two layers. The `run_` handlers read the
 * arguments, fetch the database state and pass the outcome to the call with a JSON converter where
 * there is a value to send. The functions below them work without a command call: each takes the
 * DbState lock once and holds it until it returns, so its checks and statements form one step for
 * other users of the lock.
 */
#include "commands/snippet_commands.h"

#include "commands/json_list.h"
#include "commands/record_field.h"
#include "core/timestamp.h"
#include "core/unicode_whitespace.h"
#include "core/uuid.h"

namespace quorvane::commands {

namespace {

using persistence::DbState;
using persistence::Snippet;

nlohmann::ordered_json snippet_list_json(const std::vector<Snippet>& values) { return json_list(values, snippet_json); }

// The `draft` argument: an object with the string fields `title` and `body`.
std::optional<SnippetDraft> read_draft(CommandCall& call) {
  // The record and its two fields are read in turn, and the first that fails ends the reading. The
  // handlers return without a further answer when the draft is empty.
  auto record = call.arg(call.args().record("draft", "SnippetDraft"));
  if (!record) return std::nullopt;
  auto title = call.arg(record_field(call.args(), "draft", json_read::field_string(*record, "title")));
  if (!title) return std::nullopt;
  auto body = call.arg(record_field(call.args(), "draft", json_read::field_string(*record, "body")));
  if (!body) return std::nullopt;
  return SnippetDraft{std::move(*title), std::move(*body)};
}

void run_list_snippets(CommandCall& call) {
  auto db = call.state<DbState>("db");
  if (!db) return;
  call.answer(list_snippets(*db), snippet_list_json);
}

void run_create_snippet(CommandCall& call) {
  auto draft = read_draft(call);
  if (!draft) return;
  auto db = call.state<DbState>("db");
  if (!db) return;
  call.answer(create_snippet(*db, *draft), snippet_json);
}

void run_update_snippet(CommandCall& call) {
  // The order decides which error is reported when several things are wrong: the id first, then
  // the draft, then the database state.
  auto id = call.arg(call.args().text("id"));
  if (!id) return;
  auto draft = read_draft(call);
  if (!draft) return;
  auto db = call.state<DbState>("db");
  if (!db) return;
  call.answer(update_snippet(*db, *id, *draft), snippet_json);
}

void run_delete_snippet(CommandCall& call) {
  auto id = call.arg(call.args().text("id"));
  if (!id) return;
  auto db = call.state<DbState>("db");
  if (!db) return;
  call.answer(delete_snippet(*db, *id));
}

constexpr CommandEntry kSnippetCommands[] = {
    {"list_snippets", run_list_snippets},
    {"create_snippet", run_create_snippet},
    {"update_snippet", run_update_snippet},
    {"delete_snippet", run_delete_snippet},
};

}  // namespace

nlohmann::ordered_json snippet_json(const Snippet& snippet) {
  // An ordered object keeps the keys in the order they are inserted, so moving these lines changes
  // the JSON text that is sent.
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["id"] = snippet.id;
  json["title"] = snippet.title;
  json["body"] = snippet.body;
  json["created_at"] = snippet.created_at;
  json["updated_at"] = snippet.updated_at;
  return json;
}

Result<std::vector<Snippet>> list_snippets(DbState& db) {
  auto guard = db.lock();
  if (!guard) return fail(std::move(guard.error()));
  return persistence::list_snippets(guard->connection());
}

Result<Snippet> create_snippet(DbState& db, const SnippetDraft& draft) {
  auto guard = db.lock();
  if (!guard) return fail(std::move(guard.error()));
  // Both trimmed texts are views into `draft`, valid only while it lives; they are copied into
  // strings for the returned snippet.
  const std::string_view title = trim_unicode_whitespace(draft.title);
  const std::string_view body = trim_unicode_whitespace(draft.body);
  // Tested after trimming, so a title or body of nothing but white space is refused, and before an
  // id is made or a row written.
  if (title.empty() || body.empty()) return fail(AppError::invalid_input("snippet title and body required"));
  auto id = new_uuid_v4();
  if (!id) return fail(std::move(id.error()));
  // One reading of the clock serves the row and both times of the returned snippet, so
  // `created_at` equals `updated_at` in a new snippet.
  const std::string now = format_timestamp(utc_now());
  if (auto stored = persistence::insert_snippet(guard->connection(), *id, title, body, now); !stored) {
    return fail(std::move(stored.error()));
  }
  return Snippet{std::move(*id), std::string(title), std::string(body), now, now};
}

Result<Snippet> update_snippet(DbState& db, const std::string& id, const SnippetDraft& draft) {
  auto guard = db.lock();
  if (!guard) return fail(std::move(guard.error()));
  const std::string now = format_timestamp(utc_now());
  auto changed =
      persistence::update_snippet_row(guard->connection(), id, trim_unicode_whitespace(draft.title), draft.body, now);
  if (!changed) return fail(std::move(changed.error()));
  // False is not a failed statement: it means that there was no row to change, which the caller
  // sees as not found.
  if (!*changed) return fail(AppError::not_found());
  // The caller supplies neither the creation time nor the trimmed title, so the full row is read
  // back. The lock is still held, which makes a row missing at this point an internal error and
  // not a plain not found.
  auto stored = persistence::get_snippet(guard->connection(), id);
  if (!stored) return fail(std::move(stored.error()));
  if (!*stored) return fail(AppError::internal("snippet missing after update"));
  return std::move(**stored);
}

Result<void> delete_snippet(DbState& db, const std::string& id) {
  auto guard = db.lock();
  if (!guard) return fail(std::move(guard.error()));
  auto deleted = persistence::delete_snippet_row(guard->connection(), id);
  if (!deleted) return fail(std::move(deleted.error()));
  // Deleting is not silent about a missing row: a second delete of the same id gives not found.
  if (!*deleted) return fail(AppError::not_found());
  return {};
}

CommandTable snippet_commands() { return kSnippetCommands; }

}  // namespace quorvane::commands
