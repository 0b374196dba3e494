/*
 * Takes away one managed state at a time and checks that the command's rejection names exactly
 * that state. A table maps field names to functions that register the fixture's objects;
 * error_without registers all but one of them in a fresh ManagedState, sends the command through
 * dispatch_command and returns the error text. The expected text comes from
 * state_not_managed_text, so the test fixes which field is named, not the wording.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "desktop_fixture.h"
#include "shell/managed_state.h"

namespace quorvane::commands::testing {
namespace {

using nlohmann::json;

class MissingState : public DesktopCommandTest {
 protected:
  // Every state the commands look up, by the field name their answers give when it is missing.
  std::map<std::string, std::function<void(shell::ManagedState&)>> registrations() {
    // The functions capture `this` and hand out the fixture's own objects, so they are valid only
    // while the fixture lives. `template` is needed because the type of `s` depends on the
    // lambda's auto parameter. "paths" is registered as a copy.
    return {
        {"db", [this](auto& s) { s.template manage<persistence::DbState>(db_); }},
        {"paths", [this](auto& s) { s.template manage<AppPaths>(std::make_shared<AppPaths>(paths_)); }},
        {"shortcut", [this](auto& s) { s.template manage<shelf::ShortcutState>(shortcut_); }},
        {"keyboard", [this](auto& s) { s.template manage<platform::Keyboard>(keyboard_); }},
        {"login_items", [this](auto& s) { s.template manage<platform::LoginItems>(login_items_); }},
        {"gate", [this](auto& s) { s.template manage<clipboard::monitor::CaptureGate>(gate_); }},
        {"queue", [this](auto& s) { s.template manage<PasteQueue>(queue_); }},
        {"pasteboard", [this](auto& s) { s.template manage<platform::Pasteboard>(pasteboard_); }},
        {"workspace", [this](auto& s) { s.template manage<platform::Workspace>(workspace_); }},
        {"icons", [this](auto& s) { s.template manage<platform::FileIcons>(icons_); }},
    };
  }

  // The rejection of `command` when every state but `missing` is registered.
  std::string error_without(const std::string& missing, const std::string& command, const json& args) {
    // A new state for each call, so nothing registered for an earlier case can hide a missing one.
    shell::ManagedState state;
    for (const auto& [field, manage] : registrations()) {
      if (field != missing) manage(state);
    }
    // Starts as true, so a command that has not answered by the time dispatch_command returns
    // fails the EXPECT_FALSE below. The callback writes to locals by reference and must therefore
    // run before this function returns.
    bool ok = true;
    std::string text;
    shell::Responder responder(command, [&](bool resolved, std::string json_text) {
      ok = resolved;
      text = std::move(json_text);
    });
    shell::InvokeRequest request{command, args, "main", app_};
    EXPECT_TRUE(dispatch_command(request, responder, state));
    EXPECT_FALSE(ok);
    // An unexpected success may hold JSON that is not a string, so it is not parsed and gives an
    // empty text.
    return ok ? std::string() : json::parse(text).get<std::string>();
  }
};

// Each state a command needs, taken away alone, is the one its answer names: the field names stay tied to their
// types and to the order of the lookups.
TEST_F(MissingState, EachStateACommandNeedsIsNamedWhenItAloneIsMissing) {
  struct Case {
    const char* command;
    json args;
    std::vector<std::string> fields;
  };
  // No item has the id "x". With the store present, the answer must still name the missing state
  // and not the missing item, so the states are looked up before the item.
  const json id = {{"id", "x"}};
  const json ids = {{"ids", {"x"}}};
  const std::vector<std::string> paste = {"db", "gate", "pasteboard", "keyboard", "workspace"};
  // Puts a command's extra fields in front of the shared paste fields: with({"paths"}, paste)
  // gives paths, db, gate, pasteboard, keyboard, workspace.
  auto with = [](std::vector<std::string> first, const std::vector<std::string>& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
  };
  const Case kCases[] = {
      {"copy_item_to_clipboard", id, {"db", "paths", "gate", "pasteboard"}},
      {"copy_ocr_text", id, {"db", "gate", "pasteboard"}},
      {"copy_snippet", id, {"db", "gate", "pasteboard"}},
      {"get_app_settings", json::object(), {"db", "shortcut", "keyboard"}},
      {"complete_onboarding", json::object(), {"db", "shortcut", "keyboard"}},
      {"update_app_settings", {{"patch", json::object()}}, {"db", "paths", "shortcut", "keyboard", "login_items"}},
      {"delete_item", id, {"db", "paths"}},
      {"clear_unpinned_history", json::object(), {"db", "paths"}},
      {"purge_secrets", json::object(), {"db", "paths"}},
      {"file_type_icon", json::object(), {"paths", "icons"}},
      {"paste_item", id, with({"paths"}, paste)},
      {"paste_items_joined", ids, paste},
      {"paste_items_one_by_one", ids, with({"paths", "queue"}, paste)},
      {"paste_snippet", id, paste},
      {"paste_next_queued", json::object(), with({"paths", "queue"}, paste)},
  };
  for (const auto& c : kCases) {
    for (const auto& field : c.fields) {
      SCOPED_TRACE(std::string(c.command) + " without " + field);
      EXPECT_EQ(error_without(field, c.command, c.args), shell::state_not_managed_text(field, c.command));
    }
  }
}

}  // namespace
}  // namespace quorvane::commands::testing
