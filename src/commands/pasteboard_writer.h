#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "clipboard/monitor/capture_gate.h"
#include "core/app_paths.h"
#include "core/result.h"
#include "persistence/clipboard_item.h"
#include "persistence/db_state.h"
#include "persistence/snippets.h"
#include "platform/pasteboard.h"

// The only code that writes the pasteboard. The writers that take the capture gate arm its `skip_next` before
// their first pasteboard call and disarm it again when the write fails, so that the monitor skips exactly the
// change that a successful write makes. Main thread only, like every pasteboard write.

namespace quorvane::commands {

using clipboard::monitor::CaptureGate;

// Whether a write carries the concealment marker: the writes of sensitive items do, so that other clipboard
// managers do not keep the secret.
enum class Concealment { Plain, Concealed };

// Replaces the contents with one text. Fails only with ClipboardUnavailable.
Result<void> write_text_to_pasteboard(platform::Pasteboard& pasteboard, std::string_view text,
                                      Concealment concealment = Concealment::Plain);

// Decodes stored image bytes (PNG, TIFF or JPEG, told apart by their leading bytes) and replaces the contents
// with the decoded pixels, written as a PNG of their own. UnsupportedPayload when the bytes are no decodable
// image, and the pasteboard is then untouched; ClipboardUnavailable when the pasteboard refuses.
Result<void> write_image_to_pasteboard(platform::Pasteboard& pasteboard, std::span<const std::uint8_t> bytes,
                                       Concealment concealment = Concealment::Plain);

// Writes the history item `id` by its kind: an image's stored PNG as an image, a file reference as the file's
// URL (after checking that something exists at its path), any other kind as its plain text. Gives the row as it
// was read; the store does not change. A sensitive item is written concealed. The id is looked up unchanged; a
// blank one is InvalidInput "id required". A successful write is noted in the gate's `own_write`.
// Holds the DbState lock from the lookup to the end of the write.
Result<persistence::ClipboardItem> write_item_to_pasteboard(std::string_view id, persistence::DbState& db,
                                                            const AppPaths& paths, CaptureGate& gate,
                                                            platform::Pasteboard& pasteboard);

// Looks the snippet `id` up (unchanged) under the DbState lock, then, with the lock released, arms the gate and
// writes its body as text. Gives the snippet written; a missing one is NotFound.
Result<persistence::Snippet> write_snippet_to_pasteboard(std::string_view id, persistence::DbState& db,
                                                         CaptureGate& gate, platform::Pasteboard& pasteboard);

// Arms the gate, writes `text` (concealed when it carries `secrets`), and disarms the gate again when the write
// fails; a successful write is noted in the gate's `own_write` with its secrets.
Result<void> write_text_with_gate(platform::Pasteboard& pasteboard, CaptureGate& gate, std::string_view text,
                                  clipboard::monitor::OwnSecrets secrets = {});

// The secrets an item carries onto the pasteboard: itself when it is sensitive, with its expiry.
clipboard::monitor::OwnSecrets secrets_of(const persistence::ClipboardItem& item);

// Clears the pasteboard when it still holds the program's own latest write (nothing replaced it since) and that
// write carries a secret that the store no longer has (purged). True when it cleared. Main thread only.
Result<bool> clear_purged_secrets(CaptureGate& gate, persistence::DbState& db, platform::Pasteboard& pasteboard);

}  // namespace quorvane::commands
