/*
 * Chooses the desktop backend at start and registers its services as managed state under
 * backend-neutral interfaces, so that later code asks for a Pasteboard or Keyboard without knowing
 * which one runs. Wayland is taken only when the compositor offers data control; otherwise X11
 * serves, possibly through XWayland. prepare_display_environment comes before the toolkit,
 * registration before the clipboard monitor that fetches these services, and the last two
 * functions once the toolkit has its display and window.
 */
#include "app/platform_services.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

#include "clipboard/image/transcode.h"
#include "platform/wayland/toplevel_list.h"
#include "platform/wayland/wayland_globals.h"
#include "platform/wayland/wayland_hot_keys.h"
#include "platform/wayland/wayland_keyboard.h"
#include "platform/wayland/wayland_pasteboard.h"
#include "platform/wayland/wayland_screens.h"
#include "platform/wayland/wayland_workspace.h"
#include "platform/x11/theme_file_icons.h"
#include "platform/x11/x11_desktop_presses.h"
#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_hot_keys.h"
#include "platform/x11/x11_keyboard.h"
#include "platform/x11/x11_pasteboard.h"
#include "platform/x11/x11_screens.h"
#include "platform/x11/x11_workspace.h"
#include "platform/xdg/xdg_autostart.h"
#include "shell/builder.h"
#include "shelf/shortcut_state.h"

namespace quorvane::app {

namespace {

// Registers under `Interface`, not the backend's class, because state is looked up by type. A
// failure registers nothing and puts `what` in front of the error, as in "keyboard: ...".
template <class Interface, class Opened>
Result<void> manage_opened(shell::AppHandle& app, Result<Opened> opened, const char* what) {
  if (!opened) return fail(AppError::internal(std::string(what) + ": " + opened.error().display()));
  app.state().manage<Interface>(std::shared_ptr<Interface>(std::move(*opened)));
  return {};
}

// A variable set to the empty string counts as unset.
bool is_set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Reads the environment only and opens no connection, so it can be asked before the toolkit
// starts.
bool in_wayland_session() { return is_set("WAYLAND_DISPLAY"); }

// XDG_CURRENT_DESKTOP, else the desktop that a compositor's own variable names (sway and Hyprland set theirs for
// the programs they start, not always XDG_CURRENT_DESKTOP).
std::string desktop_name() {
  // The value is passed on whole: a list such as "ubuntu:GNOME" is not split.
  if (is_set("XDG_CURRENT_DESKTOP")) return std::getenv("XDG_CURRENT_DESKTOP");
  if (is_set("SWAYSOCK")) return "sway";
  if (is_set("HYPRLAND_INSTANCE_SIGNATURE")) return "Hyprland";
  return {};
}

// Tells the settings snapshot which desktop runs; before any thread reads the state.
void note_desktop(shell::AppHandle& app, const char* backend) {
  auto shortcut = app.try_state<shelf::ShortcutState>();
  if (!shortcut) return;
  shortcut->desktop_backend = backend;
  shortcut->desktop_name = desktop_name();
}

// The data-control interface of the Wayland compositor the program was started in; nothing outside Wayland or
// when the compositor offers no data control.
std::optional<std::string> wayland_data_control() {
  if (!in_wayland_session()) return std::nullopt;
  // Failing to list the globals ends like a missing interface: the caller goes on with X11.
  auto globals = platform::wayland::announced_globals();
  if (!globals) return std::nullopt;
  auto interface = platform::wayland::data_control_interface(*globals);
  if (!interface) return std::nullopt;
  return std::string(*interface);
}

// Every service is required here: the first that fails to open ends the registration, and those
// registered before it stay managed.
Result<void> register_x11_services(shell::AppHandle& app) {
  using namespace platform;
  if (auto r = manage_opened<Pasteboard>(app, x11::X11Pasteboard::open({}, clipboard::transcode_to_png), "pasteboard");
      !r)
    return r;
  if (auto r = manage_opened<Workspace>(app, x11::X11Workspace::open(), "workspace"); !r) return r;
  // Does not go through manage_opened, since one object is registered under two types: the scale
  // that match_screen_points_to_windows sets through X11Screens must reach those who read Screens.
  auto screens = x11::X11Screens::open();
  if (!screens) return fail(AppError::internal("screens: " + screens.error().display()));
  const std::shared_ptr<x11::X11Screens> shared_screens(std::move(*screens));
  app.state().manage<Screens>(shared_screens);
  app.state().manage<x11::X11Screens>(shared_screens);
  if (auto r = manage_opened<HotKeys>(app, x11::X11HotKeys::open(), "global shortcuts"); !r) return r;
  if (auto r = manage_opened<Keyboard>(app, x11::X11Keyboard::open(), "keyboard"); !r) return r;
  if (auto r = manage_opened<DesktopPresses>(app, x11::X11DesktopPresses::open(), "desktop presses"); !r) return r;
  return {};
}

// Registers the Wayland services; what the compositor lets the program not do there goes into `missing`.
Result<void> register_wayland_services(shell::AppHandle& app, const std::string& data_control,
                                       std::vector<std::string>& missing) {
  using namespace platform;
  // Once Wayland is chosen, a pasteboard that fails to open fails the registration; X11 is not
  // tried afterwards.
  if (auto r = manage_opened<Pasteboard>(
          app, wayland::WaylandPasteboard::open({}, data_control, clipboard::transcode_to_png), "pasteboard");
      !r)
    return r;
  // Stays null when the list cannot be opened. The workspace and the keyboard share this pointer,
  // and the gap is only noted in `missing`.
  std::shared_ptr<wayland::ToplevelList> toplevels;
  if (auto list = wayland::ToplevelList::open()) toplevels = std::move(*list);
  app.state().manage<Workspace>(std::make_shared<wayland::WaylandWorkspace>(toplevels, shell::kProgramName));
  if (auto r = manage_opened<Screens>(app, wayland::WaylandScreens::open(), "screens"); !r) return r;
  // The desktop portal, if any, is asked for the shortcut later, once capture runs.
  app.state().manage<HotKeys>(std::make_shared<wayland::WaylandHotKeys>());
  // Added unconditionally, because the portal's answer is not known yet; `missing` is therefore
  // never empty on success.
  missing.emplace_back("the global shortcut unless the desktop portal holds it (else bind Alt+Shift+V to run quorvane)");
  std::shared_ptr<wayland::WaylandKeyboard> keyboard = wayland::WaylandKeyboard::open({}, toplevels);
  // The keyboard is registered even when it cannot paste. It is asked before the move below, which
  // empties the pointer.
  if (!keyboard->is_process_trusted()) missing.emplace_back("pasting (no virtual keyboard)");
  if (!toplevels) missing.emplace_back("which application is in front (no list of toplevel windows)");
  app.state().manage<Keyboard>(std::move(keyboard));
  return {};
}

}  // namespace

// Changes the environment, which is not safe while other threads read it, so it has to run before
// any are started.
void prepare_display_environment() {
  if (!in_wayland_session()) return;
  std::error_code error;
  // With the error code, a missing /dev/dri gives an empty loop and counts as no render node.
  // "renderD128" returns early, while "card0" alone does not.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return;
  }
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
}

