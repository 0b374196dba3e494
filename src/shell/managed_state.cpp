#include "shell/managed_state.h"

namespace quorvane::shell {

std::string state_not_managed_text(std::string_view field, std::string_view command) {
  return "state not managed for field " + std::string(field) + " on command " + std::string(command) +
         ", register the state with manage() before this command runs";
}

}  // namespace quorvane::shell
