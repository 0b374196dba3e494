#include "desktop_fixture.h"

#include <thread>

#include "clipboard/image/png_encode.h"
#include "commands/dispatcher.h"
#include "core/timestamp.h"
#include "core/whole_file.h"
#include "persistence/store.h"
#include "shelf/previous_app.h"
#include "shell/responder_channel.h"

namespace quorvane::commands::testing {

namespace fs = std::filesystem;
using nlohmann::json;

void DesktopCommandTest::SetUp() {
  fs::create_directories(root_ / "data" / "images");
  paths_ = AppPaths{root_ / "data", root_ / "data" / "images"};
  shelf::PREVIOUS_APP_PID = -1;
  shelf::PREVIOUS_APP_WINDOW = 0;
  auto connection = persistence::open_history_store(paths_.data_dir / "quorvane.sqlite3");
  ASSERT_TRUE(connection) << connection.error().display();
  db_ = std::make_shared<persistence::DbState>(std::move(*connection));
  gate_ = std::make_shared<clipboard::monitor::CaptureGate>();
  queue_ = std::make_shared<PasteQueue>();
  pasteboard_ = std::make_shared<platform::fake::FakePasteboard>();
  keyboard_ = std::make_shared<platform::fake::FakeKeyboard>();
  workspace_ = std::make_shared<platform::fake::FakeWorkspace>();
  icons_ = std::make_shared<platform::fake::FakeFileIcons>();
  runtime_ = std::make_shared<shell::detail::Runtime>();
  runtime_->main_thread = std::this_thread::get_id();
  shell::ManagedState& state = runtime_->state;
  state.manage<persistence::DbState>(db_);
  state.manage<AppPaths>(std::make_shared<AppPaths>(paths_));
  state.manage<clipboard::monitor::CaptureGate>(gate_);
  state.manage<PasteQueue>(queue_);
  state.manage<platform::Pasteboard>(pasteboard_);
  state.manage<platform::Keyboard>(keyboard_);
  state.manage<platform::Workspace>(workspace_);
  state.manage<platform::FileIcons>(icons_);
}

void DesktopCommandTest::TearDown() {
  runtime_.reset();
  db_.reset();
}

Answer DesktopCommandTest::invoke(const std::string& command, json args) {
  Answer answer;
  auto channel = std::make_shared<shell::Responder::Channel>(command, [&answer](bool ok, std::string text) {
    answer.ok = ok;
    answer.json = std::move(text);
  });
  shell::Responder responder(channel);
  shell::InvokeRequest request{command, std::move(args), "main", runtime_->handle()};
  answer.handled = invoke_handler(request, responder);
  // Taken before the channel goes away: a dropped channel answers for itself.
  Answer at_return = answer;
  return at_return;
}

void DesktopCommandTest::add_item(const ItemSpec& item) {
  auto guard = db_->lock();
  ASSERT_TRUE(guard);
  auto statement = guard->connection().prepare(
      "INSERT INTO clipboard_items (id, content_hash, kind, plain_text, rich_text, image_path, created_at, "
      "last_copied_at, copy_count, ocr_text) VALUES (?1, ?1, ?2, ?3, ?4, ?5, ?6, ?6, 3, ?7)");
  ASSERT_TRUE(statement);
  // An hour ago: recent enough for the retention trim of a capture.
  const std::string copied_at = format_timestamp(utc_now() - std::chrono::hours(1));
  ASSERT_TRUE(statement->bind_all(item.id, item.kind, item.plain_text, item.rich_text, item.image_path, copied_at,
                                  item.ocr_text));
  ASSERT_TRUE(statement->step());
}

std::string DesktopCommandTest::copy_state(const std::string& id) {
  auto guard = db_->lock();
  EXPECT_TRUE(guard);
  auto statement =
      guard->connection().prepare("SELECT copy_count || ' ' || last_copied_at FROM clipboard_items WHERE id = ?1");
  EXPECT_TRUE(statement);
  EXPECT_TRUE(statement->bind_all(id));
  if (!statement->step().value_or(false)) return "no row";
  return statement->column_text(0).value_or("?");
}

std::int64_t DesktopCommandTest::row_count() {
  auto guard = db_->lock();
  EXPECT_TRUE(guard);
  auto statement = guard->connection().prepare("SELECT COUNT(*) FROM clipboard_items");
  EXPECT_TRUE(statement);
  EXPECT_TRUE(statement->step().value_or(false));
  return statement->column_int64(0).value_or(-1);
}

void DesktopCommandTest::exec(const std::string& sql) {
  auto guard = db_->lock();
  ASSERT_TRUE(guard);
  ASSERT_TRUE(guard->connection().exec_script(sql));
}

void DesktopCommandTest::poison_store() {
  try {
    auto guard = db_->lock();
    throw 1;
  } catch (int) {}
}

void DesktopCommandTest::store_png(const std::string& relative_path, const clipboard::RgbaImage& image) {
  auto png = clipboard::encode_png(image.pixels, image.width, image.height);
  ASSERT_TRUE(png);
  fs::create_directories((paths_.data_dir / relative_path).parent_path());
  ASSERT_EQ(write_whole_file(paths_.data_dir / relative_path, *png), 0);
}

std::optional<std::string> DesktopCommandTest::pasteboard_data(std::string_view type) const {
  for (const auto& [name, bytes] : pasteboard_->contents().data) {
    if (name == type) return bytes;
  }
  return std::nullopt;
}

std::vector<std::string> DesktopCommandTest::pasteboard_types() const {
  return pasteboard_->contents().types.value_or(std::vector<std::string>{});
}

clipboard::RgbaImage test_image(std::uint32_t width, std::uint32_t height) {
  clipboard::RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
  for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<std::uint8_t>(i * 37 + i / 7);
  return image;
}

}  // namespace quorvane::commands::testing
