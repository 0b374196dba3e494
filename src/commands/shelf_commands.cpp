#include "commands/shelf_commands.h"

#include "shelf/shelf_window.h"

namespace quorvane::commands {

namespace {

void run_get_shelf_geometry(CommandCall& call) {
  // `compact` is read so that a mistyped value is refused; it does not change the geometry.
  if (!call.arg(call.args().optional_boolean("compact"))) return;
  call.resolve(shelf::geometry_json(shelf::notch_geometry(call.app())));
}

void run_toggle_palette(CommandCall& call) {
  auto main = shelf::get_main_window(call.app());
  if (!main) {
    call.fail(AppError::internal("main window missing"));
    return;
  }
  auto toggled = shelf::toggle_shelf(call.app(), *main);
  if (!toggled) {
    call.fail(toggled.error());
    return;
  }
  call.resolve(nlohmann::json(nullptr));
}

void run_hide_shelf(CommandCall& call) {
  shelf::close_shelf(call.app());
  call.resolve(nlohmann::json(nullptr));
}

// Posting keystrokes with XTest needs no permission on X11, so there is no permission list to open.
void run_request_accessibility(CommandCall& call) { call.resolve(nlohmann::json(nullptr)); }

constexpr CommandEntry kShelfCommands[] = {
    {"get_shelf_geometry", run_get_shelf_geometry},
    {"toggle_palette", run_toggle_palette},
    {"hide_shelf", run_hide_shelf},
    {"request_accessibility", run_request_accessibility},
};

}  // namespace

CommandTable shelf_commands() { return kShelfCommands; }

}  // namespace quorvane::commands
