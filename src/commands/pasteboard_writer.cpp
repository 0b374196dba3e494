/*
 * Puts history items, snippets and plain text on the pasteboard and keeps a note of which
 * sensitive items lie there. An item is looked up by id and routed by its kind to the text, file
 * or image writer. The gated writes follow one order: arm skip_next, write, then either disarm on
 * failure or note the new change count with the secrets written. That note is what
 * clear_purged_secrets later compares with the current change count and the database, to empty the
 * pasteboard once a held item is gone.
 */
#include "commands/pasteboard_writer.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "clipboard/image/image_decode.h"
#include "clipboard/image/png_encode.h"
#include "commands/item_lookup.h"
#include "core/path_lookup.h"
#include "core/unicode_whitespace.h"
#include "core/whole_file.h"
#include "persistence/image_files.h"
#include "persistence/repository.h"

namespace quorvane::commands {
namespace {

using persistence::ClipboardItem;
using persistence::ItemKind;

// The size test comes first, so input shorter than the prefix is never read past its end. The cast
// matters where char is signed: there '\x89' is -119 and would not equal the byte 137.
bool starts_with_bytes(std::span<const std::uint8_t> bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                                                     [](char p, auto b) { return static_cast<std::uint8_t>(p) == b; });
}

// The image in `bytes`, decoded by the codec that their leading bytes name.
std::optional<clipboard::RgbaImage> decode_stored_image(std::span<const std::uint8_t> bytes) {
  using namespace std::string_view_literals;
  if (starts_with_bytes(bytes, "\x89PNG\r\n\x1a\n"sv)) return clipboard::decode_png(bytes);
  // Both TIFF marks contain a NUL byte, so the sv suffix is needed to keep their full length of 4.
  // Built from a plain C string, "MM\0*" would shrink to "MM" and match far more input.
  if (starts_with_bytes(bytes, "II*\0"sv) || starts_with_bytes(bytes, "MM\0*"sv)) return clipboard::decode_tiff(bytes);
  if (starts_with_bytes(bytes, "\xff\xd8\xff"sv)) return clipboard::decode_jpeg(bytes);
  return std::nullopt;
}

// Disarms the gate when the write it was armed for fails.
template <class T>
Result<T> disarm_on_failure(CaptureGate& gate, Result<T> result) {
  // Only failure clears the flag; after a success it stays set.
  if (!result) gate.skip_next.store(false);
  return result;
}

Result<void> write_file_reference(platform::Pasteboard& pasteboard, const std::string& path) {
  pasteboard.clear_contents();
  // Any entry counts, a folder too; a path holding a NUL byte names none, and neither does one whose file system
  // has not answered within its time (this runs on the main thread).
  if (!look_up_path(path).entry()) return fail(AppError::clipboard_unavailable());
  if (!pasteboard.write_file_urls({path})) return fail(AppError::clipboard_unavailable());
  return {};
}

Result<void> write_stored_image(platform::Pasteboard& pasteboard, const AppPaths& paths,
                                const std::optional<std::string>& image_path, Concealment concealment) {
  if (!image_path) return fail(AppError::unsupported_payload());
  // Must run before the join below: joining with an absolute path drops data_dir, so "/tmp/a.png"
  // would be read from /tmp.
  if (auto valid = persistence::validate_image_path(*image_path); !valid) return valid;
  auto bytes = read_whole_file(paths.data_dir / *image_path);
  // Every failed read is answered as NotFound, whatever the cause.
  if (!bytes) return fail(AppError::not_found());
  return write_image_to_pasteboard(pasteboard, *bytes, concealment);
}

// A file reference keeps its path in plain_text, so it needs that field just as the text kinds do.
// Kinds without a case of their own are written as text.
Result<void> write_by_kind(platform::Pasteboard& pasteboard, const AppPaths& paths, const ClipboardItem& item) {
  const Concealment concealment = item.is_sensitive ? Concealment::Concealed : Concealment::Plain;
  switch (item.kind) {
    case ItemKind::Image:
      return write_stored_image(pasteboard, paths, item.image_path, concealment);
    case ItemKind::FileReference:
      if (!item.plain_text) return fail(AppError::unsupported_payload());
      return write_file_reference(pasteboard, *item.plain_text);
    default:
      if (!item.plain_text) return fail(AppError::unsupported_payload());
      return write_text_to_pasteboard(pasteboard, *item.plain_text, concealment);
  }
}

}  // namespace

Result<void> write_text_to_pasteboard(platform::Pasteboard& pasteboard, std::string_view text,
                                      Concealment concealment) {
  const bool written =
      concealment == Concealment::Concealed ? pasteboard.write_concealed_string(text) : pasteboard.write_string(text);
  if (!written) return fail(AppError::clipboard_unavailable());
  return {};
}

