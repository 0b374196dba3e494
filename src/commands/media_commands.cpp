#include "commands/media_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "commands/item_lookup.h"
#include "core/app_paths.h"
#include "core/ascii.h"
#include "core/os_error.h"
#include "core/owner_only_dirs.h"
#include "core/sha256.h"
#include "core/unicode_whitespace.h"
#include "core/utf8.h"
#include "core/whole_file.h"
#include "image_bridge.h"
#include "persistence/image_files.h"
#include "platform/file_icons.h"
#include "shell/drag_source.h"

namespace quorvane::commands {
namespace {

namespace fs = std::filesystem;

constexpr double kPreviewWidth = 420.0;
constexpr double kPreviewHeight = 280.0;

bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// The entry's metadata (symbolic links followed); nothing when there is no entry or it cannot be read. A path
// holding a NUL byte names no entry.
std::optional<struct stat> entry_metadata(const std::string& path) {
  struct stat info {};
  if (path.empty() || holds_nul(path) || ::stat(path.c_str(), &info) != 0) return std::nullopt;
  return info;
}

void append_u64_le(Sha256& hash, std::uint64_t value) {
  std::array<std::uint8_t, 8> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  hash.update(bytes);
}

// The modification time in whole seconds since 1970, when it is not before 1970.
void append_modification_time(Sha256& hash, const struct stat& info) {
  if (info.st_mtim.tv_sec >= 0) append_u64_le(hash, static_cast<std::uint64_t>(info.st_mtim.tv_sec));
}

std::string preview_cache_name(const std::string& path, const std::optional<struct stat>& info) {
  Sha256 hash;
  hash.update(path);
  if (info) {
    append_modification_time(hash, *info);
    append_u64_le(hash, static_cast<std::uint64_t>(info->st_size));
  }
  return hash.finish_hex() + ".png";
}

std::string file_icon_cache_name(const std::string& path, const struct stat& info) {
  Sha256 hash;
  hash.update(path);
  append_modification_time(hash, info);
  return hash.finish_hex() + ".png";
}

// The extension of `text` read as a file path: what follows the last dot of its last component (which may be
// empty, as in "name."), nothing for a component without a dot or one that begins with its only dot. ASCII
// capitals are lowered.
std::optional<std::string> path_extension(std::string_view text) {
  std::string_view last;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('/', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view component = text.substr(start, end - start);
    if (!component.empty() && component != ".") last = component;
    start = end + 1;
  }
  if (last.empty() || last == "..") return std::nullopt;
  const std::size_t dot = last.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return ascii_lowered(last.substr(dot + 1));
}

std::string path_text(const fs::path& path) { return to_valid_utf8(path.string()); }

// Stores a picture in its cache folder, creating the folder and its parents as needed, the owner's only like the
// rest of the data folder (they show the user's files). A cache file is served as it is from then on, so the
// bytes take its name only once all of them are written: a write cut short (a full disk) leaves no part of a
// picture behind.
Result<void> store_cached_picture(const fs::path& cache_path, std::span<const std::uint8_t> png) {
  if (const int error = create_owner_only_dirs(cache_path.parent_path()); error != 0) {
    return fail(AppError::internal(os_error_text(error)));
  }
  fs::path partial = cache_path;
  partial += ".part";
  int error_number = write_owner_only_file(partial, png);
  if (error_number == 0 && ::rename(partial.c_str(), cache_path.c_str()) != 0) error_number = errno;
  if (error_number != 0) {
    ::unlink(partial.c_str());
    return fail(AppError::internal(os_error_text(error_number)));
  }
  return {};
}

bool entry_exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error);
}

// The thumbnail of the native image bridge, copied out of its buffer.
std::optional<std::vector<std::uint8_t>> bridge_thumbnail(const std::string& path) {
  std::size_t length = 0;
  std::uint8_t* bytes = tillmere_file_preview_png(path.c_str(), &length, kPreviewWidth, kPreviewHeight);
  if (bytes == nullptr) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> copy;
  if (length > 0) copy.emplace(bytes, bytes + length);
  tillmere_png_free(bytes);
  return copy;
}

}  // namespace

Result<std::string> file_preview(std::string_view path_argument, const AppPaths& paths) {
  const std::string path(trim_unicode_whitespace(path_argument));
  const auto info = entry_metadata(path);
  if (!info) return fail(AppError::not_found());
  if (paths.names_store_file(path)) return fail(AppError::unsupported_payload());
  const fs::path cache_path = paths.data_dir / "previews" / preview_cache_name(path, info);
  if (entry_exists(cache_path)) return path_text(cache_path);

  if (!entry_metadata(path)) return fail(AppError::unsupported_payload());
  auto png = bridge_thumbnail(path);
  if (!png) return fail(AppError::unsupported_payload());
  if (auto stored = store_cached_picture(cache_path, *png); !stored) return fail(std::move(stored.error()));
  return path_text(cache_path);
}

