#include "desktop_fixture.h"

#include <chrono>
#include <thread>

#include <glib.h>

#include "clipboard/image/png_encode.h"
#include "core/whole_file.h"
#include "shelf/previous_app.h"

namespace quorvane::commands::testing {

namespace fs = std::filesystem;

void DesktopCommandTest::SetUp() {
  CommandTest::SetUp();
  app_ = shell::AppHandle::windowless();
  gate_ = std::make_shared<clipboard::monitor::CaptureGate>();
  queue_ = std::make_shared<PasteQueue>();
  pasteboard_ = std::make_shared<platform::fake::FakePasteboard>();
  workspace_ = std::make_shared<platform::fake::FakeWorkspace>();
  icons_ = std::make_shared<platform::fake::FakeFileIcons>();
  state_.manage<clipboard::monitor::CaptureGate>(gate_);
  state_.manage<PasteQueue>(queue_);
  state_.manage<platform::Pasteboard>(pasteboard_);
  state_.manage<platform::Workspace>(workspace_);
  state_.manage<platform::FileIcons>(icons_);
  shelf::PREVIOUS_APP_PID = -1;
  shelf::PREVIOUS_APP_WINDOW = 0;
}

Answer DesktopCommandTest::wait_on_main(const PendingAnswer& pending) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!pending.wait_for(std::chrono::milliseconds(2)) && std::chrono::steady_clock::now() < deadline) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }
  return pending.wait();
}

std::string DesktopCommandTest::copy_state(const std::string& id) {
  const auto rows = query("SELECT copy_count || ' ' || last_copied_at FROM clipboard_items WHERE id = '" + id + "'");
  return rows.empty() ? "no row" : rows.front().front();
}

std::int64_t DesktopCommandTest::row_count() {
  return std::stoll(query("SELECT COUNT(*) FROM clipboard_items").front().front());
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