Result<void> write_image_to_pasteboard(platform::Pasteboard& pasteboard, std::span<const std::uint8_t> bytes,
                                       Concealment concealment) {
  // Stored PNG, TIFF and JPEG images all leave as PNG, encoded anew from the decoded pixels.
  // Decoding and encoding finish before the first pasteboard call, so a failure in either leaves
  // the current contents in place.
  auto image = decode_stored_image(bytes);
  if (!image) return fail(AppError::unsupported_payload());
  auto png = clipboard::encode_png(image->pixels, image->width, image->height);
  if (!png) return fail(AppError::clipboard_unavailable());
  // Only a view: `png` has to stay alive until the write returns.
  const std::string_view png_bytes(reinterpret_cast<const char*>(png->data()), png->size());
  const bool written = concealment == Concealment::Concealed ? pasteboard.write_concealed_png(png_bytes)
                                                             : pasteboard.write_png(png_bytes);
  if (!written) return fail(AppError::clipboard_unavailable());
  return {};
}

Result<void> write_text_with_gate(platform::Pasteboard& pasteboard, CaptureGate& gate, std::string_view text,
                                  clipboard::monitor::OwnSecrets secrets) {
  // Read from `secrets` before it is moved into the note below. One id is enough to conceal the
  // whole text.
  const Concealment concealment = secrets.ids.empty() ? Concealment::Plain : Concealment::Concealed;
  // Armed before the write, so the new contents are never on the pasteboard while the flag is
  // still down.
  gate.skip_next.store(true);
  auto written = disarm_on_failure(gate, write_text_to_pasteboard(pasteboard, text, concealment));
  // The count is read after the write, so the note belongs to the contents just written.
  if (written) gate.own_write.note(pasteboard.change_count(), std::move(secrets));
  return written;
}

// The empty result for an item that is not sensitive is what makes write_text_with_gate choose a
// plain write.
clipboard::monitor::OwnSecrets secrets_of(const ClipboardItem& item) {
  if (!item.is_sensitive) return {};
  return {{item.id}, item.secret_expires_at};
}

// Answers true only when the pasteboard was cleared. One missing item is enough: if a text joined
// from items a and b is held and only b was deleted, everything is cleared.
Result<bool> clear_purged_secrets(CaptureGate& gate, persistence::DbState& db, platform::Pasteboard& pasteboard) {
  const auto held = gate.own_write.secrets_still_held(pasteboard.change_count());
  if (held.empty()) return false;
  {
    // The lock covers the lookups only and is released before the pasteboard is touched.
    auto guard = db.lock();
    if (!guard) return fail(std::move(guard.error()));
    bool purged = false;
    for (const auto& id : held) {
      auto found = persistence::get_item(guard->connection(), id);
      if (!found) return fail(std::move(found.error()));
      // The loop goes on after a hit, so a store error on a later id still fails the call and
      // nothing is cleared.
      if (!*found) purged = true;
    }
    if (!purged) return false;
  }
  pasteboard.clear_contents();
  gate.own_write.forget();
  return true;
}

Result<ClipboardItem> write_item_to_pasteboard(std::string_view id, persistence::DbState& db, const AppPaths& paths,
                                               CaptureGate& gate, platform::Pasteboard& pasteboard) {
  // Trimming serves this test alone; the lookup gets the id with its white space.
  if (trim_unicode_whitespace(id).empty()) return fail(AppError::invalid_input("id required"));
  // Held until the function returns, so reading the image file, converting it and writing the
  // pasteboard all happen under the database lock.
  auto guard = db.lock();
  if (!guard) return fail(std::move(guard.error()));
  auto item = existing_item(guard->connection(), id);
  if (!item) return item;
  gate.skip_next.store(true);
  if (auto written = disarm_on_failure(gate, write_by_kind(pasteboard, paths, *item)); !written) {
    return fail(std::move(written.error()));
  }
  gate.own_write.note(pasteboard.change_count(), secrets_of(*item));
  return item;
}

Result<persistence::Snippet> write_snippet_to_pasteboard(std::string_view id, persistence::DbState& db,
                                                         CaptureGate& gate, platform::Pasteboard& pasteboard) {
  // Declared outside the block so that the snippet outlives the lock, which is dropped before the
  // pasteboard write.
  std::optional<persistence::Snippet> snippet;
  {
    auto guard = db.lock();
    if (!guard) return fail(std::move(guard.error()));
    auto found = persistence::get_snippet(guard->connection(), id);
    if (!found) return fail(std::move(found.error()));
    if (!*found) return fail(AppError::not_found());
    snippet = std::move(*found);
  }
  if (auto written = write_text_with_gate(pasteboard, gate, snippet->body); !written) {
    return fail(std::move(written.error()));
  }
  return std::move(*snippet);
}

}  // namespace quorvane::commands
