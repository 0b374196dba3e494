/*
 * Answers the page's collection requests and holds the store operations behind them. A request
 * body reads its arguments first and the database state second, stopping at the first one that has
 * already answered a failure, then passes plain values to an operation. Each operation takes the
 * lock itself and keeps it until it returns, so a caller must not already hold it.
 */
#include "commands/collection_commands.h"

#include "commands/json_list.h"
#include "commands/record_field.h"
#include "core/timestamp.h"
#include "core/unicode_whitespace.h"
#include "core/uuid.h"

namespace quorvane::commands {

namespace {

using persistence::Collection;
using persistence::DbState;

using MembershipChange = Result<void> (*)(DbState&, const std::string&, const std::string&);

nlohmann::ordered_json collection_list_json(const std::vector<Collection>& values) {
  return json_list(values, collection_json);
}

void run_list_collections(CommandCall& call) {
  auto db = call.state<DbState>("db");
  if (!db) return;
  call.answer(list_collections(*db), collection_list_json);
}

void run_create_collection(CommandCall& call) {
  // The draft is one nested object. Its fields are read from it one by one, and a bad field is
  // reported as an error of the argument "draft".
  auto record = call.arg(call.args().record("draft", "CollectionDraft"));
  if (!record) return;
  auto name = call.arg(record_field(call.args(), "draft", json_read::field_string(*record, "name")));
  if (!name) return;
  auto color = call.arg(record_field(call.args(), "draft", json_read::field_optional_string(*record, "color")));
  if (!color) return;
  auto db = call.state<DbState>("db");
  if (!db) return;
  call.answer(create_collection(*db, CollectionDraft{std::move(*name), std::move(*color)}), collection_json);
}

void run_delete_collection(CommandCall& call) {
  auto id = call.arg(call.args().text("id"));
  if (!id) return;
  auto db = call.state<DbState>("db");
  if (!db) return;
  call.answer(delete_collection(*db, *id));
}

// Shared by adding and removing, which differ only in the function passed as `change`. The
// collection id is read first, so when both ids are missing the answer is about "collectionId".
void run_membership_change(CommandCall& call, MembershipChange change) {
  auto collection_id = call.arg(call.args().text("collectionId"));
  if (!collection_id) return;
  auto item_id = call.arg(call.args().text("itemId"));
  if (!item_id) return;
  auto db = call.state<DbState>("db");
  if (!db) return;
  call.answer(change(*db, *collection_id, *item_id));
}

void run_add_to_collection(CommandCall& call) { run_membership_change(call, add_to_collection); }

void run_remove_from_collection(CommandCall& call) { run_membership_change(call, remove_from_collection); }

constexpr CommandEntry kCollectionCommands[] = {
    {"list_collections", run_list_collections},
    {"create_collection", run_create_collection},
    {"delete_collection", run_delete_collection},
    {"add_to_collection", run_add_to_collection},
    {"remove_from_collection", run_remove_from_collection},
};

}  // namespace

// An ordered object keeps the keys in the order of these assignments, so moving a line changes the
// text the page receives.
nlohmann::ordered_json collection_json(const Collection& collection) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["id"] = collection.id;
  json["name"] = collection.name;
  json["color"] = collection.color;
  json["created_at"] = collection.created_at;
  json["item_count"] = collection.item_count;
  return json;
}

Result<std::vector<Collection>> list_collections(DbState& db) {
  auto guard = db.lock();
  if (!guard) return fail(std::move(guard.error()));
  return persistence::list_collections(guard->connection());
}

Result<Collection> create_collection(DbState& db, const CollectionDraft& draft) {
  // Only an absent colour gets the default; an empty string is a value and is kept.
  const std::string color = draft.color.value_or(std::string(kDefaultCollectionColor));
  auto guard = db.lock();
  if (!guard) return fail(std::move(guard.error()));
  // A view into the draft's own name, which outlives it here: "  Work " gives "Work", and a name
  // of white space alone gives an empty view, refused before an id is made.
  const std::string_view name = trim_unicode_whitespace(draft.name);
  if (name.empty()) return fail(AppError::invalid_input("collection name required"));
  auto id = new_uuid_v4();
  if (!id) return fail(std::move(id.error()));
  // Taken once, so that the stored row and the returned collection carry the same creation time.
  const std::string now = format_timestamp(utc_now());
  if (auto stored = persistence::insert_collection(guard->connection(), *id, name, color, now); !stored) {
    return fail(std::move(stored.error()));
  }
  // Built from the values just stored instead of being read back; a new collection has no members,
  // hence the count of 0.
  return Collection{std::move(*id), std::string(name), color, now, 0};
}

Result<void> delete_collection(DbState& db, const std::string& id) {
  auto guard = db.lock();
  if (!guard) return fail(std::move(guard.error()));
  auto deleted = persistence::delete_collection_rows(guard->connection(), id);
  if (!deleted) return fail(std::move(deleted.error()));
  // The statement itself succeeded but found no collection with this id, which the page is told as
  // an error.
  if (!*deleted) return fail(AppError::not_found());
  return {};
}

Result<void> add_to_collection(DbState& db, const std::string& collection_id, const std::string& item_id) {
  auto guard = db.lock();
  if (!guard) return fail(std::move(guard.error()));
  // The time is taken after the lock is held, so waiting for the lock does not make it stale.
  return persistence::add_collection_member(guard->connection(), collection_id, item_id, format_timestamp(utc_now()));
}

Result<void> remove_from_collection(DbState& db, const std::string& collection_id, const std::string& item_id) {
  auto guard = db.lock();
  if (!guard) return fail(std::move(guard.error()));
  return persistence::remove_collection_member(guard->connection(), collection_id, item_id);
}

// The span points at the constant table above, which lasts as long as the program.
CommandTable collection_commands() { return kCollectionCommands; }

}  // namespace quorvane::commands
