#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

#include "core/result.h"
#include "shelf/shelf_geometry.h"
#include "shelf/shelf_host.h"
#include "shell/app_handle.h"
#include "shell/window.h"

// Opening and closing the shelf, the window labelled `main`. Opening remembers the window in front, frames the
// shelf under the notch of the screen under the pointer, shows and focuses it and announces "shelf-open";
// closing announces "shelf-close" and hides the window 190 ms later unless it was opened again meanwhile.
// Window failures are ignored throughout.

namespace quorvane::shelf {

inline constexpr int kShelfWindowWidth = 1100;
inline constexpr int kShelfWindowHeight = 680;
inline constexpr std::chrono::milliseconds kCloseToHideDelay{190};
// From the close to the panel's last repaint from nothing: the fold (180 ms) has then reached the notch, and the
// picture the next opening starts from is painted before the window hides.
inline constexpr std::chrono::milliseconds kCloseRepaintDelay{160};

// The window `main`, or none.
std::optional<shell::Window> get_main_window(const shell::AppHandle& app);

// Computes the geometry of the screen under the pointer, makes the window shadowless and transparent, frames it
// there at 1100 x 680 (at once on the main thread, else queued ahead of later window operations), sets the
// keep-open zone and announces "shelf-geometry". Gives the geometry it used; cannot fail.
ShelfGeometry prepare_shelf_window(const shell::AppHandle& app, const shell::Window& window);
ShelfGeometry prepare_shelf_window(const std::shared_ptr<ShelfHost>& host);

// Loads the settings snapshot, then prepares the window; the snapshot's error prepares nothing.
Result<void> apply_shelf_appearance(const shell::AppHandle& app, const shell::Window& window);
Result<void> apply_shelf_appearance(const std::shared_ptr<ShelfHost>& host);

// Opens the shelf: a new generation, held open (not hover-opened) whatever opened it before, the front window
// remembered when the shelf was hidden, the `open_delay` slept on the calling thread when `allow_open_delay` and the
// shelf was hidden, the window prepared, shown and focused, then "shelf-open" with `source` and the geometry. Fails
// only with the snapshot's error.
Result<void> open_shelf(const shell::AppHandle& app, const shell::Window& window, bool allow_open_delay,
                        std::string_view source);
Result<void> open_shelf(const std::shared_ptr<ShelfHost>& host, bool allow_open_delay, std::string_view source);

// Closes a visible shelf: "shelf-close", then the hide 190 ms later if no opening came in between. Does nothing
// when the window is missing or hidden.
void close_shelf(const shell::AppHandle& app);
void close_shelf(const std::shared_ptr<ShelfHost>& host);

// The toggle of the shortcut and `toggle_palette`: closes a visible shelf that is not closing, else opens it
// with the open delay and the source "shortcut" (so a press during a close reopens).
Result<void> toggle_shelf(const shell::AppHandle& app, const shell::Window& window);
Result<void> toggle_shelf(const std::shared_ptr<ShelfHost>& host);

// The geometry for the screen under the pointer, computed afresh without touching the window; the default
// geometry off the main thread or without screens.
ShelfGeometry notch_geometry(const shell::AppHandle& app);
ShelfGeometry notch_geometry(ShelfHost& host);

}  // namespace quorvane::shelf
