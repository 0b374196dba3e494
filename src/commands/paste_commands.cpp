#include "commands/paste_commands.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "commands/paste_queue.h"
#include "commands/pasteboard_writer.h"
#include "commands/synthetic_paste.h"
#include "persistence/repository.h"
#include "persistence/settings.h"
#include "shelf/shelf_window.h"

namespace quorvane::commands {
namespace {

using persistence::DbState;

// The shared state every paste command reads, in the order the commands read it.
struct PasteServices {
  std::shared_ptr<DbState> db;
  std::shared_ptr<CaptureGate> gate;
  std::shared_ptr<platform::Pasteboard> pasteboard;
  std::shared_ptr<platform::Keyboard> keyboard;
  std::shared_ptr<platform::Workspace> workspace;
};

std::optional<PasteServices> paste_services(CommandCall& call) {
  auto states = call.states<DbState, CaptureGate, platform::Pasteboard, platform::Keyboard, platform::Workspace>(
      "db", "gate", "pasteboard", "keyboard", "workspace");
  if (!states) return std::nullopt;
  return std::make_from_tuple<PasteServices>(*std::move(states));
}

// "copy_only" leaves the keystroke out. A setting that cannot be read pastes, as the default does.
bool copy_only(DbState& db) {
  auto guard = db.lock();
  if (!guard) return false;
  auto behavior = persistence::read_text_setting(guard->connection(), "paste_behavior", "copy_and_attempt_paste");
  return behavior && *behavior == "copy_only";
}

// The step after a successful write: the paste keystroke, unless the user only copies. The paste answers its
// outcome from a thread of its own once the keys are posted or given up; the main thread goes on at once.
void paste_step(CommandCall& call, const PasteServices& services) {
  if (copy_only(*services.db)) return call.resolve(paste_outcome_json(PasteOutcome{false, std::nullopt}));
  start_simulate_paste(services.keyboard, services.workspace, [responder = call.responder()](PasteOutcome outcome) {
    responder.resolve_json_text(paste_outcome_json(outcome).dump());
  });
}

// Closes the shelf, pastes and answers the outcome.
void close_and_paste(CommandCall& call, const PasteServices& services) {
  shelf::close_shelf(call.app());
  paste_step(call, services);
}

std::string separator_text(const std::optional<std::string>& separator) {
  if (separator == "tab") return "\t";
  if (separator == "space") return " ";
  if (separator == "comma") return ", ";
  return "\n";
}

// The joined text and the sensitive items that went into it, so that the text is written concealed.
struct JoinedText {
  std::string text;
  clipboard::monitor::OwnSecrets secrets;
};

void add_secrets(clipboard::monitor::OwnSecrets& into, clipboard::monitor::OwnSecrets more) {
  for (auto& id : more.ids) into.ids.push_back(std::move(id));
  if (more.earliest_expiry && (!into.earliest_expiry || *more.earliest_expiry < *into.earliest_expiry)) {
    into.earliest_expiry = std::move(more.earliest_expiry);
  }
}

// The plain texts of the items, in the order of `ids` (repeats included), joined by the separator. Missing items
// and items without a plain text are left out; a store error ends the lookup. When nothing is left there is
// nothing to paste, and the user's clipboard is not replaced by an empty text: NotFound when no id names an
// item, else UnsupportedPayload.
Result<JoinedText> joined_plain_texts(DbState& db, const std::vector<std::string>& ids,
                                      const std::optional<std::string>& separator) {
  auto guard = db.lock();
  if (!guard) return fail(std::move(guard.error()));
  const std::string between = separator_text(separator);
  JoinedText joined;
  bool any_item = false;
  bool any_text = false;
  for (const auto& id : ids) {
    auto found = persistence::get_item(guard->connection(), id);
    if (!found) return fail(std::move(found.error()));
    if (!*found) continue;
    any_item = true;
    if (!(*found)->plain_text) continue;
    if (any_text) joined.text += between;
    joined.text += *(*found)->plain_text;
    add_secrets(joined.secrets, secrets_of(**found));
    any_text = true;
  }
  if (!any_item) return fail(AppError::not_found());
  if (!any_text) return fail(AppError::unsupported_payload());
  return joined;
}

void run_paste_item(CommandCall& call) {
  auto id = call.arg(call.args().text("id"));
  if (!id) return;
  auto paths = call.state<AppPaths>("paths");
  if (!paths) return;
  auto services = paste_services(call);
  if (!services) return;
  auto written = write_item_to_pasteboard(*id, *services->db, *paths, *services->gate, *services->pasteboard);
  if (!written) return call.fail(written.error());
  close_and_paste(call, *services);
}

void run_paste_items_joined(CommandCall& call) {
  auto ids = call.arg(call.args().text_list("ids"));
  if (!ids) return;
  auto separator = call.arg(call.args().optional_text("separator"));
  if (!separator) return;
  auto services = paste_services(call);
  if (!services) return;
  if (ids->empty()) return call.fail(AppError::invalid_input("nothing selected"));
  auto joined = joined_plain_texts(*services->db, *ids, *separator);
  if (!joined) return call.fail(joined.error());
  if (auto written =
          write_text_with_gate(*services->pasteboard, *services->gate, joined->text, std::move(joined->secrets));
      !written) {
    return call.fail(written.error());
  }
  close_and_paste(call, *services);
}

void run_paste_items_one_by_one(CommandCall& call) {
  auto ids = call.arg(call.args().text_list("ids"));
  if (!ids) return;
  auto states = call.states<AppPaths, PasteQueue>("paths", "queue");
  if (!states) return;
  auto [paths, queue] = *std::move(states);
  auto services = paste_services(call);
  if (!services) return;
  if (ids->empty()) return call.fail(AppError::invalid_input("nothing selected"));
  auto written = write_item_to_pasteboard(ids->front(), *services->db, *paths, *services->gate, *services->pasteboard);
  if (!written) return call.fail(written.error());
  queue->replace(
      std::vector<std::string>(std::make_move_iterator(ids->begin() + 1), std::make_move_iterator(ids->end())));
  close_and_paste(call, *services);
}

void run_paste_snippet(CommandCall& call) {
  auto id = call.arg(call.args().text("id"));
  if (!id) return;
  auto services = paste_services(call);
  if (!services) return;
  auto written = write_snippet_to_pasteboard(*id, *services->db, *services->gate, *services->pasteboard);
  if (!written) return call.fail(written.error());
  close_and_paste(call, *services);
}

void run_paste_next_queued(CommandCall& call) {
  auto states = call.states<AppPaths, PasteQueue>("paths", "queue");
  if (!states) return;
  auto [paths, queue] = *std::move(states);
  auto services = paste_services(call);
  if (!services) return;
  auto next = queue->take_first();
  if (!next) return call.resolve(paste_outcome_json(PasteOutcome{false, "queue_empty"}));
  auto written = write_item_to_pasteboard(*next, *services->db, *paths, *services->gate, *services->pasteboard);
  if (!written) return call.fail(written.error());
  paste_step(call, *services);
}

constexpr CommandEntry kPasteCommands[] = {
    {"paste_item", run_paste_item},
    {"paste_items_joined", run_paste_items_joined},
    {"paste_items_one_by_one", run_paste_items_one_by_one},
    {"paste_next_queued", run_paste_next_queued},
    {"paste_snippet", run_paste_snippet},
};

}  // namespace

CommandTable paste_commands() { return kPasteCommands; }

}  // namespace quorvane::commands
