#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "clipboard/image/rgba_image.h"
#include "clipboard/monitor/capture_gate.h"
#include "commands/paste_queue.h"
#include "core/app_paths.h"
#include "persistence/db_state.h"
#include "platform/fake/fake_desktop.h"
#include "platform/fake/fake_file_icons.h"
#include "platform/fake/fake_pasteboard.h"
#include "shell/gtk_runtime.h"
#include "shell/invoke.h"
#include "support/temp_folder.h"

namespace quorvane::commands::testing {

// What the page receives for one command: whether the promise resolved, and the JSON text of the answer.
struct Answer {
  bool handled = false;
  bool ok = false;
  std::string json;
  // The answer as the page parses it: an error text as a JSON string, a result as its JSON value.
  nlohmann::json value() const { return nlohmann::json::parse(json); }
};

// One history row to insert, with the columns a test chooses.
struct ItemSpec {
  std::string id;
  std::string kind = "text";
  std::optional<std::string> plain_text = std::nullopt;
  std::optional<std::string> rich_text = std::nullopt;
  std::optional<std::string> image_path = std::nullopt;
  std::optional<std::string> ocr_text = std::nullopt;
};

// The dispatcher of an application without windows, over a fresh store in a temporary data folder and a fake
// desktop: pasteboard, keyboard, workspace and file icons, with the capture gate and the paste queue, all
// registered as the program does. Closing the shelf finds no shelf window and does nothing.
class DesktopCommandTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  Answer invoke(const std::string& command, nlohmann::json args = nlohmann::json::object());
  void add_item(const ItemSpec& item);
  // copy_count and last_copied_at of the row, to show that writing it changed nothing; "no row" without one.
  std::string copy_state(const std::string& id);
  std::int64_t row_count();
  void exec(const std::string& sql);
  void poison_store();
  // Stores `image` as the PNG file data_dir/<relative_path>.
  void store_png(const std::string& relative_path, const clipboard::RgbaImage& image);
  // The pasteboard's string and PNG data, and its types.
  std::optional<std::string> pasteboard_data(std::string_view type) const;
  std::vector<std::string> pasteboard_types() const;

  test_support::TempFolder root_;
  AppPaths paths_;
  std::shared_ptr<shell::detail::Runtime> runtime_;
  std::shared_ptr<persistence::DbState> db_;
  std::shared_ptr<clipboard::monitor::CaptureGate> gate_;
  std::shared_ptr<PasteQueue> queue_;
  std::shared_ptr<platform::fake::FakePasteboard> pasteboard_;
  std::shared_ptr<platform::fake::FakeKeyboard> keyboard_;
  std::shared_ptr<platform::fake::FakeWorkspace> workspace_;
  std::shared_ptr<platform::fake::FakeFileIcons> icons_;
};

// A small image whose every pixel differs from its neighbours, alpha included.
clipboard::RgbaImage test_image(std::uint32_t width, std::uint32_t height);

}  // namespace quorvane::commands::testing
