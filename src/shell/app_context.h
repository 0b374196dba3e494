#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/detail/capability.h"
#include "shell/detail/embedded_assets.h"

namespace quorvane::shell {

// How one window is built: from the configuration at start-up, or at run time through
// AppHandle::build_window. Sizes are logical pixels. Unset fields keep the shell's defaults.
struct WindowConfig {
  std::string label;
  std::string url = "index.html";  // a path of the embedded assets, relative to the page origin
  std::string title;
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  bool resizable = true;
  bool focus = true;         // focused when first shown
  bool transparent = false;  // RGBA visual; window and web view draw no background of their own
  bool visible = true;       // shown when built
  bool decorations = true;   // title bar and frame
  bool always_on_top = false;
  bool shadow = true;
  bool center = false;
  bool skip_taskbar = false;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool fullscreen = false;
  bool focusable = true;
  bool maximized = false;
  bool visible_on_all_workspaces = false;
  bool content_protection = false;
  bool drag_drop = true;
  bool create = true;  // built by the shell at start-up (configured windows only)
};

struct PackageInfo {
  std::string name;
  std::string version;
  std::string package_name;
  std::string description;
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;  // also names the application data folder
  std::vector<WindowConfig> windows;
  std::optional<std::string> content_security_policy;  // none: no policy is set or sent
  bool asset_protocol_enabled = false;
  // Patterns of the `asset` scheme's scope; "$APPDATA" stands for the application data folder and a trailing
  // "/**" for everything below a folder.
  std::vector<std::string> asset_scope;
};

// An RGBA image, 8 bits a channel, rows top to bottom without padding; the bytes are static.
struct IconRgba {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::span<const std::uint8_t> rgba;
};

// Everything the shell needs before the first window exists. Immutable once built; read from any thread.
struct AppContext {
  AppConfig config;
  PackageInfo package_info;
  IconRgba default_window_icon;                // used for windows that set no icon of their own
  std::span<const std::uint8_t> app_icon_png;  // the application icon, PNG bytes (static)
  EmbeddedAssetTable assets;
  Capability capability;
  // The built page script that defines window.__QUORVANE_SHELL__ (static); empty: pages get no bridge.
  std::string_view bridge_script;
};

}  // namespace quorvane::shell
