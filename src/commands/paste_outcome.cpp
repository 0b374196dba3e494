/*
 * Turns a paste's outcome into JSON in which a missing error is written as null, not left out.
 */
#include "commands/paste_outcome.h"

namespace quorvane::commands {

nlohmann::ordered_json paste_outcome_json(const PasteOutcome& outcome) {
  nlohmann::ordered_json json;
  json["pasted"] = outcome.pasted;
  json["error"] = outcome.error ? nlohmann::ordered_json(*outcome.error) : nlohmann::ordered_json(nullptr);
  return json;
}

}  // namespace quorvane::commands
