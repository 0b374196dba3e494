#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/result.h"

namespace quorvane::platform::wayland {

// A toplevel window of any client as the compositor lists it.
struct Toplevel {
  std::uint64_t id = 0;  // this list's own number for it, never reused
  std::string app_id;
  std::string title;
};

// The compositor's toplevel windows through zwlr_foreign_toplevel_manager_v1, on a connection and thread of their
// own that follow every change. Safe to call from any thread.
class ToplevelList {
 public:
  // Fails when the compositor offers no foreign-toplevel list or no seat.
  static Result<std::unique_ptr<ToplevelList>> open(const std::string& display_name = {});
  ~ToplevelList();

  // The toplevel the compositor shows as activated (the one with the keyboard focus); nullopt when none is.
  std::optional<Toplevel> activated() const;
  // Asks the compositor to activate toplevel `id`; false when it is gone or the request could not be sent.
  bool activate(std::uint64_t id);

  struct Service;

 private:
  explicit ToplevelList(std::unique_ptr<Service> service);
  std::unique_ptr<Service> service_;
};

}  // namespace quorvane::platform::wayland
