#pragma once

#include <array>
#include <string_view>

namespace quorvane::events {

// The events that pass between the program and its page, by name. The page names the same events, with their
// payloads, in web/src/api/events.ts; a test keeps the two lists equal.

// A capture, a change or a deletion of history items; payload: the item's id, or null.
inline constexpr std::string_view kHistoryChanged = "clipboard-history-changed";
// The settings changed; payload: the new settings snapshot.
inline constexpr std::string_view kSettingsChanged = "settings-changed";
// The settings panel's darkness slider moved (sent by the page, relayed to every window); payload: {darkness}.
inline constexpr std::string_view kShelfDarknessPreview = "shelf-darkness-preview";
// The shelf opened; payload: {source, geometry}.
inline constexpr std::string_view kShelfOpen = "shelf-open";
// The shelf is closing; payload: null.
inline constexpr std::string_view kShelfClose = "shelf-close";
// The shelf window was placed; payload: the geometry. The page does not listen to it.
inline constexpr std::string_view kShelfGeometry = "shelf-geometry";
// The store's file was deleted, replaced or found damaged, and nothing more is saved; payload: {message}, the
// text the page shows in its banner.
inline constexpr std::string_view kStoreUnavailable = "store-unavailable";

inline constexpr std::array kAllEvents = {kHistoryChanged, kSettingsChanged, kShelfDarknessPreview, kShelfOpen,
                                          kShelfClose,     kShelfGeometry,   kStoreUnavailable};

}  // namespace quorvane::events
