#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "persistence/sqlite.h"

// Raw and typed readers of the `settings` table and the single-key upsert. Every function that takes a
// connection expects the caller to hold the DbState lock. Missing or unparsable values are never errors: the
// readers give their defaults; only store failures (AppError::database) are passed on.

namespace quorvane::persistence {

inline constexpr std::int64_t kDefaultHistoryLimit = 500;
inline constexpr std::int64_t kDefaultRetentionDays = 30;
inline constexpr std::int64_t kMaxRetentionDays = 3650;
inline constexpr std::string_view kDefaultSecretPolicy = "expire_5m";

// The stored text of `key`, or nothing when the key has no row.
Result<std::optional<std::string>> get_setting(Connection& db, std::string_view key);

// True only for exactly "true".
bool parse_bool_setting(std::string_view text);

// `fallback` when the key has no row, else parse_bool_setting of the stored text.
Result<bool> get_bool_setting(Connection& db, std::string_view key, bool fallback);

// An optional single "+" or "-" followed by one or more ASCII digits and nothing else, fitting a signed 64-bit
// integer; nothing otherwise.
std::optional<std::int64_t> parse_int_setting(std::string_view text);

// The stored text of `key`, or `fallback` when the key has no row.
Result<std::string> read_text_setting(Connection& db, std::string_view key, std::string_view fallback);

// The stored integer of `key` (parse_int_setting), or `fallback` when the key has no row or does not parse.
Result<std::int64_t> read_int_setting(Connection& db, std::string_view key, std::int64_t fallback);

// The stored history limit, unclamped; 500 when missing or unparsable.
Result<std::int64_t> read_history_limit(Connection& db);

// The stored retention in days clamped to 0..3650 (0 keeps items for ever); 30 when missing or unparsable.
Result<std::int64_t> read_retention_days(Connection& db);

// The stored secret policy text, unchecked; "expire_5m" when missing.
Result<std::string> read_secret_policy(Connection& db);

// Inserts `key` or replaces its value.
Result<void> set_setting(Connection& db, std::string_view key, std::string_view value);

}  // namespace quorvane::persistence
