#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "core/result.h"
#include "persistence/sqlite.h"

namespace quorvane::persistence {

// The settings snapshot: every stored setting with its default applied and its range clamped, the item counts
// and the live states of the running program. Built fresh for every request; the fields are in the order of its JSON form.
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
  // "x11" or "wayland": which desktop backend runs. On Wayland an unregistered shortcut is the compositor's to bind.
  std::string desktop_backend;
  // The desktop around the program as XDG_CURRENT_DESKTOP names it, a list split by ':' ("sway", "KDE",
  // "ubuntu:GNOME"); empty when it cannot be told.
  std::string desktop_name;
  // Why nothing is saved any more (the store was deleted, replaced or damaged while running); empty while the
  // store works. Serialised as null then.
  std::string store_unavailable;

  bool operator==(const AppSettings&) const = default;
};

// What the running program knows beside the store: the shortcut, the keyboard and the desktop.
struct LiveStates {
  bool shortcut_registered = false;
  bool accessibility_trusted = false;
  std::string desktop_backend = "x11";
  std::string desktop_name;
};

// Reads every setting and count, in field order, and adds the live states the caller knows. The first store
// error ends the build and is given back. Caller holds the DbState lock.
Result<AppSettings> build_settings_snapshot(Connection& db, const LiveStates& live);

// The JSON object with exactly the 27 fields as keys, in field order. Invalid UTF-8 in a text becomes U+FFFD, so
// the object always dumps.
nlohmann::ordered_json serialize_app_settings(const AppSettings& settings);

}  // namespace quorvane::persistence
