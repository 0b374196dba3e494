#include "platform/wayland/wayland_pasteboard.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>

#include "platform/shared/offer_reading.h"
#include "platform/shared/offered_formats.h"
#include "platform/shared/target_mapping.h"
#include "platform/wayland/data_control.h"

namespace quorvane::platform::wayland {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTransferSilence = std::chrono::milliseconds(1000);

// One read of the selection current when it began; a newer selection leaves its transfers empty.
class SelectionRead final : public shared::OfferRead {
 public:
  SelectionRead(DataControl& control, DataControl::Selection selection)
      : control_(control), selection_(std::move(selection)) {}

  bool owned() const override { return selection_.owned; }
  const std::vector<std::string>& targets() const override { return selection_.mime_types; }
  bool hung() const override { return hung_; }

  std::optional<std::string> fetch(std::string_view target) override {
    if (hung_ || !offers(target)) return std::nullopt;
    const int fd = control_.receive(selection_.serial, target);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    bool complete = false;
    while (true) {
      const auto now = Clock::now();
      if (now >= deadline_) break;
      const auto wait = std::min<Clock::duration>(kTransferSilence, deadline_ - now);
      pollfd p{fd, POLLIN, 0};
      const int ready = poll(&p, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n < 0) break;
      if (n == 0) {
        complete = true;
        break;
      }
      if (static_cast<std::size_t>(n) > bytes_left_) break;
      bytes_left_ -= static_cast<std::size_t>(n);
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    if (!complete) {
      hung_ = true;
      return std::nullopt;
    }
    return bytes;
  }

 private:
  DataControl& control_;
  DataControl::Selection selection_;
  Clock::time_point deadline_ = Clock::now() + shared::kReadDeadline;
  std::size_t bytes_left_ = shared::kMaxReadBytes;
  bool hung_ = false;
};

}  // namespace

Result<std::unique_ptr<WaylandPasteboard>> WaylandPasteboard::open(const std::string& display_name,
                                                                   std::string_view interface,
                                                                   ImageTranscoder transcoder) {
  auto control = DataControl::open(display_name, interface);
  if (!control) return fail(control.error());
  return std::unique_ptr<WaylandPasteboard>(new WaylandPasteboard(std::move(*control), std::move(transcoder)));
}

WaylandPasteboard::WaylandPasteboard(std::unique_ptr<DataControl> control, ImageTranscoder transcoder)
    : control_(std::move(control)), transcoder_(std::move(transcoder)) {}
WaylandPasteboard::~WaylandPasteboard() = default;

std::int64_t WaylandPasteboard::change_count() { return control_->change_count(); }

bool WaylandPasteboard::wait_for_change(std::chrono::milliseconds timeout) {
  return control_->wait_for_change(timeout);
}

std::optional<std::vector<std::string>> WaylandPasteboard::types() {
  auto selection = control_->selection();
  if (!selection) return std::nullopt;
  SelectionRead read(*control_, std::move(*selection));
  return shared::types_in(read, static_cast<bool>(transcoder_));
}

std::optional<std::vector<PasteboardItem>> WaylandPasteboard::items() {
  auto selection = control_->selection();
  if (!selection) return std::nullopt;
  SelectionRead read(*control_, std::move(*selection));
  return shared::items_in(read);
}

std::optional<std::string> WaylandPasteboard::string_for_type(std::string_view type) {
  auto selection = control_->selection();
  if (!selection) return std::nullopt;
  SelectionRead read(*control_, std::move(*selection));
  return shared::text_in(read, type);
}

std::optional<std::string> WaylandPasteboard::data_for_type(std::string_view type) {
  auto selection = control_->selection();
  if (!selection) return std::nullopt;
  SelectionRead read(*control_, std::move(*selection));
  if (type != kPngType || !transcoder_) return shared::data_in(read, type);
  auto image = shared::png_or_stand_in_in(read);
  if (!image) return std::nullopt;
  if (image->target == shared::kPngTarget) return std::move(image->bytes);
  const auto* data = reinterpret_cast<const std::uint8_t*>(image->bytes.data());
  auto png = transcoder_(image->target, std::span<const std::uint8_t>(data, image->bytes.size()));
  if (!png) return std::nullopt;
  return std::string(png->begin(), png->end());
}

std::optional<PropertyList> WaylandPasteboard::property_list_for_type(std::string_view type) {
  auto selection = control_->selection();
  if (!selection) return std::nullopt;
  SelectionRead read(*control_, std::move(*selection));
  return shared::property_list_in(read, type);
}

void WaylandPasteboard::clear_contents() { control_->set_selection({}, false); }

bool WaylandPasteboard::write_string(std::string_view text) {
  return control_->set_selection(shared::text_formats(text), true);
}

bool WaylandPasteboard::write_png(std::string_view png_bytes) {
  return control_->set_selection({{shared::kPngTarget, std::make_shared<const std::string>(png_bytes)}}, true);
}

bool WaylandPasteboard::write_concealed_string(std::string_view text) {
  return control_->set_selection(shared::concealed(shared::text_formats(text)), true);
}

bool WaylandPasteboard::write_concealed_png(std::string_view png_bytes) {
  return control_->set_selection(
      shared::concealed({{shared::kPngTarget, std::make_shared<const std::string>(png_bytes)}}), true);
}

bool WaylandPasteboard::write_file_urls(const std::vector<std::string>& absolute_paths) {
  auto formats = shared::file_list_formats(absolute_paths);
  return formats && control_->set_selection(std::move(*formats), true);
}

}  // namespace quorvane::platform::wayland
