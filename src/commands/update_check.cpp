#include "commands/update_check.h"

#include <string>

namespace quorvane::commands {

nlohmann::ordered_json check_for_updates() {
  nlohmann::ordered_json result;
  result["available"] = false;
  result["message"] = "Auto-update is not configured yet. Download the latest build from " + std::string(kProductUrl) +
                      " when a new version ships.";
  result["product_url"] = kProductUrl;
  return result;
}

}  // namespace quorvane::commands
