/*
 * Gathers the stored settings, item counts and live program states into one AppSettings value and
 * turns such a value into JSON. The build runs a series of separate reads on the caller's
 * connection, each with its own default, and gives up at the first error instead of returning a
 * half-filled snapshot. The live states are copied in last, since they do not come from the
 * database. Serialising touches no database and works on the finished value alone.
 */
#include "persistence/app_settings.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "core/utf8.h"
#include "persistence/item_kind.h"
#include "persistence/settings.h"
#include "persistence/take_result.h"

namespace quorvane::persistence {

namespace {

// Parsed and clamped to lo..hi; `fallback` (which lies in lo..hi) when missing or unparsable.
Result<std::int64_t> read_clamped_int(Connection& db, std::string_view key, std::int64_t fallback, std::int64_t lo,
                                      std::int64_t hi) {
  // A failed read is passed on as an error and is not replaced by the fallback. Out-of-range
  // numbers move to the nearest bound: with the range 0 to 100, a stored 150 reads as 100 and -5
  // as 0.
  auto value = read_int_setting(db, key, fallback);
  if (!value) return value;
  return std::clamp(*value, lo, hi);
}

// Runs a query whose first column is a single integer. The optional text is bound to ?1, so the
// SQL must contain that placeholder exactly when a parameter is passed. An aggregate without GROUP
// BY gives one row even for an empty table, which is why a missing row is reported as an error and
// not as zero.
Result<std::int64_t> count(Connection& db, std::string_view sql, std::optional<std::string_view> parameter = {}) {
  auto statement = db.prepare(sql);
  if (!statement) return fail(std::move(statement.error()));
  if (parameter) {
    if (auto bound = statement->bind(1, *parameter); !bound) return fail(std::move(bound.error()));
  }
  auto row = statement->step();
  if (!row) return fail(std::move(row.error()));
  if (!*row) return fail(AppError::database(0, "aggregate gave no row"));
  return statement->column_int64(0);
}

}  // namespace

Result<AppSettings> build_settings_snapshot(Connection& db, const LiveStates& live) {
  AppSettings s;
  std::optional<AppError> error;
  // The && chain evaluates its reads from left to right and skips the rest after the first one
  // that fails, so `error` holds that first failure. The defaults that count are the ones passed
  // here, not the initialisers in AppSettings: capture_enabled starts as false in the struct but
  // reads as true when nothing is stored. SUM over no rows is NULL, so COALESCE makes approx_bytes
  // 0 for an empty history.
  const bool read =
      take(get_bool_setting(db, "capture_enabled", true), s.capture_enabled, error) &&
      take(read_text_setting(db, "global_shortcut", "Alt+Shift+V"), s.global_shortcut, error) &&
      take(read_history_limit(db), s.history_limit, error) && take(read_retention_days(db), s.retention_days, error) &&
      take(read_text_setting(db, "paste_behavior", "copy_and_attempt_paste"), s.paste_behavior, error) &&
      take(read_text_setting(db, "appearance", "dark"), s.appearance, error) &&
      take(get_bool_setting(db, "onboarding_complete", false), s.onboarding_complete, error) &&
      take(count(db, "SELECT COUNT(*) FROM clipboard_items"), s.item_count, error) &&
      take(count(db, "SELECT COALESCE(SUM(byte_size), 0) FROM clipboard_items"), s.approx_bytes, error) &&
      take(read_text_setting(db, "theme", "black"), s.theme, error) &&
      take(read_clamped_int(db, "darkness", 82, 0, 100), s.darkness, error) &&
      take(get_bool_setting(db, "compact_mode", false), s.compact_mode, error) &&
      take(read_clamped_int(db, "open_delay", 0, 0, 2000), s.open_delay, error) &&
      take(read_secret_policy(db), s.secret_policy, error) &&
      take(get_bool_setting(db, "save_from_iphone", true), s.save_from_iphone, error) &&
      take(get_bool_setting(db, "launch_at_login", false), s.launch_at_login, error) &&
      take(get_bool_setting(db, "notch_hover_open", true), s.notch_hover_open, error) &&
      take(read_clamped_int(db, "notch_hover_seconds", 0, 0, 3), s.notch_hover_seconds, error) &&
      take(get_bool_setting(db, "auto_update", false), s.auto_update, error) &&
      take(read_text_setting(db, "multi_paste_separator", "newline"), s.multi_paste_separator, error) &&
      take(count(db, "SELECT COUNT(*) FROM clipboard_items WHERE is_pinned = 1"), s.pinned_count, error) &&
      take(count(db, "SELECT COUNT(*) FROM clipboard_items WHERE kind = ?1", item_kind_name(ItemKind::Image)),
           s.image_count, error) &&
      take(count(db, "SELECT COUNT(*) FROM clipboard_items WHERE is_sensitive = 1"), s.secret_count, error);
  // A false `read` means one take stored its error, which is what makes this dereference valid.
  if (!read) return fail(std::move(*error));
  // Limits the snapshot only and leaves the stored value alone: 10 is shown as 50 and 9000 as
  // 5000.
  s.history_limit = std::clamp<std::int64_t>(s.history_limit, 50, 5000);
  // From here on nothing can fail, and store_unavailable keeps its empty default.
  s.shortcut_registered = live.shortcut_registered;
  s.accessibility_trusted = live.accessibility_trusted;
  s.desktop_backend = live.desktop_backend;
  s.desktop_name = live.desktop_name;
  return s;
}

// Builds the object key by key; ordered_json keeps insertion order, so moving an assignment
// changes the order of the output. Texts pass through to_valid_utf8, while numbers and flags need
// no such step.
nlohmann::ordered_json serialize_app_settings(const AppSettings& s) {
  // Stored texts may hold any bytes; a JSON text must be UTF-8, and dump() throws on anything else.
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["capture_enabled"] = s.capture_enabled;
  json["global_shortcut"] = to_valid_utf8(s.global_shortcut);
  json["history_limit"] = s.history_limit;
  json["retention_days"] = s.retention_days;
  json["paste_behavior"] = to_valid_utf8(s.paste_behavior);
  json["appearance"] = to_valid_utf8(s.appearance);
  json["onboarding_complete"] = s.onboarding_complete;
  json["item_count"] = s.item_count;
  json["approx_bytes"] = s.approx_bytes;
  json["shortcut_registered"] = s.shortcut_registered;
  json["theme"] = to_valid_utf8(s.theme);
  json["darkness"] = s.darkness;
  json["compact_mode"] = s.compact_mode;
  json["open_delay"] = s.open_delay;
  json["secret_policy"] = to_valid_utf8(s.secret_policy);
  json["save_from_iphone"] = s.save_from_iphone;
  json["launch_at_login"] = s.launch_at_login;
  json["notch_hover_open"] = s.notch_hover_open;
  json["notch_hover_seconds"] = s.notch_hover_seconds;
  json["auto_update"] = s.auto_update;
  json["multi_paste_separator"] = to_valid_utf8(s.multi_paste_separator);
  json["pinned_count"] = s.pinned_count;
  json["image_count"] = s.image_count;
  json["secret_count"] = s.secret_count;
  json["accessibility_trusted"] = s.accessibility_trusted;
  json["desktop_backend"] = to_valid_utf8(s.desktop_backend);
  json["desktop_name"] = to_valid_utf8(s.desktop_name);
  // The key is present in both cases, so a reader can test for null instead of for a missing key.
  if (s.store_unavailable.empty()) {
    json["store_unavailable"] = nullptr;
  } else {
    json["store_unavailable"] = to_valid_utf8(s.store_unavailable);
  }
  return json;
}

}  // namespace quorvane::persistence