Result<std::string> file_type_icon(const std::optional<std::string>& path, const std::optional<std::string>& name,
                                   const AppPaths& paths, platform::FileIcons& icons) {
  const std::optional<std::string> extension = name   ? path_extension(*name)
                                               : path ? path_extension(*path)
                                                      : std::nullopt;
  if (extension && holds_nul(*extension)) return fail(AppError::unsupported_payload());
  if (path && paths.names_store_file(*path)) return fail(AppError::unsupported_payload());
  const auto info = path ? entry_metadata(*path) : std::nullopt;
  const std::string cache_name =
      info ? file_icon_cache_name(*path, *info) : "ext-" + extension.value_or("file") + ".png";
  const fs::path cache_path = paths.data_dir / "icons" / cache_name;
  if (entry_exists(cache_path)) return path_text(cache_path);

  auto png = icons.file_type_icon_png(path, extension);
  if (!png) return fail(AppError::unsupported_payload());
  if (auto stored = store_cached_picture(cache_path, *png); !stored) return fail(std::move(stored.error()));
  return path_text(cache_path);
}

Result<std::string> resolve_media_path(std::string_view relative_path, const AppPaths& paths) {
  if (auto valid = persistence::validate_image_path(relative_path); !valid) return fail(std::move(valid.error()));
  return path_text(paths.data_dir / relative_path);
}

Result<std::string> item_drag_file(std::string_view id, persistence::DbState& db, const AppPaths& paths) {
  if (trim_unicode_whitespace(id).empty()) return fail(AppError::invalid_input("id required"));
  auto guard = db.lock();
  if (!guard) return fail(std::move(guard.error()));
  auto found = existing_item(guard->connection(), id);
  if (!found) return fail(std::move(found.error()));
  const persistence::ClipboardItem& item = *found;
  switch (item.kind) {
    case persistence::ItemKind::Image:
      if (!item.image_path) return fail(AppError::unsupported_payload());
      if (auto valid = persistence::validate_image_path(*item.image_path); !valid)
        return fail(std::move(valid.error()));
      if (paths.names_store_file((paths.data_dir / *item.image_path).string()))
        return fail(AppError::unsupported_payload());
      return (paths.data_dir / *item.image_path).string();
    case persistence::ItemKind::FileReference:
      if (!item.plain_text || !entry_metadata(*item.plain_text) || paths.names_store_file(*item.plain_text))
        return fail(AppError::unsupported_payload());
      return *item.plain_text;
    default:
      return fail(AppError::unsupported_payload());
  }
}

namespace {

nlohmann::json text_result(const std::string& text) { return text; }

void run_file_preview(CommandCall& call) {
  auto path = call.arg(call.args().text("path"));
  if (!path) return;
  auto paths = call.state<AppPaths>("paths");
  if (!paths) return;
  call.answer(file_preview(*path, *paths), text_result);
}

void run_file_type_icon(CommandCall& call) {
  auto path = call.arg(call.args().optional_text("path"));
  if (!path) return;
  auto name = call.arg(call.args().optional_text("name"));
  if (!name) return;
  auto states = call.states<AppPaths, platform::FileIcons>("paths", "icons");
  if (!states) return;
  auto [paths, icons] = *std::move(states);
  call.answer(file_type_icon(*path, *name, *paths, *icons), text_result);
}

void run_resolve_media_path(CommandCall& call) {
  auto relative_path = call.arg(call.args().text("relativePath"));
  if (!relative_path) return;
  auto paths = call.state<AppPaths>("paths");
  if (!paths) return;
  call.answer(resolve_media_path(*relative_path, *paths), text_result);
}

// The drag starts once this answer has gone, when the posted task runs, while the user still holds the button.
void run_start_item_drag(CommandCall& call) {
  auto id = call.arg(call.args().text("id"));
  if (!id) return;
  auto window = call.calling_window();
  if (!window) return;
  auto states = call.states<persistence::DbState, AppPaths, platform::FileIcons>("db", "paths", "icons");
  if (!states) return;
  auto [db, paths, icons] = *std::move(states);
  auto file = item_drag_file(*id, *db, *paths);
  if (!file) return call.fail(file.error());
  // The file's own icon; a file that is gone has none, and the drag shows the desktop's default image.
  auto icon = icons->file_type_icon_png(*file, std::nullopt).value_or(std::vector<std::uint8_t>{});
  call.app().post_to_main(
      [window = *window, path = *file, icon = std::move(icon)] { (void)shell::start_file_drag(window, path, icon); });
  call.resolve(nlohmann::json(nullptr));
}

constexpr CommandEntry kMediaCommands[] = {
    {"resolve_media_path", run_resolve_media_path},
    {"file_preview", run_file_preview},
    {"file_type_icon", run_file_type_icon},
    {"start_item_drag", run_start_item_drag},
};

}  // namespace

CommandTable media_commands() { return kMediaCommands; }

}  // namespace quorvane::commands
