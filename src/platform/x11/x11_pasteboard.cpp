/*
 * Turns the pasteboard calls into requests that the service thread runs on its own connection,
 * while the calling thread waits for the answer. Reads go through the service's reader and writes
 * become a set of target and bytes pairs that own() hands over. A call that brings back no result
 * ends like a failed one, as nullopt or false. Image conversion is the exception to the division
 * of work: the thread fetches the bytes, but the caller converts them.
 */
#include "platform/x11/x11_pasteboard.h"

#include <chrono>

#include "platform/shared/offered_formats.h"
#include "platform/shared/target_mapping.h"
#include "platform/x11/pasteboard_service.h"

namespace quorvane::platform::x11 {
using namespace shared;
namespace {

// How long callers wait for the service thread; its own time-outs end every request well before.
constexpr auto kReadWait = std::chrono::seconds(30);
constexpr auto kWriteWait = std::chrono::seconds(5);

// Makes this program the owner with the given formats; the request carries its own copy of them,
// not a reference to the caller's. False when the write fails or gives no answer within
// kWriteWait.
bool own(PasteboardService* service, Contents contents) {
  return service->call([service, c = std::move(contents)] { return service->write(c, false); }, kWriteWait)
      .value_or(false);
}

}  // namespace

Result<std::unique_ptr<X11Pasteboard>> X11Pasteboard::open(const std::string& display_name,
                                                           ImageTranscoder transcoder) {
  auto service = PasteboardService::open(display_name);
  if (!service) return fail(service.error());
  return std::unique_ptr<X11Pasteboard>(new X11Pasteboard(std::move(*service), std::move(transcoder)));
}

X11Pasteboard::X11Pasteboard(std::unique_ptr<PasteboardService> service, ImageTranscoder transcoder)
    : service_(std::move(service)), transcoder_(std::move(transcoder)) {}
X11Pasteboard::~X11Pasteboard() = default;

std::int64_t X11Pasteboard::change_count() { return service_->noted_change_count(); }

bool X11Pasteboard::wait_for_change(std::chrono::milliseconds timeout) { return service_->wait_for_change(timeout); }

void X11Pasteboard::begin_change_reads(std::chrono::milliseconds budget) {
  auto* s = service_.get();
  // Fixed before the request is queued, so time spent waiting for the service thread counts
  // against the budget.
  const auto deadline = std::chrono::steady_clock::now() + budget;
  s->call([s, deadline] { return (s->reader().begin_change(deadline), true); }, kReadWait);
}

void X11Pasteboard::end_change_reads() {
  auto* s = service_.get();
  s->call([s] { return (s->reader().end_change(), true); }, kReadWait);
}
bool X11Pasteboard::owner_gone() { return service_->owner_gone(); }

std::optional<std::vector<std::string>> X11Pasteboard::types() {
  auto* s = service_.get();
  const bool png_from_stand_in = static_cast<bool>(transcoder_);
  return s->call([s, png_from_stand_in] { return s->reader().types(png_from_stand_in); }, kReadWait)
      .value_or(std::nullopt);
}

std::optional<std::vector<PasteboardItem>> X11Pasteboard::items() {
  auto* s = service_.get();
  return s->call([s] { return s->reader().items(); }, kReadWait).value_or(std::nullopt);
}

std::optional<std::string> X11Pasteboard::string_for_type(std::string_view type) {
  auto* s = service_.get();
  // The request owns a string made from the view, since it runs on another thread.
  return s->call([s, t = std::string(type)] { return s->reader().string_for_type(t); }, kReadWait)
      .value_or(std::nullopt);
}

std::optional<std::string> X11Pasteboard::data_for_type(std::string_view type) {
  if (type == kPngType && transcoder_) return transcoded_png();
  auto* s = service_.get();
  return s->call([s, t = std::string(type)] { return s->reader().data_for_type(t); }, kReadWait).value_or(std::nullopt);
}

// Call only with a transcoder set, as data_for_type() does. The conversion runs outside call(), so
// a slow one does not keep the service thread from answering other requests.
std::optional<std::string> X11Pasteboard::transcoded_png() {
  auto* s = service_.get();
  auto image = s->call([s] { return s->reader().png_or_stand_in(); }, kReadWait).value_or(std::nullopt);
  if (!image) return std::nullopt;
  // A real PNG is returned as it came, without passing through the transcoder.
  if (image->target == kPngTarget) return std::move(image->bytes);
  const auto* data = reinterpret_cast<const std::uint8_t*>(image->bytes.data());
  auto png = transcoder_(image->target, std::span<const std::uint8_t>(data, image->bytes.size()));
  if (!png) return std::nullopt;
  image.reset();  // the offered bytes are not needed beside the PNG
  return std::string(png->begin(), png->end());
}

std::optional<PropertyList> X11Pasteboard::property_list_for_type(std::string_view type) {
  auto* s = service_.get();
  return s->call([s, t = std::string(type)] { return s->reader().property_list_for_type(t); }, kReadWait)
      .value_or(std::nullopt);
}

void X11Pasteboard::clear_contents() {
  auto* s = service_.get();
  // The flag is true only for this empty write; own() passes false for real contents.
  s->call([s] { return s->write({}, true); }, kWriteWait);
}

bool X11Pasteboard::write_string(std::string_view text) { return own(service_.get(), text_formats(text)); }

bool X11Pasteboard::write_png(std::string_view png_bytes) {
  return own(service_.get(), {{kPngTarget, std::make_shared<const std::string>(png_bytes)}});
}

bool X11Pasteboard::write_concealed_string(std::string_view text) {
  return own(service_.get(), concealed(text_formats(text)));
}

bool X11Pasteboard::write_concealed_png(std::string_view png_bytes) {
  return own(service_.get(), concealed({{kPngTarget, std::make_shared<const std::string>(png_bytes)}}));
}

bool X11Pasteboard::write_file_urls(const std::vector<std::string>& absolute_paths) {
  auto formats = file_list_formats(absolute_paths);
  // Without formats own() is not reached, so a rejected list leaves the clipboard with its present
  // owner.
  return formats && own(service_.get(), std::move(*formats));
}

}  // namespace quorvane::platform::x11
