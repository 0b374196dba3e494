#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "core/result.h"
#include "persistence/sqlite.h"

namespace quorvane::persistence {

// The settings snapshot: every stored setting with its default applied and its range clamped, the item counts
// and two live states. Built fresh for every request; the fields are in the order of its JSON form.
struct AppSettings {
  bool capture_enabled = false;
  std::string global_shortcut;
  std::int64_t history_limit = 0;
  std::int64_t retention_days = 0;
  std::string paste_behavior;
  std::string appearance;
  bool onboarding_complete = false;
  std::int64_t item_count = 0;
  std::int64_t approx_bytes = 0;
  bool shortcut_registered = false;
  std::string theme;
  std::int64_t darkness = 0;
  bool compact_mode = false;
  std::int64_t open_delay = 0;
  std::string secret_policy;
  bool save_from_iphone = false;
  bool launch_at_login = false;
  bool notch_hover_open = false;
  std::int64_t notch_hover_seconds = 0;
  bool auto_update = false;
  std::string multi_paste_separator;
  std::int64_t pinned_count = 0;
  std::int64_t image_count = 0;
  std::int64_t secret_count = 0;
  bool accessibility_trusted = false;

  bool operator==(const AppSettings&) const = default;
};

// Reads every setting and count, in field order, and adds the two live states the caller knows. The first store
// error ends the build and is given back. Caller holds the DbState lock.
Result<AppSettings> build_settings_snapshot(Connection& db, bool shortcut_registered, bool accessibility_trusted);

// The JSON object with exactly the 25 fields as keys, in field order. Invalid UTF-8 in a text becomes U+FFFD, so
// the object always dumps.
nlohmann::ordered_json serialize_app_settings(const AppSettings& settings);

}  // namespace quorvane::persistence
