#pragma once

#include <mutex>

#include "platform/change_signal.h"
#include "platform/pasteboard.h"

namespace quorvane::platform::fake {

// An in-memory pasteboard that tests drive directly. Every setter bumps the change count, like a copy, and wakes
// a waiting watcher.
class FakePasteboard final : public Pasteboard {
 public:
  struct Contents {
    std::optional<std::vector<std::string>> types = std::vector<std::string>{};  // nullopt: nil
    std::optional<std::vector<PasteboardItem>> items = std::vector<PasteboardItem>{};
    std::vector<std::pair<std::string, std::string>> data;  // bytes by type, for string and data reads
    std::vector<std::pair<std::string, PropertyList>> property_lists;
  };

  // Replaces the contents as another application's copy would, and bumps the change count.
  void set_contents(Contents contents);
  // A plain text copy: one item with the string type.
  void set_text(std::string text);
  void bump_change_count();

  // What the program's own writes put there, for assertions.
  Contents contents() const;
  void fail_writes(bool fail);
  int read_calls() const;

  std::int64_t change_count() override;
  // Woken by every setter above and every write: true once the count moved since the previous wait returned.
  bool wait_for_change(std::chrono::milliseconds timeout) override;
  std::optional<std::vector<std::string>> types() override;
  std::optional<std::vector<PasteboardItem>> items() override;
  std::optional<std::string> string_for_type(std::string_view type) override;
  std::optional<std::string> data_for_type(std::string_view type) override;
  std::optional<PropertyList> property_list_for_type(std::string_view type) override;
  void clear_contents() override;
  bool write_string(std::string_view text) override;
  bool write_png(std::string_view png_bytes) override;
  bool write_file_urls(const std::vector<std::string>& absolute_paths) override;

 private:
  mutable std::mutex mutex_;  // guards every member below but `changed_`, which locks itself
  Contents contents_;
  std::int64_t change_count_ = 0;
  ChangeSignal changed_;
  bool fail_writes_ = false;
  int read_calls_ = 0;
};

}  // namespace quorvane::platform::fake
