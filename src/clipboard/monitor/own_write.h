#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::clipboard::monitor {

// The secrets that the program's own latest pasteboard write carries.
struct OwnSecrets {
  std::vector<std::string> ids;
  // The earliest of their expiries (a stored timestamp); none when no secret carried expires.
  std::optional<std::string> earliest_expiry;
};

// What the program's own latest pasteboard write holds: the change count the write made and the secrets it carries,
// so that a secret the store lets go does not stay on the clipboard. The writers note each write (main thread); the
// monitor asks whether a secret's expiry has come; any thread may ask.
class OwnWrite {
 public:
  // A write that left the pasteboard at `change_count`, carrying `secrets` (none for a write without secrets).
  void note(std::int64_t change_count, OwnSecrets secrets);
  // The ids of the secrets the write carries while the pasteboard is still at `change_count` (nothing changed it
  // since the write); empty once anything did.
  std::vector<std::string> secrets_still_held(std::int64_t change_count) const;
  // True once for the write, when the pasteboard is still at `change_count` and the earliest expiry of the secrets
  // it carries is before `now` (a stored timestamp).
  bool take_due_expiry(std::int64_t change_count, std::string_view now);
  // Forgets the write, once the program has cleared the pasteboard.
  void forget();

 private:
  mutable std::mutex mutex_;  // guards every member below
  std::int64_t change_count_ = -1;
  OwnSecrets secrets_;
};

}  // namespace quorvane::clipboard::monitor
