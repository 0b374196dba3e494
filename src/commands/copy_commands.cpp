#include "commands/copy_commands.h"

#include "commands/item_json.h"
#include "commands/item_lookup.h"
#include "commands/pasteboard_writer.h"
#include "commands/snippet_commands.h"

namespace quorvane::commands {
namespace {

using persistence::DbState;

// Writes the recognised text of the image item `id`, looked up unchanged (a blank id is simply not found). The
// gate is armed only once there is a text to write; the lock is held through the write.
Result<void> copy_ocr_text(std::string_view id, DbState& db, CaptureGate& gate, platform::Pasteboard& pasteboard) {
  auto guard = db.lock();
  if (!guard) return fail(std::move(guard.error()));
  auto item = existing_item(guard->connection(), id);
  if (!item) return fail(std::move(item.error()));
  if (!item->ocr_text) return fail(AppError::unsupported_payload());
  // The recognised text of a secret's picture is the secret.
  return write_text_with_gate(pasteboard, gate, *item->ocr_text, secrets_of(*item));
}

void run_copy_item_to_clipboard(CommandCall& call) {
  auto id = call.arg(call.args().text("id"));
  if (!id) return;
  auto states = call.states<DbState, AppPaths, CaptureGate, platform::Pasteboard>("db", "paths", "gate", "pasteboard");
  if (!states) return;
  auto [db, paths, gate, pasteboard] = *std::move(states);
  respond_item(call, write_item_to_pasteboard(*id, *db, *paths, *gate, *pasteboard));
}

void run_copy_ocr_text(CommandCall& call) {
  auto id = call.arg(call.args().text("id"));
  if (!id) return;
  auto states = call.states<DbState, CaptureGate, platform::Pasteboard>("db", "gate", "pasteboard");
  if (!states) return;
  auto [db, gate, pasteboard] = *std::move(states);
  call.answer(copy_ocr_text(*id, *db, *gate, *pasteboard));
}

void run_copy_snippet(CommandCall& call) {
  auto id = call.arg(call.args().text("id"));
  if (!id) return;
  auto states = call.states<DbState, CaptureGate, platform::Pasteboard>("db", "gate", "pasteboard");
  if (!states) return;
  auto [db, gate, pasteboard] = *std::move(states);
  call.answer(write_snippet_to_pasteboard(*id, *db, *gate, *pasteboard), snippet_json);
}

constexpr CommandEntry kCopyCommands[] = {
    {"copy_item_to_clipboard", run_copy_item_to_clipboard},
    {"copy_ocr_text", run_copy_ocr_text},
    {"copy_snippet", run_copy_snippet},
};

}  // namespace

CommandTable copy_commands() { return kCopyCommands; }

}  // namespace quorvane::commands
