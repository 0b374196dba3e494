#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/result.h"
#include "platform/image_transcoder.h"
#include "platform/pasteboard.h"

namespace quorvane::platform::wayland {

class DataControl;

// The clipboard of a Wayland seat as the general pasteboard, through data control (data_control.h): it sees
// every copy without a window or the focus. MIME types map onto pasteboard types as the X11 targets do
// (target_mapping.h). Every read asks the current owner, each transfer limited to one second of silence and a
// read to kReadDeadline and kMaxReadBytes (offer_reading.h).
class WaylandPasteboard final : public Pasteboard {
 public:
  // Connects to `display_name` ($WAYLAND_DISPLAY when empty) through the data-control manager `interface`
  // (wayland_globals.h). With a `transcoder`, an image offered only as JPEG, WebP, BMP or GIF reads as PNG too.
  static Result<std::unique_ptr<WaylandPasteboard>> open(const std::string& display_name, std::string_view interface,
                                                         ImageTranscoder transcoder = {});
  ~WaylandPasteboard() override;

  // New selections of other clients, and the program's own writes (not clear_contents()), counted as they come.
  std::int64_t change_count() override;
  bool wait_for_change(std::chrono::milliseconds timeout) override;
  // nullopt once the connection is lost; an empty list when the clipboard is empty.
  std::optional<std::vector<std::string>> types() override;
  std::optional<std::vector<PasteboardItem>> items() override;
  std::optional<std::string> string_for_type(std::string_view type) override;
  std::optional<std::string> data_for_type(std::string_view type) override;
  std::optional<PropertyList> property_list_for_type(std::string_view type) override;

  // The writes serve the same formats as the X11 pasteboard's and return once the compositor has them.
  void clear_contents() override;
  bool write_string(std::string_view text) override;
  bool write_png(std::string_view png_bytes) override;
  bool write_file_urls(const std::vector<std::string>& absolute_paths) override;
  // The same formats with x-kde-passwordManagerHint "secret", as the X11 pasteboard writes them.
  bool write_concealed_string(std::string_view text) override;
  bool write_concealed_png(std::string_view png_bytes) override;

 private:
  WaylandPasteboard(std::unique_ptr<DataControl> control, ImageTranscoder transcoder);

  std::unique_ptr<DataControl> control_;
  ImageTranscoder transcoder_;
};

}  // namespace quorvane::platform::wayland
