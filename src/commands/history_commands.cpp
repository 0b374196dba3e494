/*
 * Reads clipboard items for the page: a filtered history, the pinned items or a single item by id.
 * Each request reads its arguments, then the database state, and calls a function that takes the
 * lock, queries and adds absolute image paths before the lock is released. The application paths
 * are optional: without them the items are still answered, only with no absolute path added.
 */
#include "commands/history_commands.h"

#include "commands/item_json.h"
#include "commands/item_lookup.h"
#include "core/utf8.h"
#include "persistence/image_files.h"
#include "persistence/settings.h"

namespace quorvane::commands {

namespace {

using persistence::ClipboardItem;
using persistence::DbState;

// Used when the page asks for pinned items without a limit; unlike the history's default it does
// not come from the settings.
constexpr std::int64_t kDefaultPinnedLimit = 500;

void run_list_history(CommandCall& call) {
  const auto& args = call.args();
  auto query = call.arg(args.optional_text("query"));
  if (!query) return;
  auto limit = call.arg(args.optional_integer("limit"));
  if (!limit) return;
  auto kind = call.arg(args.optional_text("kind"));
  if (!kind) return;
  auto origin = call.arg(args.optional_text("origin"));
  if (!origin) return;
  auto collection_id = call.arg(args.optional_text("collectionId"));
  if (!collection_id) return;
  auto db = call.state<DbState>("db");
  if (!db) return;
  // The moves follow HistoryFilter's member order: query, kind, origin, collection. An argument
  // that was missing or null arrives as an empty optional.
  const persistence::HistoryFilter filter{std::move(*query), std::move(*kind), std::move(*origin),
                                          std::move(*collection_id)};
  // The temporary shared_ptr lasts to the end of this statement, so the raw pointer is good for
  // the whole call. It is null when no paths are registered, which is not an error here.
  respond_item_list(call, list_history_locked(*db, call.try_state<AppPaths>().get(), *limit, filter));
}

void run_list_pinned(CommandCall& call) {
  auto limit = call.arg(call.args().optional_integer("limit"));
  if (!limit) return;
  auto db = call.state<DbState>("db");
  if (!db) return;
  respond_item_list(call, list_pinned(*db, call.try_state<AppPaths>().get(), *limit));
}

void run_get_item(CommandCall& call) {
  auto id = call.arg(call.args().text("id"));
  if (!id) return;
  auto db = call.state<DbState>("db");
  if (!db) return;
  respond_item(call, get_whole_item(*db, call.try_state<AppPaths>().get(), *id));
}

constexpr CommandEntry kHistoryCommands[] = {
    {"list_history", run_list_history},
    {"list_pinned", run_list_pinned},
    {"get_item", run_get_item},
};

}  // namespace

// Takes the lock itself, so it must be called without it.
Result<std::vector<ClipboardItem>> list_history_locked(DbState& db, const AppPaths* paths,
                                                       std::optional<std::int64_t> limit,
                                                       const persistence::HistoryFilter& filter) {
  auto guard = db.lock();
  if (!guard) return fail(std::move(guard.error()));
  // The page's limit comes first, then the stored setting, then the built-in default, which also
  // covers a setting that cannot be read. The setting is read under the same lock as the search.
  if (!limit) limit = persistence::read_history_limit(guard->connection()).value_or(persistence::kDefaultHistoryLimit);
  auto items = persistence::search_history(guard->connection(), *limit, filter);
  if (items) attach_image_abs_paths(paths, *items);
  return items;
}

Result<std::vector<ClipboardItem>> list_pinned(DbState& db, const AppPaths* paths, std::optional<std::int64_t> limit) {
  auto guard = db.lock();
  if (!guard) return fail(std::move(guard.error()));
  // The default goes through the same clamp as a limit sent by the page.
  auto items = persistence::query_pinned_items(guard->connection(),
                                               persistence::clamp_list_limit(limit.value_or(kDefaultPinnedLimit)));
  if (items) attach_image_abs_paths(paths, *items);
  return items;
}

Result<ClipboardItem> get_whole_item(DbState& db, const AppPaths* paths, std::string_view id) {
  auto guard = db.lock();
  if (!guard) return fail(std::move(guard.error()));
  auto item = existing_item(guard->connection(), id);
  // The error already has the function's own result type and is passed on unchanged.
  if (!item) return item;
  // Wrapped in a list of one so that a single item gets its path by the same rules as a listed
  // one.
  std::vector<ClipboardItem> one{std::move(*item)};
  attach_image_abs_paths(paths, one);
  return std::move(one.front());
}

void attach_image_abs_paths(const AppPaths* paths, std::vector<ClipboardItem>& items) {
  if (paths == nullptr) return;
  for (auto& item : items) {
    // The check must come before the join: joining an absolute path with `/` would drop data_dir
    // altogether. An item without a path, or with one that fails the check, stays in the list
    // unchanged.
    if (!item.image_path || !persistence::validate_image_path(*item.image_path)) continue;
    // With data_dir "/data" and image_path "images/a.png" the result is "/data/images/a.png". File
    // names may hold arbitrary bytes while JSON text must be valid UTF-8, hence the conversion.
    item.image_abs_path = to_valid_utf8((paths->data_dir / *item.image_path).string());
  }
}

CommandTable history_commands() { return kHistoryCommands; }

}  // namespace quorvane::commands
