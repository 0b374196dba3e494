/*
 * Keeps collections and their memberships in two tables through fixed SQL statements with bound
 * parameters. Listing maps each row to a Collection, and the other functions hand their arguments
 * to a shared statement runner. Errors from the database travel back in the Result. No function
 * here opens a transaction, so a caller that needs several changes to succeed or fail together has
 * to provide one.
 */
#include "persistence/collections.h"

#include <optional>
#include <utility>

#include "persistence/statement_steps.h"
#include "persistence/take_result.h"

namespace quorvane::persistence {

namespace {

// The subquery counts per collection, so one without members is still listed, with 0. The column
// order is tied to the indexes in map_collection_row; change both together.
constexpr std::string_view kListCollections = R"(SELECT c.id, c.name, c.color, c.created_at,
                    (SELECT COUNT(*) FROM collection_items ci WHERE ci.collection_id = c.id)
             FROM collections c
             ORDER BY c.created_at ASC)";
constexpr std::string_view kInsertCollection =
    "INSERT INTO collections (id, name, color, created_at) VALUES (?1, ?2, ?3, ?4)";
constexpr std::string_view kDeleteMemberships = "DELETE FROM collection_items WHERE collection_id = ?1";
constexpr std::string_view kDeleteCollection = "DELETE FROM collections WHERE id = ?1";
// OR IGNORE turns a uniqueness conflict into a successful no-op, so the old row and its added_at
// stay. SQLite does not extend this to foreign key violations, which still fail.
constexpr std::string_view kAddMember = R"(INSERT OR IGNORE INTO collection_items (collection_id, item_id, added_at)
             VALUES (?1, ?2, ?3))";
constexpr std::string_view kRemoveMember = "DELETE FROM collection_items WHERE collection_id = ?1 AND item_id = ?2";

Result<Collection> map_collection_row(const Statement& row) {
  Collection collection;
  std::optional<AppError> error;
  const bool ok = take(row.column_text(0), collection.id, error) && take(row.column_text(1), collection.name, error) &&
                  take(row.column_text(2), collection.color, error) &&
                  take(row.column_text(3), collection.created_at, error) &&
                  take(row.column_int64(4), collection.item_count, error);
  // The columns are read until the first failure, whose error is returned in place of a partly
  // filled collection.
  if (!ok) return fail(std::move(*error));
  return collection;
}

}  // namespace

Result<std::vector<Collection>> list_collections(Connection& db) {
  auto statement = db.prepare(kListCollections);
  if (!statement) return fail(std::move(statement.error()));
  return map_rows<Collection>(*statement, map_collection_row);
}

Result<void> insert_collection(Connection& db, std::string_view id, std::string_view name, std::string_view color,
                               std::string_view created_at) {
  // The arguments follow ?1 to ?4. All four are string views, so a swapped pair would compile and
  // land in the wrong columns.
  return run_statement(db, kInsertCollection, id, name, color, created_at);
}

Result<bool> delete_collection_rows(Connection& db, std::string_view id) {
  // Memberships go first so that no row refers to the collection when it is deleted; an error here
  // leaves the collection in place.
  if (auto memberships = run_statement(db, kDeleteMemberships, id); !memberships) {
    return fail(std::move(memberships.error()));
  }
  // The answer reflects this statement alone, not whether memberships were removed above.
  return run_changes_any(db, kDeleteCollection, id);
}

Result<void> add_collection_member(Connection& db, std::string_view collection_id, std::string_view item_id,
                                   std::string_view added_at) {
  return run_statement(db, kAddMember, collection_id, item_id, added_at);
}

Result<void> remove_collection_member(Connection& db, std::string_view collection_id, std::string_view item_id) {
  // Matching no row is not an error, so removing the same member twice succeeds both times.
  return run_statement(db, kRemoveMember, collection_id, item_id);
}

}  // namespace quorvane::persistence
