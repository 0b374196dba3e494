#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "persistence/sqlite.h"

// The rows of `collections` and their memberships in `collection_items`. Every function expects the caller to hold
// the DbState lock.

namespace quorvane::persistence {

// A named, coloured group of history items; `item_count` is counted when listing, never stored.
struct Collection {
  std::string id;
  std::string name;
  std::string color;
  std::string created_at;
  std::int64_t item_count = 0;

  bool operator==(const Collection&) const = default;
};

// Every collection with its number of members, oldest first.
Result<std::vector<Collection>> list_collections(Connection& db);

// Stores a new collection.
Result<void> insert_collection(Connection& db, std::string_view id, std::string_view name, std::string_view color,
                               std::string_view created_at);

// Deletes the memberships of `id`, then the collection itself; its items stay. False when no collection has that
// id. When the second statement fails, the memberships are already gone.
Result<bool> delete_collection_rows(Connection& db, std::string_view id);

// Makes the item a member of the collection; an existing membership keeps its first `added_at`. Fails when the
// collection or the item does not exist.
Result<void> add_collection_member(Connection& db, std::string_view collection_id, std::string_view item_id,
                                   std::string_view added_at);

// Ends the item's membership in the collection, if it has one.
Result<void> remove_collection_member(Connection& db, std::string_view collection_id, std::string_view item_id);

}  // namespace quorvane::persistence
