#include "clipboard/monitor/monitor_loop.h"

#include <filesystem>
#include <utility>

#include <fmt/format.h>

#include "clipboard/capture_fields.h"
#include "clipboard/classify.h"
#include "clipboard/file_url.h"
#include "clipboard/image/normalize.h"
#include "clipboard/monitor/frontmost_app.h"
#include "clipboard/pasteboard_snapshot.h"
#include "clipboard/secret_detector.h"
#include "core/timestamp.h"
#include "core/path_lookup.h"
#include "persistence/item_kind.h"
#include "persistence/repository.h"
#include "persistence/settings.h"

namespace quorvane::clipboard::monitor {

namespace {

bool has_marker_type(const std::optional<std::vector<std::string>>& types) {
  if (!types) return false;
  for (const auto& type : *types) {
    if (type == platform::kConcealedType || type == platform::kTransientType) return true;
  }
  return false;
}

// Whether the file system shows the copied path's entry, and the store under it, within its time. A path that
// is not answered for (a mount that stopped answering) is no store file: the store's own file system answers.
struct CopiedPath {
  bool exists = false;
  bool is_store = false;
};

CopiedPath look_at_copied_path(const std::string& path, const AppPaths& paths) {
  const PathLookup lookup = look_up_path(path);
  return {lookup.entry(), lookup.entry() && paths.is_store_file(lookup.identity())};
}

persistence::NewClipboardItem to_new_item(CaptureFields fields) {
  persistence::NewClipboardItem item;
  item.kind = persistence::parse_item_kind(fields.kind);
  item.content_hash = std::move(fields.content_hash);
  item.plain_text = std::move(fields.plain_text);
  item.rich_text = std::move(fields.rich_text);
  item.color_hex = std::move(fields.color_hex);
  item.link_title = std::move(fields.link_title);
  item.png_bytes = std::move(fields.png_bytes);
  item.byte_size = fields.byte_size;
  return item;
}

// What the change is, before any record field is filled.
struct Decision {
  enum class Kind { FileReference, Text, Image, Nothing, Drop } kind = Kind::Nothing;
  std::string path;  // file reference only
};

// A copy of the store or of a file SQLite keeps beside it is never a file reference: a card for it would have the
// page ask for its preview and its icon.
Decision decide(const PasteboardSnapshot& snapshot, const AppPaths& paths) {
  const bool has_text = snapshot.text.has_value() && !snapshot.text->empty();
  const bool has_file_path = snapshot.file_path.has_value() && !snapshot.file_path->empty();
  const CopiedPath listed = has_file_path ? look_at_copied_path(*snapshot.file_path, paths) : CopiedPath{};
  if (snapshot.text) {
    if (auto parsed = parse_file_url(*snapshot.text)) {
      if (const CopiedPath named = look_at_copied_path(*parsed, paths); named.exists) {
        if (named.is_store || listed.is_store) return {Decision::Kind::Drop, {}};
        return {Decision::Kind::FileReference, has_file_path ? *snapshot.file_path : *parsed};
      }
    }
  }
  if (has_file_path) {
    if (listed.is_store) return {Decision::Kind::Drop, {}};
    return {Decision::Kind::FileReference, *snapshot.file_path};
  }
  if (has_text) {
    if (snapshot.text->size() > kMaxTextBytes) return {Decision::Kind::Drop, {}};
    return {Decision::Kind::Text, {}};
  }
  if (snapshot.image) return {Decision::Kind::Image, {}};
  return {Decision::Kind::Nothing, {}};
}

// Hands the change back so that the next poll reads it again, up to kMaxRetries times.
void apply_retry_rule(CaptureGate& gate, std::int64_t count, std::int64_t previous) {
  const std::uint32_t before = gate.retry_count.fetch_add(1);
  if (before >= kMaxRetries) {
    gate.retry_count.store(0);
    return;
  }
  gate.retry_change_count.store(count);
  gate.last_change_count.store(previous);
}

}  // namespace

void seed_capture_gate(MonitorContext& context) {
  context.gate.last_change_count.store(context.pasteboard.change_count());
}

namespace {

struct OcrRequest {
  std::string item_id;
  std::vector<std::uint8_t> png;
};

// What the settings say before the pasteboard is read.
struct CaptureSettings {
  bool enabled = true;
  bool save_from_iphone = true;
};

// The settings the capture starts from, and the purge of expired secrets that a change passing the gate brings.
Result<CaptureSettings> start_capture(persistence::Connection& db, const AppPaths& paths) {
  const auto capture_enabled = persistence::get_bool_setting(db, "capture_enabled", true);
  if (!capture_enabled) return fail(capture_enabled.error());
  if (!*capture_enabled) return CaptureSettings{false, true};
  (void)persistence::purge_expired_secrets(db, paths.data_dir);
  return CaptureSettings{true, persistence::get_bool_setting(db, "save_from_iphone", true).value_or(true)};
}

// The record of the change, read and classified without the store lock; nullopt when there is nothing to store.
Result<std::optional<persistence::NewClipboardItem>> read_record(MonitorContext& context, std::int64_t count,
                                                                 std::int64_t previous, bool save_from_iphone) {
  using Record = std::optional<persistence::NewClipboardItem>;
  const auto origin = read_device_origin(context.pasteboard);
  if (origin && !save_from_iphone) return Record();

  auto snapshot = read_pasteboard_snapshot(context.pasteboard);
  if (!snapshot) return fail(std::move(snapshot.error()));

  Decision decision = decide(*snapshot, context.paths);
  Record record;
  switch (decision.kind) {
    case Decision::Kind::Drop:
      return Record();
    case Decision::Kind::Nothing:
      apply_retry_rule(context.gate, count, previous);
      return Record();
    case Decision::Kind::FileReference:
      if (decision.path.empty() || decision.path.size() > kMaxTextBytes) return Record();
      record = to_new_item(file_reference_fields(std::move(decision.path)));
      break;
    case Decision::Kind::Text:
      // HTML longer than a text may be is not kept: the copy is stored as its text alone.
      if (snapshot->html && snapshot->html->size() > kMaxTextBytes) snapshot->html.reset();
      record = to_new_item(text_fields(std::move(*snapshot->text), std::move(snapshot->html)));
      break;
    case Decision::Kind::Image: {
      const RgbaImage& image = *snapshot->image;
      auto png = normalize_image(image);
      if (!png) {
        context.write_error_line(
            fmt::format("clipboard_image_skipped: {}x{} {}\n", image.width, image.height, png.error().debug_text()));
        return Record();
      }
      record = to_new_item(image_fields(image, std::move(*png)));
      break;
    }
  }

  context.gate.retry_count.store(0);
  if (record->plain_text) record->secret_kind = detect_secret(*record->plain_text);
  record->device_origin = origin;
  const auto front = read_frontmost_app(context.workspace);
  record->source_app_id = front.bundle_identifier;
  record->source_app_name = front.localized_name;
  return record;
}

// Stores the record with the store lock held; fills `ocr` when recognition should start once the lock is free.
Result<void> store_locked(MonitorContext& context, persistence::Connection& db, persistence::NewClipboardItem record,
                          std::optional<OcrRequest>& ocr) {
  if (record.secret_kind) {
    const auto policy = persistence::read_secret_policy(db);
    if (policy && *policy == "dont_save") return {};
  }

  std::optional<std::vector<std::uint8_t>> ocr_png = record.png_bytes;
  std::optional<std::filesystem::path> images_dir;
  if (record.png_bytes) images_dir = context.paths.images_dir;

  auto stored = persistence::insert_or_bump_item(db, std::move(record), images_dir);
  if (!stored) return fail(std::move(stored.error()));

  auto limit = persistence::read_history_limit(db);
  if (!limit) return fail(std::move(limit.error()));
  (void)persistence::trim_history(db, *limit, context.paths.data_dir);
  (void)persistence::trim_retention(db, context.paths.data_dir);

  context.last_capture = stored->id;
  nlohmann::ordered_json payload;
  payload["id"] = stored->id;
  context.emit_history_changed(payload);

  if (ocr_png) ocr = OcrRequest{stored->id, std::move(*ocr_png)};
  return {};
}

}  // namespace

Result<void> capture_change(MonitorContext& context, std::int64_t count, std::int64_t previous) {
  Result<CaptureSettings> settings;
  {
    auto guard = context.db.lock();
    if (!guard) return fail(std::move(guard.error()));
    settings = start_capture(guard->connection(), context.paths);
  }
  if (!settings) return fail(std::move(settings.error()));
  if (!settings->enabled) return {};

  auto record = read_record(context, count, previous, settings->save_from_iphone);
  if (!record) return fail(std::move(record.error()));
  if (!*record) return {};

  std::optional<OcrRequest> ocr;
  Result<void> stored;
  {
    auto guard = context.db.lock();
    if (!guard) return fail(std::move(guard.error()));
    stored = store_locked(context, guard->connection(), std::move(**record), ocr);
  }
  if (ocr) context.start_ocr(std::move(ocr->item_id), std::move(ocr->png));
  return stored;
}

std::string capture_error_text(const AppError& error) {
  if (error == AppError::lock_poisoned()) return error.message();
  if (!error.step().empty()) return error.step() + ": " + error.display();
  return error.display();
}

// Expired secrets are purged when a change passes the gate; a change that the program's own write made passes no
// gate, so while that write holds a secret, its expiry runs the purge too, and the pasteboard is cleared of it.
void purge_at_own_secret_expiry(MonitorContext& context, std::int64_t count) {
  if (!context.gate.own_write.take_due_expiry(count, format_timestamp(utc_now()))) return;
  Result<std::int64_t> purged = 0;
  {
    auto guard = context.db.lock();
    if (!guard) return;
    purged = persistence::purge_expired_secrets(guard->connection(), context.paths.data_dir);
  }
  if (purged && *purged > 0) context.emit_history_changed(nullptr);
  if (context.own_secret_purged) context.own_secret_purged();
}

void poll_once(MonitorContext& context) {
  CaptureGate& gate = context.gate;
  const std::int64_t count = context.pasteboard.change_count();
  const std::int64_t previous = gate.last_change_count.load();
  purge_at_own_secret_expiry(context, count);
  if (count == previous) return;
  gate.last_change_count.store(count);
  if (gate.retry_change_count.load() != count) gate.retry_count.store(0);
  const std::optional<std::string> captured_before = std::exchange(context.last_capture, std::nullopt);
  if (gate.retry_count.load() == 0 && gate.skip_next.exchange(false)) return;
  if (context.pasteboard.owner_gone()) {
    // Nothing is left to read. The copy the owner held stays pasteable when it was the one stored last.
    if (captured_before && context.owner_gone_after_capture) context.owner_gone_after_capture(*captured_before);
    return;
  }
  // Every read of this change, the markers' included, is one look at the pasteboard within one budget.
  const platform::ChangeReads reads(context.pasteboard, kChangeReadBudget);
  if (has_marker_type(context.pasteboard.types())) return;

  if (auto captured = capture_change(context, count, previous); !captured) {
    context.write_error_line("clipboard_monitor_error: " + capture_error_text(captured.error()) + "\n");
  }
}

void clipboard_monitor_loop(MonitorContext& context) {
  seed_capture_gate(context);
  for (;;) {
    // At most one poll interval: the pasteboard ends the wait early when it learns of a new owner.
    context.pasteboard.wait_for_change(kPollInterval);
    poll_once(context);
  }
}

}  // namespace quorvane::clipboard::monitor
