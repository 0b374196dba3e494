#pragma once

#include <memory>
#include <string>

#include "core/result.h"
#include "platform/image_transcoder.h"
#include "platform/pasteboard.h"

namespace quorvane::platform::x11 {

class PasteboardService;

// The CLIPBOARD selection of an X display as the general pasteboard.
//
// Owns one connection and one service thread that makes every Xlib call on it; the public calls, from any thread,
// hand it a request and wait with a time-out. The thread counts owner changes (XFixes), answers requests for what
// the program wrote (INCR above about 256 KB) and runs reads, each conversion limited to one second and each read
// to kReadDeadline and kMaxReadBytes (selection_reader.h), so a hung or endless owner never blocks a caller for
// good. Nothing is cached beyond one change's reads (begin_change_reads): every other read asks the current owner.
class X11Pasteboard final : public Pasteboard {
 public:
  // Connects to `display_name` (empty: $DISPLAY). Fails when the display cannot be opened or lacks XFixes. With
  // a `transcoder`, an image that its owner offers only as JPEG, WebP, BMP or GIF (neither PNG nor TIFF) is
  // presented as the PNG type too, converted by the transcoder when it is read.
  static Result<std::unique_ptr<X11Pasteboard>> open(const std::string& display_name = {},
                                                     ImageTranscoder transcoder = {});
  ~X11Pasteboard() override;

  // Owner changes of CLIPBOARD seen so far, read without a round trip (an idle poll wakes no other thread). The
  // program's own clear_contents() does not count: it leaves nothing to read, and the write that follows it is the
  // one replacement of the contents.
  std::int64_t change_count() override;
  // Woken by the XFixes notice of an owner change, as soon as the service thread reads it.
  bool wait_for_change(std::chrono::milliseconds timeout) override;
  // The reads of one change share one deadline, `budget` from now, TARGETS asked once and each target converted
  // at most once (reads from other threads meanwhile share them too).
  void begin_change_reads(std::chrono::milliseconds budget) override;
  void end_change_reads() override;
  // True after XFixes reported that the owner's window was destroyed or its client closed, until the next owner.
  bool owner_gone() override;
  // nullopt when the owner does not answer TARGETS; an empty list when the selection has no owner.
  std::optional<std::vector<std::string>> types() override;
  // One item holding the string, HTML and first file URL that the owner offers; none when there is no owner.
  std::optional<std::vector<PasteboardItem>> items() override;
  std::optional<std::string> string_for_type(std::string_view type) override;
  // The PNG type of an image offered in another format: the transcoder's output, converted on the caller's thread.
  std::optional<std::string> data_for_type(std::string_view type) override;
  // "NSFilenamesPboardType": the offered files as an array of path strings. Other types: nullopt.
  std::optional<PropertyList> property_list_for_type(std::string_view type) override;

  // Each write takes ownership of CLIPBOARD with a server timestamp and serves the new contents until another
  // client takes it. clear_contents() owns it with nothing to offer.
  void clear_contents() override;
  // Served as UTF8_STRING, text/plain;charset=utf-8, text/plain, STRING (Latin-1 when the text fits) and TEXT
  // (answered as UTF8_STRING).
  bool write_string(std::string_view text) override;
  // Served as image/png.
  bool write_png(std::string_view png_bytes) override;
  // Served as text/uri-list (percent-encoded file URIs), x-special/gnome-copied-files ("copy" and the URIs) and,
  // as text, the paths one a line. False for an empty list or a relative path.
  bool write_file_urls(const std::vector<std::string>& absolute_paths) override;
  // The same targets, and x-kde-passwordManagerHint "secret".
  bool write_concealed_string(std::string_view text) override;
  bool write_concealed_png(std::string_view png_bytes) override;

 private:
  X11Pasteboard(std::unique_ptr<PasteboardService> service, ImageTranscoder transcoder);
  std::optional<std::string> transcoded_png();

  std::unique_ptr<PasteboardService> service_;
  ImageTranscoder transcoder_;
};

}  // namespace quorvane::platform::x11