// Has to succeed before the capture gate is seeded and the monitor starts, as both look up the
// Pasteboard registered here.
Result<void> register_platform_services(shell::AppHandle& app) {
  using namespace platform;
  if (auto data_control = wayland_data_control()) {
    std::vector<std::string> missing;
    if (auto r = register_wayland_services(app, *data_control, missing); !r) return r;
    note_desktop(app, "wayland");
    std::string line = "quorvane: desktop backend: Wayland, clipboard through " + *data_control;
    // The first entry brings the heading and later ones a comma: "; not available here: A, B".
    for (std::size_t i = 0; i < missing.size(); ++i) line += (i == 0 ? "; not available here: " : ", ") + missing[i];
    std::cerr << line << std::endl;
  } else {
    if (auto r = register_x11_services(app); !r) return r;
    note_desktop(app, "x11");
    // In this branch a Wayland session means that data control was not found, so the line also
    // tells what X11 cannot reach there.
    std::cerr << "quorvane: desktop backend: X11"
              << (in_wayland_session() ? " through XWayland, the Wayland compositor offers no data control; not "
                                         "available here: copies made in Wayland windows, pasting into them"
                                       : "")
              << std::endl;
  }
  // File icons and launch at login are the same for both backends.
  app.state().manage<FileIcons>(std::make_shared<x11::ThemeFileIcons>());
  app.state().manage<LoginItems>(std::make_shared<xdg::XdgAutostart>(
      xdg::XdgAutostart::for_current_user(app.context().config.identifier, app.context().config.product_name)));
  return {};
}

// Needs the built window, so it belongs to set-up after the display is open. On the Wayland
// backend no X11Screens is managed and nothing happens; an unreadable scale leaves the former
// value. A scale of 2 makes one point two X pixels.
void match_screen_points_to_windows(shell::AppHandle& app) {
  auto screens = app.try_state<platform::x11::X11Screens>();
  auto main = app.get_window("main");
  if (!screens || !main) return;
  if (auto scale = main->scale_factor()) screens->set_pixels_per_point(*scale);
}

void reclaim_platform_error_handling() { platform::x11::install_error_handler(); }

}  // namespace quorvane::app
