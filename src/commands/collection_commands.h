#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/command_entry.h"
#include "core/result.h"
#include "persistence/collections.h"
#include "persistence/db_state.h"

// The collection commands. Each holds the DbState lock for its statements; a poisoned lock gives
// "internal error: database lock poisoned". Ids are used exactly as given.

namespace quorvane::commands {

// The colour of a collection created without one.
inline constexpr std::string_view kDefaultCollectionColor = "#3EE8F4";

// What the page sends to create a collection; no colour means the default one.
struct CollectionDraft {
  std::string name;
  std::optional<std::string> color;
};

// {id, name, color, created_at, item_count}, in that key order.
nlohmann::ordered_json collection_json(const persistence::Collection& collection);

// Every collection with its number of members, oldest first.
Result<std::vector<persistence::Collection>> list_collections(persistence::DbState& db);

// Stores a new collection named by the draft's name trimmed of white space ("invalid input: collection name
// required" when nothing is left), with the draft's colour unchanged or the default one.
Result<persistence::Collection> create_collection(persistence::DbState& db, const CollectionDraft& draft);

// Deletes the collection and its memberships; its items stay. "item not found" when there is no such collection.
Result<void> delete_collection(persistence::DbState& db, const std::string& id);

// Makes the item a member of the collection (once: adding it again changes nothing). An unknown collection or
// item is "database error".
Result<void> add_to_collection(persistence::DbState& db, const std::string& collection_id, const std::string& item_id);

// Ends the item's membership, if it has one.
Result<void> remove_from_collection(persistence::DbState& db, const std::string& collection_id,
                                    const std::string& item_id);

// list_collections, create_collection, delete_collection, add_to_collection, remove_from_collection.
CommandTable collection_commands();

}  // namespace quorvane::commands
