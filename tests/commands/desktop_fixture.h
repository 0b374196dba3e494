#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clipboard/image/rgba_image.h"
#include "clipboard/monitor/capture_gate.h"
#include "command_fixture.h"
#include "commands/paste_queue.h"
#include "platform/fake/fake_file_icons.h"
#include "platform/fake/fake_pasteboard.h"
#include "shell/app_handle.h"

namespace quorvane::commands::testing {

// The command fixture with a fake desktop beside it (pasteboard, workspace, file icons), the capture gate and
// the paste queue, in an application without windows: closing the shelf finds no shelf window and does nothing.
// Nothing is remembered as the front application.
class DesktopCommandTest : public CommandTest {
 protected:
  void SetUp() override;

  // The call with JSON arguments written in place, waited for while this thread runs what is posted to the main
  // thread (the commands that look at files answer from there).
  Answer invoke(const std::string& command, nlohmann::json args = nlohmann::json::object()) {
    return wait_on_main(start(command, std::move(args)));
  }
  // Runs what is posted to the main thread until `pending` is answered, for up to 30 s.
  Answer wait_on_main(const PendingAnswer& pending);

  // copy_count and last_copied_at of the row ("no row" without one), to show that a write changed nothing.
  std::string copy_state(const std::string& id);
  std::int64_t row_count();
  // Stores `image` as the PNG file data folder/<relative_path>.
  void store_png(const std::string& relative_path, const clipboard::RgbaImage& image);
  // The bytes the pasteboard holds for `type`, and its types.
  std::optional<std::string> pasteboard_data(std::string_view type) const;
  std::vector<std::string> pasteboard_types() const;

  std::shared_ptr<clipboard::monitor::CaptureGate> gate_;
  std::shared_ptr<PasteQueue> queue_;
  std::shared_ptr<platform::fake::FakePasteboard> pasteboard_;
  std::shared_ptr<platform::fake::FakeWorkspace> workspace_;
  std::shared_ptr<platform::fake::FakeFileIcons> icons_;
};

// A small image whose every pixel differs from its neighbours, alpha included.
clipboard::RgbaImage test_image(std::uint32_t width, std::uint32_t height);

}  // namespace quorvane::commands::testing
