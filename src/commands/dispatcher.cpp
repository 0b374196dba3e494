/*
 * Routes a page's request to the command of that name and answers the application-level commands
 * itself: settings snapshot, capture switch, settings window, shelf and update check. A request is
 * looked up in the table of all groups, wrapped in a CommandCall and run; the body answers through
 * that call, and an exception leaving it becomes an error answer. A name that is not found leaves
 * the responder untouched, so the caller can still answer.
 */
#include "commands/dispatcher.h"

#include <exception>
#include <string_view>
#include <vector>

#include "commands/collection_commands.h"
#include "commands/command_call.h"
#include "commands/command_entry.h"
#include "commands/copy_commands.h"
#include "commands/history_commands.h"
#include "commands/item_commands.h"
#include "commands/media_commands.h"
#include "commands/paste_commands.h"
#include "commands/secret_mask.h"
#include "commands/settings_commands.h"
#include "commands/settings_patch.h"
#include "commands/settings_window.h"
#include "commands/shelf_commands.h"
#include "commands/snippet_commands.h"
#include "commands/update_check.h"
#include "persistence/db_state.h"
#include "platform/keyboard.h"
#include "shelf/hover_state.h"
#include "shelf/shelf_window.h"
#include "shelf/shortcut_state.h"

namespace quorvane::commands {
namespace {

using persistence::AppSettings;
using persistence::DbState;

using SettingsCommand = Result<AppSettings> (*)(DbState&, const shelf::ShortcutState&, platform::Keyboard&);

// Runs a command that answers the settings snapshot, with the three states it reads; `on_success` runs before the
// answer when the command succeeded.
void respond_app_settings(CommandCall& call, SettingsCommand command, void (*on_success)(CommandCall&) = nullptr) {
  auto states = call.states<DbState, shelf::ShortcutState, platform::Keyboard>("db", "shortcut", "keyboard");
  if (!states) return;
  auto [db, shortcut, keyboard] = *std::move(states);
  auto settings = command(*db, *shortcut, *keyboard);
  // A failed command skips the follow-up and goes straight to its error answer.
  if (settings && on_success != nullptr) on_success(call);
  call.answer(std::move(settings), persistence::serialize_app_settings);
}

// Naming the JSON type matters: a bare bool converts equally well to both types that
// CommandCall::resolve accepts, and the call would be ambiguous.
nlohmann::json boolean_result(bool value) { return value; }

void run_get_app_settings(CommandCall& call) { respond_app_settings(call, get_app_settings); }

// The panel grows from onboarding's height to the shelf's: the window's clip and input region follow before the
// page hears of it.
void reframe_shelf(CommandCall& call) {
  // Onboarding is already completed at this point, so a missing window or a failed preparation
  // does not turn the answer into an error.
  if (auto shelf_window = shelf::get_main_window(call.app())) {
    (void)shelf::prepare_shelf_window(call.app(), *shelf_window);
  }
}

void run_complete_onboarding(CommandCall& call) { respond_app_settings(call, complete_onboarding, reframe_shelf); }

void run_get_capture_enabled(CommandCall& call) {
  auto db = call.state<DbState>("db");
  if (!db) return;
  call.answer(get_capture_enabled(*db), boolean_result);
}

void run_set_capture_enabled(CommandCall& call) {
  auto enabled = call.arg(call.args().boolean("enabled"));
  if (!enabled) return;
  auto db = call.state<DbState>("db");
  if (!db) return;
  call.answer(set_capture_enabled(*db, *enabled), boolean_result);
}

// Keeps to one settings window: an open one is brought forward, and only when there is none is a
// new one built. A failed build is the one failure the page hears of.
void run_open_settings_window(CommandCall& call) {
  const auto& app = call.app();
  if (auto existing = app.get_window("settings")) {
    // Each request is made even when the one before it failed.
    (void)existing->set_always_on_top(true);
    (void)existing->unminimize();
    (void)existing->show();
    (void)existing->set_focus();
    call.resolve(nlohmann::json(nullptr));
    return;
  }
  auto built = app.build_window(settings_window_config());
  if (!built) {
    call.fail(shell_error(built.error()));
    return;
  }
  (void)built->set_focus();
  call.resolve(nlohmann::json(nullptr));
}

void run_close_settings_window(CommandCall& call) {
  // With no settings window open there is nothing to close, and the answer is null all the same.
  if (auto existing = call.app().get_window("settings")) (void)existing->close();
  call.resolve(nlohmann::json(nullptr));
}

void run_engage_shelf(CommandCall& call) {
  // Clears the mark that the shelf was opened by hovering. The flag is shared by the whole process
  // and atomic, so no lock is needed.
  shelf::HOVER_OPENED.store(false);
  call.resolve(nlohmann::json(nullptr));
}

void run_check_for_updates(CommandCall& call) { call.resolve(check_for_updates()); }

// The commands answered here.
constexpr CommandEntry kAppCommands[] = {
    {"get_app_settings", run_get_app_settings},
    {"complete_onboarding", run_complete_onboarding},
    {"get_capture_enabled", run_get_capture_enabled},
    {"set_capture_enabled", run_set_capture_enabled},
    {"open_settings_window", run_open_settings_window},
    {"close_settings_window", run_close_settings_window},
    {"engage_shelf", run_engage_shelf},
    {"check_for_updates", run_check_for_updates},
};

// Every group of commands; a name appears in one group only.
const CommandTable kTables[] = {
    kAppCommands,          history_commands(),     item_commands(),           snippet_commands(),
    collection_commands(), secret_mask_commands(), settings_patch_commands(), copy_commands(),
    media_commands(),      paste_commands(),       shelf_commands(),
};

// A linear search over the groups in table order; the first match wins. The pointer leads into a
// constant table and stays valid after the call.
const CommandEntry* find_command(std::string_view name) {
  for (const CommandTable table : kTables) {
    for (const auto& entry : table) {
      if (entry.name == name) return &entry;
    }
  }
  return nullptr;
}

}  // namespace

bool dispatch_command(shell::InvokeRequest& request, shell::Responder& responder, shell::ManagedState& state) {
  const CommandEntry* entry = find_command(request.command);
  // Decided before the call object exists, so nothing has been answered when false is returned.
  if (entry == nullptr) return false;
  // Lives only until this function returns and refers to the caller's request. A command that
  // answers later must take its own copy of the responder from it.
  CommandCall call(request, responder, state);
  // Keeps exceptions from reaching the shell and gives the page an answer instead of leaving it
  // waiting.
  try {
    entry->run(call);
  } catch (const std::exception& error) {
    call.fail(AppError::internal(error.what()));
  } catch (...) {
    call.fail(AppError::internal("unexpected failure"));
  }
  // True means that the name was known, not that the command succeeded; a failure has been sent as
  // the answer.
  return true;
}

// The views refer to the names in the tables and are not copies.
std::vector<std::string_view> command_names() {
  std::vector<std::string_view> names;
  for (const CommandTable table : kTables) {
    for (const auto& entry : table) names.push_back(entry.name);
  }
  return names;
}

bool invoke_handler(shell::InvokeRequest& request, shell::Responder& responder) {
  return dispatch_command(request, responder, request.app.state());
}

}  // namespace quorvane::commands
