/*
 * Describes the settings window as plain data and opens nothing itself; each call returns a fresh
 * config with the same fixed values, so a caller may alter its copy.
 */
#include "commands/settings_window.h"

namespace quorvane::commands {

shell::WindowConfig settings_window_config() {
  shell::WindowConfig config;
  config.label = "settings";
  config.url = "index.html";
  config.title = "Quorvane";
  config.width = 760;
  config.height = 680;
  config.min_width = 680;
  config.min_height = 560;
  config.resizable = true;
  config.maximizable = false;
  config.transparent = false;
  config.decorations = true;
  config.always_on_top = true;
  config.visible = true;
  config.focus = true;
  config.center = true;
  config.create = false;
  return config;
}

}  // namespace quorvane::commands
