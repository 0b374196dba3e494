#include "commands/copy_commands.h"

#include "commands/pasteboard_writer.h"
#include "persistence/repository.h"

namespace quorvane::commands {
namespace {

using persistence::DbState;

// Writes the recognised text of the image item `id`, looked up unchanged (a blank id is simply not found). The
// gate is armed only once there is a text to write; the lock is held through the write.
Result<void> copy_ocr_text(std::string_view id, DbState& db, CaptureGate& gate, platform::Pasteboard& pasteboard) {
  auto guard = db.lock();
  if (!guard) return fail(std::move(guard.error()));
  auto found = persistence::get_item(guard->connection(), id);
  if (!found) return fail(std::move(found.error()));
  if (!*found) return fail(AppError::not_found());
  if (!(*found)->ocr_text) return fail(AppError::unsupported_payload());
  return write_text_with_gate(pasteboard, gate, *(*found)->ocr_text);
}

void run_copy_ocr_text(CommandCall& call) {
  auto id = call.arg(call.args().text("id"));
  if (!id) return;
  auto db = call.state<DbState>("db");
  if (!db) return;
  auto gate = call.state<CaptureGate>("gate");
  if (!gate) return;
  auto pasteboard = call.state<platform::Pasteboard>("pasteboard");
  if (!pasteboard) return;
  auto copied = copy_ocr_text(*id, *db, *gate, *pasteboard);
  if (!copied) {
    call.fail(copied.error());
    return;
  }
  call.resolve(nlohmann::json(nullptr));
}

constexpr CommandEntry kCopyCommands[] = {
    {"copy_ocr_text", run_copy_ocr_text},
};

}  // namespace

CommandTable copy_commands() { return kCopyCommands; }

}  // namespace quorvane::commands
