#include "platform/fake/fake_pasteboard.h"

namespace quorvane::platform::fake {

void FakePasteboard::set_contents(Contents contents) {
  {
    std::lock_guard lock(mutex_);
    contents_ = std::move(contents);
    owner_gone_ = false;
    ++change_count_;
  }
  changed_.notify();
}

void FakePasteboard::lose_owner() {
  {
    std::lock_guard lock(mutex_);
    contents_ = Contents{};
    owner_gone_ = true;
    ++change_count_;
  }
  changed_.notify();
}

bool FakePasteboard::owner_gone() {
  std::lock_guard lock(mutex_);
  return owner_gone_;
}

void FakePasteboard::set_text(std::string text) {
  Contents contents;
  contents.types = std::vector<std::string>{std::string(kStringType)};
  contents.items = std::vector<PasteboardItem>{PasteboardItem{{{std::string(kStringType), text}}}};
  contents.data = {{std::string(kStringType), std::move(text)}};
  set_contents(std::move(contents));
}

void FakePasteboard::bump_change_count() {
  {
    std::lock_guard lock(mutex_);
    ++change_count_;
  }
  changed_.notify();
}

FakePasteboard::Contents FakePasteboard::contents() const {
  std::lock_guard lock(mutex_);
  return contents_;
}

void FakePasteboard::fail_writes(bool fail) {
  std::lock_guard lock(mutex_);
  fail_writes_ = fail;
}

int FakePasteboard::read_calls() const {
  std::lock_guard lock(mutex_);
  return read_calls_;
}

void FakePasteboard::note_read() {
  std::function<void()> hook;
  {
    std::lock_guard lock(mutex_);
    ++read_calls_;
    if (!in_change_) ++reads_outside_change_;
    hook = read_hook_;
  }
  if (hook) hook();
}

int FakePasteboard::reads_outside_change() const {
  std::lock_guard lock(mutex_);
  return reads_outside_change_;
}

std::chrono::milliseconds FakePasteboard::last_change_budget() const {
  std::lock_guard lock(mutex_);
  return last_change_budget_;
}

void FakePasteboard::set_read_hook(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  read_hook_ = std::move(hook);
}

void FakePasteboard::begin_change_reads(std::chrono::milliseconds budget) {
  std::lock_guard lock(mutex_);
  in_change_ = true;
  last_change_budget_ = budget;
}

void FakePasteboard::end_change_reads() {
  std::lock_guard lock(mutex_);
  in_change_ = false;
}

std::int64_t FakePasteboard::change_count() {
  std::lock_guard lock(mutex_);
  return change_count_;
}

bool FakePasteboard::wait_for_change(std::chrono::milliseconds timeout) { return changed_.wait(timeout); }

std::optional<std::vector<std::string>> FakePasteboard::types() {
  note_read();
  std::lock_guard lock(mutex_);
  return contents_.types;
}

std::optional<std::vector<PasteboardItem>> FakePasteboard::items() {
  note_read();
  std::lock_guard lock(mutex_);
  return contents_.items;
}

std::optional<std::string> FakePasteboard::string_for_type(std::string_view type) { return data_for_type(type); }

std::optional<std::string> FakePasteboard::data_for_type(std::string_view type) {
  note_read();
  std::lock_guard lock(mutex_);
  for (const auto& [name, bytes] : contents_.data) {
    if (name == type) return bytes;
  }
  return std::nullopt;
}

std::optional<PropertyList> FakePasteboard::property_list_for_type(std::string_view type) {
  note_read();
  std::lock_guard lock(mutex_);
  for (const auto& [name, list] : contents_.property_lists) {
    if (name == type) return list;
  }
  return std::nullopt;
}

void FakePasteboard::clear_contents() { set_contents(Contents{}); }

bool FakePasteboard::write_string(std::string_view text) {
  if (std::lock_guard lock(mutex_); fail_writes_) return false;
  set_text(std::string(text));
  return true;
}

bool FakePasteboard::write_png(std::string_view png_bytes) {
  if (std::lock_guard lock(mutex_); fail_writes_) return false;
  Contents contents;
  contents.types = std::vector<std::string>{std::string(kPngType)};
  contents.items = std::vector<PasteboardItem>{PasteboardItem{}};
  contents.data = {{std::string(kPngType), std::string(png_bytes)}};
  set_contents(std::move(contents));
  return true;
}

bool FakePasteboard::write_concealed_string(std::string_view text) {
  if (!write_string(text)) return false;
  add_concealed_marker();
  return true;
}

bool FakePasteboard::write_concealed_png(std::string_view png_bytes) {
  if (!write_png(png_bytes)) return false;
  add_concealed_marker();
  return true;
}

void FakePasteboard::add_concealed_marker() {
  std::lock_guard lock(mutex_);
  if (contents_.types) contents_.types->emplace_back(kConcealedType);
}

bool FakePasteboard::write_file_urls(const std::vector<std::string>& absolute_paths) {
  if (std::lock_guard lock(mutex_); fail_writes_) return false;
  Contents contents;
  contents.types = std::vector<std::string>{std::string(kFileUrlType)};
  PasteboardItem item;
  for (const auto& path : absolute_paths) {
    item.strings.emplace_back(std::string(kFileUrlType), "file://" + path);
  }
  contents.items = std::vector<PasteboardItem>{item};
  if (!absolute_paths.empty()) contents.data = {{std::string(kFileUrlType), "file://" + absolute_paths.front()}};
  set_contents(std::move(contents));
  return true;
}

}  // namespace quorvane::platform::fake
