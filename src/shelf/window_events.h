#pragma once

#include <chrono>
#include <memory>

#include "shelf/shelf_host.h"
#include "shell/app_handle.h"
#include "shell/events.h"

namespace quorvane::shelf {

inline constexpr std::chrono::milliseconds kFocusCheckDelay{90};

// The window manager's close of the shelf: the window stays and the shelf closes as usual.
void shelf_close_requested(const std::shared_ptr<ShelfHost>& host);
// The shelf lost the keyboard focus: once onboarding is complete, 90 ms later the shelf closes unless the shelf
// or the settings window has the focus by then, or the shelf was opened again in between. Nothing happens when
// the settings cannot be read.
void shelf_focus_lost(const std::shared_ptr<ShelfHost>& host);

// A press on the bare desktop, which takes no focus: once onboarding is complete, an open shelf closes as when the
// press had gone to another application.
void shelf_desktop_pressed(const std::shared_ptr<ShelfHost>& host);

// Lets presses on the bare desktop close the shelf (on the main thread), when the desktop reports them.
void close_shelf_on_desktop_presses(const shell::AppHandle& app);

// The window-event hook: close requests and focus losses of the window `main`; every other event and window is
// left alone.
void handle_window_event(shell::AppHandle& app, shell::WindowEvent& event);

}  // namespace quorvane::shelf
