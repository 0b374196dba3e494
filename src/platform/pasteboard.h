#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quorvane::platform {

// Pasteboard type names the program compares. The X11 backend maps selection targets onto these.
inline constexpr std::string_view kStringType = "public.utf8-plain-text";
inline constexpr std::string_view kPngType = "public.png";
inline constexpr std::string_view kTiffType = "public.tiff";
inline constexpr std::string_view kHtmlType = "public.html";
inline constexpr std::string_view kFileUrlType = "public.file-url";
inline constexpr std::string_view kConcealedType = "org.nspasteboard.ConcealedType";
inline constexpr std::string_view kTransientType = "org.nspasteboard.TransientType";

// What a property-list read gives: a string, an array of values, or something the program does not read.
struct PropertyList {
  enum class Kind { String, Array, Other };
  Kind kind = Kind::Other;
  std::string string;
  std::vector<PropertyList> array;

  bool operator==(const PropertyList&) const = default;
};

// One item of the pasteboard: its strings by type (bytes are UTF-8).
struct PasteboardItem {
  std::vector<std::pair<std::string, std::string>> strings;

  std::optional<std::string> string_for_type(std::string_view type) const {
    for (const auto& [name, value] : strings) {
      if (name == type) return value;
    }
    return std::nullopt;
  }
};

// The general pasteboard. Reads may be made from any thread; writes only from the main thread.
// A nullopt list answer stands for "nil" (the pasteboard could not be asked), distinct from an empty list.
class Pasteboard {
 public:
  virtual ~Pasteboard() = default;

  // Grows by at least one every time the pasteboard's owner or contents change.
  virtual std::int64_t change_count() = 0;
  // Returns once `timeout` has passed, or earlier when the pasteboard learns that its owner or contents
  // changed (true then). A backend that cannot tell simply sleeps. Called by one watcher thread at a time.
  virtual bool wait_for_change(std::chrono::milliseconds timeout) {
    std::this_thread::sleep_for(timeout);
    return false;
  }
  // Opens the reads of one change: until end_change_reads(), the reads (from the thread that opened them) are one
  // look at the contents. The backend may answer them from what it already read for the change (on X11: the
  // owner's TARGETS asked once, each target converted at most once), and gives them `budget` in all; once it is
  // spent, reads answer as an owner that does not answer. A backend without such a notion ignores both calls.
  virtual void begin_change_reads(std::chrono::milliseconds budget) { (void)budget; }
  virtual void end_change_reads() {}

  virtual std::optional<std::vector<std::string>> types() = 0;
  virtual std::optional<std::vector<PasteboardItem>> items() = 0;
  // Whether the pasteboard has had no owner since its owner went away (the application quit, or closed what held
  // its copy), rather than being taken or cleared by someone. A backend that cannot tell answers false.
  virtual bool owner_gone() { return false; }
  virtual std::optional<std::string> string_for_type(std::string_view type) = 0;
  // Raw bytes of the type; nullopt when the pasteboard has no such type.
  virtual std::optional<std::string> data_for_type(std::string_view type) = 0;
  virtual std::optional<PropertyList> property_list_for_type(std::string_view type) = 0;

  // Writers: each replaces the whole contents and gives false when the pasteboard refused the write.
  virtual void clear_contents() = 0;
  virtual bool write_string(std::string_view text) = 0;
  virtual bool write_png(std::string_view png_bytes) = 0;
  virtual bool write_file_urls(const std::vector<std::string>& absolute_paths) = 0;
  // As write_string and write_png, with the concealment marker beside the contents, so that clipboard managers
  // that honour it (x-kde-passwordManagerHint "secret" on X11) keep no copy. A backend without one writes plainly.
  virtual bool write_concealed_string(std::string_view text) { return write_string(text); }
  virtual bool write_concealed_png(std::string_view png_bytes) { return write_png(png_bytes); }
};

// The reads of one change, for the life of the scope.
class ChangeReads {
 public:
  ChangeReads(Pasteboard& pasteboard, std::chrono::milliseconds budget) : pasteboard_(pasteboard) {
    pasteboard_.begin_change_reads(budget);
  }
  ~ChangeReads() { pasteboard_.end_change_reads(); }
  ChangeReads(const ChangeReads&) = delete;
  ChangeReads& operator=(const ChangeReads&) = delete;

 private:
  Pasteboard& pasteboard_;
};

}  // namespace quorvane::platform
