#pragma once

#include "core/result.h"

namespace quorvane::platform {

// Starting the program when the user logs in.
class LoginItems {
 public:
  virtual ~LoginItems() = default;

  // Makes the program start at login, with the single argument "--hidden". Fails with an internal error.
  virtual Result<void> enable() = 0;
  // Stops the program from starting at login; not being enabled is no error. Fails with an internal error.
  virtual Result<void> disable() = 0;
};

}  // namespace quorvane::platform
