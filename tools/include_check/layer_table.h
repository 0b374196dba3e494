#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvane::include_check {

// Where a file sits in the layer table. The layers are ordered: each may include its own layer and those below
// it. Shell, Platform and Native are services below the layers from Clipboard up, which may all include them;
// Persistence and Core know nothing of them. A service includes only itself and Core.
enum class Area {
  Core,
  Persistence,
  Clipboard,         // src/clipboard with image/ and url/, without monitor/
  ClipboardMonitor,  // src/clipboard/monitor
  Shelf,
  Commands,
  App,
  Tools,             // build-time programs
  ContextGenerator,  // tools/gen_app_context.cpp: a build-time program that writes the shell's asset table
  Shell,
  ShellDetail,      // src/shell/detail: what serves the shell itself; only the shell, its tests and the context
                    // generator include it
  Platform,         // the interfaces of src/platform
  PlatformX11,      // the real implementation: only src/app (and tests) include it
  PlatformXdg,      // the freedesktop.org parts of the real implementation (autostart): likewise
  PlatformWayland,  // the implementation for Wayland compositors with data control: likewise
  PlatformShared,   // what both desktop implementations share (clipboard formats, the service threads' task
                    // queue): only they (and tests) include it
  PlatformFake,     // the in-memory implementation: only tests include it
  Native,
  Tests,       // tests/ and bench/: may include anything but shell/detail
  ShellTests,  // tests/shell: may include anything
  Unknown,     // not in the table
};

// The area of a path relative to the repository root ("src/persistence/store.h").
Area area_of(std::string_view repo_path);

std::string_view area_name(Area area);

// tests/ and bench/, the shell's tests among them.
bool is_test(Area area);

// Why a file of `includer` may not include a file of `included`; nothing when it may.
std::optional<std::string> include_violation(Area includer, Area included);

// The system libraries whose headers only some areas may include.
enum class Family {
  Display,         // GTK, GDK, WebKit, X11: the shell and the X11 platform only
  ImageLibraries,  // GdkPixbuf, poppler, cairo, Tesseract, Leptonica: native/, the shell, the X11 platform
  Wayland,         // libwayland, xkbcommon, gtk-layer-shell: the Wayland platform and the shell
  GLib,            // GLib, GObject, GIO (D-Bus among them): native/, the shell and both desktop platforms
};

// The restricted family of a system header named as in `#include <name>`; nothing for any other header.
std::optional<Family> family_of_system_header(std::string_view name);

// "GTK, WebKit or X11 headers are seen only by the shell and platform/x11", and the like.
std::string_view family_rule(Family family);

// Whether files of `area` may see headers of `family`, directly or through a header of ours.
bool may_use(Area area, Family family);

}  // namespace quorvane::include_check
