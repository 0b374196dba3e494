#include "command_fixture.h"

#include <chrono>
#include <fstream>

#include "commands/dispatcher.h"
#include "core/timestamp.h"
#include "persistence/store.h"
#include "persistence/test_store.h"

namespace quorvane::commands::testing {

namespace fs = std::filesystem;

void CommandTest::SetUp() {
  paths_ = AppPaths{root_ / "data", root_ / "data" / "images"};
  fs::create_directories(paths_.images_dir);
  autostart_dir_ = root_ / "config" / "autostart";

  auto connection = persistence::open_history_store(paths_.data_dir / "quorvane.sqlite3");
  ASSERT_TRUE(connection) << connection.error().display();
  db_ = std::make_shared<persistence::DbState>(std::move(*connection));
  shortcut_ = std::make_shared<shelf::ShortcutState>();
  keyboard_ = std::make_shared<platform::fake::FakeKeyboard>();
  login_items_ = std::make_shared<platform::xdg::XdgAutostart>(
      autostart_dir_, "com.quorvane.app.desktop",
      platform::xdg::AutostartEntry{"Quorvane", "com.quorvane.app", "/opt/quorvane/bin/quorvane"});
  state_.manage<persistence::DbState>(db_);
  state_.manage<AppPaths>(std::make_shared<AppPaths>(paths_));
  state_.manage<shelf::ShortcutState>(shortcut_);
  state_.manage<platform::Keyboard>(keyboard_);
  state_.manage<platform::LoginItems>(login_items_);
}

bool PendingAnswer::answered() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->answered;
}

Answer PendingAnswer::wait() const {
  std::unique_lock lock(shared_->mutex);
  shared_->changed.wait_for(lock, std::chrono::seconds(30), [&] { return shared_->answered; });
  return shared_->answer;
}

bool PendingAnswer::wait_for(std::chrono::milliseconds limit) const {
  std::unique_lock lock(shared_->mutex);
  return shared_->changed.wait_for(lock, limit, [&] { return shared_->answered; });
}

PendingAnswer CommandTest::start(const std::string& command, shell::InvokePayload args) {
  PendingAnswer pending;
  shell::Responder responder(command, [shared = pending.shared_](bool ok, std::string text) {
    std::lock_guard lock(shared->mutex);
    if (shared->answered) return;
    shared->answered = true;
    shared->answer.ok = ok;
    shared->answer.json = std::move(text);
    shared->changed.notify_all();
  });
  shell::InvokeRequest request{command, std::move(args), "main", app_};
  const bool handled = dispatch_command(request, responder, state_);
  std::lock_guard lock(pending.shared_->mutex);
  pending.shared_->answer.handled = handled;
  // A call the dispatcher left to the shell stays unanswered here (the dropped channel would answer for itself).
  if (!handled) pending.shared_->answered = true;
  return pending;
}

Answer CommandTest::invoke(const std::string& command, shell::InvokePayload args) {
  return start(command, std::move(args)).wait();
}

std::string CommandTest::insert_item(const ItemRow& row) {
  using namespace std::chrono_literals;
  const UtcTime base = std::chrono::sys_days{std::chrono::year{2025} / 1 / 1};
  const std::string copied = format_timestamp(base + std::chrono::seconds(inserted_++));
  auto guard = db_->lock();
  auto statement = guard->connection().prepare(
      "INSERT INTO clipboard_items (id, content_hash, kind, plain_text, rich_text, image_path, source_app_name, "
      "created_at, last_copied_at, is_pinned, is_sensitive, byte_size, device_origin, link_title, ocr_text) "
      "VALUES (?1, 'hash-' || ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
  EXPECT_TRUE(statement);
  EXPECT_TRUE(statement->bind_all(row.id, row.kind, row.plain_text, row.rich_text, row.image_path, row.source_app_name,
                                  copied, std::int64_t{row.pinned}, std::int64_t{row.sensitive}, row.byte_size,
                                  row.device_origin, row.link_title, row.ocr_text));
  EXPECT_TRUE(statement->run());
  return row.id;
}

void CommandTest::add_collection(std::string_view id) {
  exec("INSERT INTO collections (id, name, color, created_at) VALUES ('" + std::string(id) + "', '" + std::string(id) +
       "', '#000', '2025-01-01T00:00:00.000Z')");
}

void CommandTest::add_member(std::string_view collection_id, std::string_view item_id) {
  exec("INSERT INTO collection_items (collection_id, item_id, added_at) VALUES ('" + std::string(collection_id) +
       "', '" + std::string(item_id) + "', '2025-01-01T00:00:00.000Z')");
}

void CommandTest::write_file(std::string_view relative_path) {
  const fs::path file = paths_.data_dir / relative_path;
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "png";
}

bool CommandTest::file_exists(std::string_view relative_path) const {
  return fs::exists(paths_.data_dir / relative_path);
}

void CommandTest::exec(std::string_view sql) {
  auto guard = db_->lock();
  ASSERT_TRUE(guard);
  auto done = guard->connection().exec_script(sql);
  ASSERT_TRUE(done) << sql << ": " << done.error().message();
}

Rows CommandTest::query(std::string_view sql) {
  auto guard = db_->lock();
  EXPECT_TRUE(guard) << sql;
  if (!guard) return {};
  return persistence::testing::query(guard->connection(), sql);
}

std::optional<std::string> CommandTest::setting(std::string_view key) {
  auto rows = query("SELECT value FROM settings WHERE key = '" + std::string(key) + "'");
  if (rows.empty()) return std::nullopt;
  return rows.front().front();
}

void CommandTest::poison_lock() {
  try {
    auto guard = db_->lock();
    throw 1;
  } catch (int) {}
}

}  // namespace quorvane::commands::testing
