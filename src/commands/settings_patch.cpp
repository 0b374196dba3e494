/*
 * Turns a partial settings object into stored settings and the effects that follow from them. One
 * table, `kPatchFields`, drives both halves: the reader walks it to pick and type the values, and
 * the store step looks each key up in it again to clamp or check the value. The command handler
 * reads the patch, fetches the states and applies the patch, and only after success refreshes the
 * shelf window, sends the events and answers. Storing, trimming and building the snapshot share
 * one hold of the DbState lock.
 */
#include "commands/settings_patch.h"

#include <algorithm>
#include <array>
#include <span>

#include "commands/history_events.h"
#include "commands/json_read.h"
#include "commands/record_field.h"
#include "commands/settings_events.h"
#include "persistence/repository.h"
#include "persistence/settings.h"
#include "shelf/hover_state.h"
#include "shelf/shelf_window.h"
#include "shelf/shortcut_state.h"

namespace quorvane::commands {

namespace {

enum class FieldKind { Boolean, Integer, Choice };

// One setting a patch may carry: booleans are stored as "true" or "false", integers clamped to [low, high] as
// decimal text, choices only when they are one of `choices` (else InvalidInput `refusal`).
struct PatchField {
  std::string_view key;
  FieldKind kind;
  std::int64_t low = 0;
  std::int64_t high = 0;
  std::span<const std::string_view> choices = {};
  std::string_view refusal = {};
};

constexpr std::string_view kPasteBehaviors[] = {"copy_and_attempt_paste", "copy_only"};
constexpr std::string_view kAppearances[] = {"dark", "light", "system"};
constexpr std::string_view kThemes[] = {"black", "frosted"};
constexpr std::string_view kSecretPolicies[] = {"keep", "dont_save", "expire_5m"};
constexpr std::string_view kSeparators[] = {"newline", "space", "comma", "tab"};

constexpr PatchField boolean(std::string_view key) { return {key, FieldKind::Boolean}; }
constexpr PatchField integer(std::string_view key, std::int64_t low, std::int64_t high) {
  return {key, FieldKind::Integer, low, high};
}
constexpr PatchField choice(std::string_view key, std::span<const std::string_view> choices, std::string_view refusal) {
  return {key, FieldKind::Choice, 0, 0, choices, refusal};
}

// In the order a patch is applied.
constexpr std::array<PatchField, 16> kPatchFields = {
    boolean("capture_enabled"),
    integer("history_limit", 50, 5000),
    integer("retention_days", 0, 3650),
    choice("paste_behavior", kPasteBehaviors, "invalid paste_behavior"),
    choice("appearance", kAppearances, "invalid appearance"),
    choice("theme", kThemes, "invalid theme"),
    integer("darkness", 0, 100),
    boolean("compact_mode"),
    integer("open_delay", 0, 2000),
    choice("secret_policy", kSecretPolicies, "invalid secret_policy"),
    boolean("save_from_iphone"),
    boolean("launch_at_login"),
    boolean("notch_hover_open"),
    integer("notch_hover_seconds", 0, 3),
    boolean("auto_update"),
    choice("multi_paste_separator", kSeparators, "invalid separator"),
};

// The search result is dereferenced without a test for the end, so `key` must be in the table.
// Patches from `read_settings_patch` meet this, since their keys are taken from it.
const PatchField& field_for(std::string_view key) {
  return *std::find_if(kPatchFields.begin(), kPatchFields.end(),
                       [key](const PatchField& field) { return field.key == key; });
}

// The value of `field` in the patch object, if present.
Result<std::optional<PatchValue>> read_field(const nlohmann::json& patch, const PatchField& field) {
  // Brings the three readers to one result type: an error passes through, an absent field becomes
  // an empty optional, and a present one becomes the variant alternative of its own type, which
  // later decides how it is stored.
  const auto as_patch_value = [](auto read) -> Result<std::optional<PatchValue>> {
    if (!read) return fail(std::move(read.error()));
    if (!*read) return std::optional<PatchValue>();
    return std::optional<PatchValue>(PatchValue(std::move(**read)));
  };
  switch (field.kind) {
    case FieldKind::Boolean:
      return as_patch_value(json_read::field_optional_boolean(patch, field.key));
    case FieldKind::Integer:
      return as_patch_value(json_read::field_optional_int64(patch, field.key));
    // Leaves the switch for the string reader below. The text is not compared with the allowed
    // choices until it is stored, so a wrong choice is refused later than a wrong JSON type.
    case FieldKind::Choice:
      break;
  }
  return as_patch_value(json_read::field_optional_string(patch, field.key));
}

// The text stored for `value`, or the refusal of a choice outside its list.
Result<std::string> stored_text(const PatchField& field, const PatchValue& value) {
  // The alternative held in the variant picks the branch, not `field.kind`; the two agree for
  // values that `read_field` produced.
  if (const bool* flag = std::get_if<bool>(&value)) return std::string(*flag ? "true" : "false");
  if (const std::int64_t* number = std::get_if<std::int64_t>(&value)) {
    // A number out of range is moved to the nearest bound, not refused: a `history_limit` of 10 is
    // stored as "50" and one of 9000 as "5000".
    return std::to_string(std::clamp(*number, field.low, field.high));
  }
  const std::string& text = std::get<std::string>(value);
  if (std::find(field.choices.begin(), field.choices.end(), text) == field.choices.end()) {
    return fail(AppError::invalid_input(std::string(field.refusal)));
  }
  return text;
}

// Stores the patch's values in order; the first refusal or failed write ends it.
Result<void> store_patch(persistence::Connection& db, const SettingsPatch& patch) {
  // Checking and writing alternate, so a refusal comes after earlier writes: a patch with
  // `darkness` 150 and an unknown `secret_policy` stores "100" for the first and then ends with
  // "invalid secret_policy".
  for (const auto& [key, value] : patch.values) {
    auto text = stored_text(field_for(key), value);
    if (!text) return fail(std::move(text.error()));
    if (auto stored = persistence::set_setting(db, key, *text); !stored) return stored;
  }
  return {};
}

void run_update_app_settings(CommandCall& call) {
  // The whole patch is read before a state is fetched, so an argument of the wrong type ends the
  // command with no setting changed.
  auto patch = call.arg(read_settings_patch(call.args()));
  if (!patch) return;
  auto states =
      call.states<persistence::DbState, AppPaths, shelf::ShortcutState, platform::Keyboard, platform::LoginItems>(
          "db", "paths", "shortcut", "keyboard", "login_items");
  if (!states) return;
  auto [db, paths, shortcut, keyboard, login_items] = *std::move(states);

  auto snapshot = update_app_settings(*db, *paths, *shortcut, *keyboard, *login_items, *patch);
  if (!snapshot) {
    call.fail(snapshot.error());
    return;
  }
  // The settings are already stored here, so the results of preparing the window and of sending
  // the events are dropped and the command still answers with the snapshot.
  if (patch->carries("theme") || patch->carries("compact_mode")) {
    if (auto shelf_window = shelf::get_main_window(call.app())) {
      (void)shelf::prepare_shelf_window(call.app(), *shelf_window);
    }
  }
  (void)emit_settings_changed(call.app(), *snapshot);
  // A lower limit or a shorter retention may have deleted items: every window's lists load again.
  if (patch->carries("history_limit") || patch->carries("retention_days")) (void)emit_items_deleted(call.app());
  call.resolve(persistence::serialize_app_settings(*snapshot));
}

constexpr CommandEntry kSettingsPatchCommands[] = {
    {"update_app_settings", run_update_app_settings},
};

}  // namespace

bool SettingsPatch::carries(std::string_view key) const { return find(key) != nullptr; }

const PatchValue* SettingsPatch::find(std::string_view key) const {
  for (const auto& [field, value] : values) {
    if (field == key) return &value;
  }
  return nullptr;
}

ArgResult<SettingsPatch> read_settings_patch(const ArgReader& args) {
  auto record = args.record("patch", "SettingsPatch");
  if (!record) return std::unexpected(std::move(record.error()));
  SettingsPatch patch;
  // Walking the table instead of the JSON object puts the values in the table's order, however the
  // sender ordered its keys, and leaves unknown keys unread.
  for (const PatchField& field : kPatchFields) {
    auto value = record_field(args, "patch", read_field(*record, field));
    if (!value) return std::unexpected(std::move(value.error()));
    // `field.key` views a string literal of the constant table, so the view kept in the patch
    // stays valid for as long as the patch does.
    if (*value) patch.values.emplace_back(field.key, std::move(**value));
  }
  return patch;
}

Result<persistence::AppSettings> update_app_settings(persistence::DbState& db, const AppPaths& paths,
                                                     const shelf::ShortcutState& shortcut,
                                                     platform::Keyboard& keyboard,
                                                     platform::LoginItems& login_items, const SettingsPatch& patch) {
  // Declared outside the block because the steps after the lock is released still need it.
  Result<persistence::AppSettings> snapshot;
  {
    auto guard = db.lock();
    if (!guard) return fail(std::move(guard.error()));
    persistence::Connection& connection = guard->connection();
    if (auto stored = store_patch(connection, patch); !stored) return fail(std::move(stored.error()));
    // Read back after the patch is stored, so that a new `history_limit` governs this very trim.
    // Both trims run after each stored patch, whichever settings it carries, and their failures do
    // not fail the update.
    auto limit = persistence::read_history_limit(connection);
    if (!limit) return fail(std::move(limit.error()));
    (void)persistence::trim_history(connection, *limit, paths.data_dir);
    (void)persistence::trim_retention(connection, paths.data_dir);
    // Taken after the writes and under the same lock, so it shows the clamped values and not the
    // numbers that were sent.
    snapshot = persistence::build_settings_snapshot(connection, shelf::live_states(shortcut, keyboard));
    if (!snapshot) return snapshot;
  }

  // Reached only with a good snapshot: an error above returns first and leaves the hover switch
  // and dwell as they were.
  shelf::NOTCH_HOVER_ENABLED.store(snapshot->notch_hover_open);
  shelf::NOTCH_HOVER_DWELL_MS.store(shelf::hover_dwell_ms(snapshot->notch_hover_seconds));
  // Login items are touched only when the patch names the setting. `std::get<bool>` relies on the
  // table listing this key as a boolean; another alternative would throw.
  if (const PatchValue* launch = patch.find("launch_at_login")) {
    (void)(std::get<bool>(*launch) ? login_items.enable() : login_items.disable());
  }
  return snapshot;
}

CommandTable settings_patch_commands() { return kSettingsPatchCommands; }

}  // namespace quorvane::commands
