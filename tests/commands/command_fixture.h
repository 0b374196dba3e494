#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/app_paths.h"
#include "persistence/db_state.h"
#include "platform/fake/fake_desktop.h"
#include "platform/xdg/xdg_autostart.h"
#include "shelf/shortcut_state.h"
#include "shell/app_handle.h"
#include "shell/invoke.h"
#include "shell/managed_state.h"
#include "support/temp_folder.h"

namespace quorvane::commands::testing {

// What the page receives for one call.
struct Answer {
  bool handled = false;
  bool ok = false;
  std::string json;  // the result's JSON text, or the error as a JSON string

  nlohmann::ordered_json value() const { return nlohmann::ordered_json::parse(json); }
  // The rejection text; empty for a resolved call.
  std::string error() const { return ok ? std::string() : value().get<std::string>(); }
};

// A call on its way: answered at once or, for a command that answers from a thread of its own, later.
class PendingAnswer {
 public:
  bool answered() const;
  // Waits up to 30 s for the answer; a call still unanswered then gives handled true, ok false, json "".
  Answer wait() const;
  // Waits up to `limit` for the answer; whether it came.
  bool wait_for(std::chrono::milliseconds limit) const;

 private:
  friend class CommandTest;
  struct Shared {
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool answered = false;
    Answer answer;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

// A history row as a test inserts it; every column left out is NULL or its default.
struct ItemRow {
  std::string id = {};
  std::string kind = "text";
  std::optional<std::string> plain_text = std::nullopt;
  std::optional<std::string> rich_text = std::nullopt;
  std::optional<std::string> image_path = std::nullopt;
  std::optional<std::string> source_app_name = std::nullopt;
  std::optional<std::string> device_origin = std::nullopt;
  std::optional<std::string> link_title = std::nullopt;
  std::optional<std::string> ocr_text = std::nullopt;
  bool pinned = false;
  bool sensitive = false;
  std::int64_t byte_size = 0;
};

// Every value of `sql`'s rows as text (NULL as "NULL").
using Rows = std::vector<std::vector<std::string>>;

// A fresh store in a temporary data folder and every managed state the commands look up, with launch at login
// writing into a temporary config folder. Calls go through the dispatcher with JSON arguments.
class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // The call's answer, waited for.
  Answer invoke(const std::string& command, shell::InvokePayload args = nlohmann::json::object());
  // Starts the call and gives it back without waiting for its answer.
  PendingAnswer start(const std::string& command, shell::InvokePayload args = nlohmann::json::object());

  // Inserts `row`, each one copied one second after the one inserted before it; gives its id.
  std::string insert_item(const ItemRow& row);
  void add_collection(std::string_view id);
  void add_member(std::string_view collection_id, std::string_view item_id);
  // Creates data folder/<relative path> with a few bytes.
  void write_file(std::string_view relative_path);
  bool file_exists(std::string_view relative_path) const;
  void exec(std::string_view sql);
  Rows query(std::string_view sql);
  std::optional<std::string> setting(std::string_view key);
  void poison_lock();

  test_support::TempFolder root_;
  AppPaths paths_;
  std::filesystem::path autostart_dir_;
  shell::ManagedState state_;
  std::shared_ptr<persistence::DbState> db_;
  std::shared_ptr<shelf::ShortcutState> shortcut_;
  std::shared_ptr<platform::fake::FakeKeyboard> keyboard_;
  std::shared_ptr<platform::xdg::XdgAutostart> login_items_;
  // The application the calls come from; the settings patch needs a real one.
  shell::AppHandle app_{nullptr};
  int inserted_ = 0;
};

}  // namespace quorvane::commands::testing
