#pragma once

#include <functional>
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
  // The owner quits: nothing is left to read, the change count moves and owner_gone() is true until the next
  // contents.
  void lose_owner();

  // What the program's own writes put there, for assertions.
  Contents contents() const;
  void fail_writes(bool fail);
  int read_calls() const;
  // Reads made while no change's reads were open, and the budget the last opening gave.
  int reads_outside_change() const;
  std::chrono::milliseconds last_change_budget() const;
  // Runs at the start of every read, on the reading thread, without the fake's lock.
  void set_read_hook(std::function<void()> hook);

  std::int64_t change_count() override;
  // Woken by every setter above and every write: true once the count moved since the previous wait returned.
  bool wait_for_change(std::chrono::milliseconds timeout) override;
  void begin_change_reads(std::chrono::milliseconds budget) override;
  void end_change_reads() override;
  bool owner_gone() override;
  std::optional<std::vector<std::string>> types() override;
  std::optional<std::vector<PasteboardItem>> items() override;
  std::optional<std::string> string_for_type(std::string_view type) override;
  std::optional<std::string> data_for_type(std::string_view type) override;
  std::optional<PropertyList> property_list_for_type(std::string_view type) override;
  void clear_contents() override;
  bool write_string(std::string_view text) override;
  bool write_png(std::string_view png_bytes) override;
  bool write_file_urls(const std::vector<std::string>& absolute_paths) override;
  // The plain writes, with the concealed marker type after the contents' types.
  bool write_concealed_string(std::string_view text) override;
  bool write_concealed_png(std::string_view png_bytes) override;

 private:
  mutable std::mutex mutex_;  // guards every member below but `changed_`, which locks itself
  Contents contents_;
  std::int64_t change_count_ = 0;
  ChangeSignal changed_;
  bool fail_writes_ = false;
  bool owner_gone_ = false;
  int read_calls_ = 0;
  bool in_change_ = false;
  int reads_outside_change_ = 0;
  std::chrono::milliseconds last_change_budget_{0};
  std::function<void()> read_hook_;

  // Counts one read and runs the hook; the caller then takes the lock.
  void note_read();
  void add_concealed_marker();
};

}  // namespace quorvane::platform::fake
