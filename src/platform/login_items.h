#pragma once

#include <expected>
#include <string>

namespace quorvane::platform {

// Starting the program when the user logs in.
class LoginItems {
 public:
  virtual ~LoginItems() = default;

  // Makes the program start at login, with the single argument "--hidden". Gives the failure's text.
  virtual std::expected<void, std::string> enable() = 0;
  // Stops the program from starting at login; not being enabled is no error. Gives the failure's text.
  virtual std::expected<void, std::string> disable() = 0;
};

}  // namespace quorvane::platform
