#include "persistence/settings.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/ascii.h"

namespace quorvane::persistence {

namespace {

constexpr std::string_view kGetSetting = "SELECT value FROM settings WHERE key = ?1";
constexpr std::string_view kSetSetting =
    "INSERT INTO settings (key, value) VALUES (?1, ?2)\nON CONFLICT(key) DO UPDATE SET value = excluded.value";

}  // namespace

Result<std::optional<std::string>> get_setting(Connection& db, std::string_view key) {
  auto statement = db.prepare(kGetSetting);
  if (!statement) return fail(std::move(statement.error()));
  if (auto bound = statement->bind(1, key); !bound) return fail(std::move(bound.error()));
  auto row = statement->step();
  if (!row) return fail(std::move(row.error()));
  if (!*row) return std::optional<std::string>();
  auto value = statement->column_text(0);
  if (!value) return fail(std::move(value.error()));
  return std::optional<std::string>(std::move(*value));
}

bool parse_bool_setting(std::string_view text) { return text == "true"; }

Result<bool> get_bool_setting(Connection& db, std::string_view key, bool fallback) {
  auto stored = get_setting(db, key);
  if (!stored) return fail(std::move(stored.error()));
  return *stored ? parse_bool_setting(**stored) : fallback;
}

std::optional<std::int64_t> parse_int_setting(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  if (digits.empty() || !std::ranges::all_of(digits, is_ascii_digit)) return std::nullopt;
  // from_chars takes a "-" but not a "+"; with the "+" dropped only digits (and perhaps a "-") remain.
  const std::string_view number = text.front() == '+' ? digits : text;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

Result<std::string> read_text_setting(Connection& db, std::string_view key, std::string_view fallback) {
  auto stored = get_setting(db, key);
  if (!stored) return fail(std::move(stored.error()));
  return stored->value_or(std::string(fallback));
}

Result<std::int64_t> read_int_setting(Connection& db, std::string_view key, std::int64_t fallback) {
  auto stored = get_setting(db, key);
  if (!stored) return fail(std::move(stored.error()));
  if (!*stored) return fallback;
  return parse_int_setting(**stored).value_or(fallback);
}

Result<std::int64_t> read_history_limit(Connection& db) {
  return read_int_setting(db, "history_limit", kDefaultHistoryLimit);
}

Result<std::int64_t> read_retention_days(Connection& db) {
  auto days = read_int_setting(db, "retention_days", kDefaultRetentionDays);
  if (!days) return days;
  return std::clamp<std::int64_t>(*days, 0, kMaxRetentionDays);
}

Result<std::string> read_secret_policy(Connection& db) {
  return read_text_setting(db, "secret_policy", kDefaultSecretPolicy);
}

Result<void> set_setting(Connection& db, std::string_view key, std::string_view value) {
  auto statement = db.prepare(kSetSetting);
  if (!statement) return fail(std::move(statement.error()));
  if (auto bound = statement->bind_all(key, value); !bound) return bound;
  return statement->run();
}

}  // namespace quorvane::persistence
