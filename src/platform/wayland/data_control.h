#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "platform/shared/offered_formats.h"

namespace quorvane::platform::wayland {

// The MIME type that the program's own clipboard contents carry beside their formats: a selection that offers it
// was written by this program, whichever connection reads it.
inline constexpr std::string_view kOwnContentsMarker = "application/x-quorvane-own-contents";

// The clipboard of a Wayland seat through data control (ext_data_control_v1, else zwlr_data_control_manager_v1),
// on a connection of its own with one service thread that makes every libwayland call on it. The compositor
// tells data-control clients of every new selection with its MIME types, whichever window has the focus; the
// service thread keeps the current one and serves what the program wrote. Safe to call from any thread.
class DataControl {
 public:
  // Connects to `display_name` ($WAYLAND_DISPLAY when empty) and binds the data-control manager named
  // `interface` (wayland_globals.h) and the first seat. Fails when any of them is missing.
  static Result<std::unique_ptr<DataControl>> open(const std::string& display_name, std::string_view interface);
  ~DataControl();
  DataControl(const DataControl&) = delete;
  DataControl& operator=(const DataControl&) = delete;

  // Selections seen so far that the program did not write, plus the program's counted writes.
  std::int64_t change_count() const;
  // Woken as soon as the service thread sees a counted change.
  bool wait_for_change(std::chrono::milliseconds timeout);

  struct Selection {
    std::uint64_t serial = 0;  // grows with every selection the compositor announces
    bool owned = false;        // false: the clipboard is empty
    bool own = false;          // the program's own contents
    std::vector<std::string> mime_types;  // kOwnContentsMarker left out
  };
  // The current selection, known without a round trip; nullopt once the connection is lost.
  std::optional<Selection> selection() const;

  // The reading end of a pipe on which the owner of selection `serial` sends its `mime_type` (the end closes when
  // the owner is done); -1 when that selection is no longer current or the connection is lost.
  int receive(std::uint64_t serial, std::string_view mime_type);

  // Makes `formats` the clipboard, served by the service thread until another client takes the clipboard.
  // Returns once the compositor has the new selection; false when it could not be set in time. A `counted` write
  // adds one to the change count before it returns; its own selection is never counted again.
  bool set_selection(shared::Formats formats, bool counted);

  struct Service;  // the connection and its thread

 private:
  explicit DataControl(std::unique_ptr<Service> service);

  std::unique_ptr<Service> service_;
};

}  // namespace quorvane::platform::wayland
