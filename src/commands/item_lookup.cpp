/*
 * Turns the repository's empty lookup into a NotFound error, so callers get an item or a failure,
 * never an empty success.
 */
#include "commands/item_lookup.h"

#include "persistence/repository.h"

namespace quorvane::commands {

Result<persistence::ClipboardItem> existing_item(persistence::Connection& db, std::string_view id) {
  auto found = persistence::get_item(db, id);
  if (!found) return fail(std::move(found.error()));
  if (!*found) return fail(AppError::not_found());
  return std::move(**found);
}

}  // namespace quorvane::commands
