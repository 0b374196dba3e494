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
#include "commands/picture_cache.h"
#include "commands/preview_failures.h"
#include "core/app_paths.h"
#include "core/ascii.h"
#include "core/bounded_call.h"
#include "core/named_thread.h"
#include "core/os_error.h"
#include "core/owner_only_dirs.h"
#include "core/path_lookup.h"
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
// The previews folder's bound: a few hundred previews at the cards' size (most are well under 300 KB).
constexpr std::uintmax_t kPreviewCacheBytes = 64ull * 1024 * 1024;

bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// The entry's metadata (symbolic links followed); nothing when there is no entry or it cannot be read. A path
// holding a NUL byte names no entry. Waits as long as the file system takes: callers run off the main thread.
std::optional<struct stat> entry_metadata(const std::string& path) {
  const PathLookup lookup = look_up_path_here(path);
  if (!lookup.entry()) return std::nullopt;
  return lookup.info;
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
  if (paths.is_store_file(FileIdentity{info->st_dev, info->st_ino})) return fail(AppError::unsupported_payload());
  const fs::path cache_path = paths.data_dir / "previews" / preview_cache_name(path, info);
  if (entry_exists(cache_path)) {
    mark_picture_used(cache_path);
    return path_text(cache_path);
  }
  if (preview_failures().contains(cache_path.string())) return fail(AppError::unsupported_payload());

  if (!entry_metadata(path)) return fail(AppError::unsupported_payload());
  auto png = bridge_thumbnail(path);
  if (!png) {
    preview_failures().add(cache_path.string());
    return fail(AppError::unsupported_payload());
  }
  if (auto stored = store_cached_picture(cache_path, *png); !stored) return fail(std::move(stored.error()));
  prune_picture_cache(cache_path.parent_path(), kPreviewCacheBytes);
  return path_text(cache_path);
}

Result<FileIconWork> file_icon_work(const std::optional<std::string>& path, const std::optional<std::string>& name,
                                    const AppPaths& paths, platform::FileIcons& icons) {
  FileIconWork work;
  work.extension = name ? path_extension(*name) : path ? path_extension(*path) : std::nullopt;
  if (work.extension && holds_nul(*work.extension)) return fail(AppError::unsupported_payload());
  const auto info = path ? entry_metadata(*path) : std::nullopt;
  if (info && paths.is_store_file(FileIdentity{info->st_dev, info->st_ino})) {
    return fail(AppError::unsupported_payload());
  }
  const std::string cache_name =
      info ? file_icon_cache_name(*path, *info) : "ext-" + work.extension.value_or("file") + ".png";
  work.cache_path = paths.data_dir / "icons" / cache_name;
  if (entry_exists(work.cache_path)) {
    work.cached = true;
    return work;
  }
  if (info) work.entry_type = icons.entry_content_type(*path);
  return work;
}

Result<std::string> draw_file_icon(const FileIconWork& work, platform::FileIcons& icons) {
  if (work.cached) return path_text(work.cache_path);
  auto png = icons.file_type_icon_png(work.entry_type, work.extension);
  if (!png) return fail(AppError::unsupported_payload());
  if (auto stored = store_cached_picture(work.cache_path, *png); !stored) return fail(std::move(stored.error()));
  return path_text(work.cache_path);
}

Result<std::string> resolve_media_path(std::string_view relative_path, const AppPaths& paths) {
  if (auto valid = persistence::validate_image_path(relative_path); !valid) return fail(std::move(valid.error()));
  return path_text(paths.data_dir / relative_path);
}

Result<std::string> item_drag_file(std::string_view id, persistence::DbState& db, const AppPaths& paths) {
  if (trim_unicode_whitespace(id).empty()) return fail(AppError::invalid_input("id required"));
  persistence::ClipboardItem item;
  {
    auto guard = db.lock();
    if (!guard) return fail(std::move(guard.error()));
    auto found = existing_item(guard->connection(), id);
    if (!found) return fail(std::move(found.error()));
    item = std::move(*found);
  }
  switch (item.kind) {
    case persistence::ItemKind::Image:
      if (!item.image_path) return fail(AppError::unsupported_payload());
      if (auto valid = persistence::validate_image_path(*item.image_path); !valid)
        return fail(std::move(valid.error()));
      if (paths.names_store_file((paths.data_dir / *item.image_path).string()))
        return fail(AppError::unsupported_payload());
      return (paths.data_dir / *item.image_path).string();
    case persistence::ItemKind::FileReference: {
      const auto info = item.plain_text ? entry_metadata(*item.plain_text) : std::nullopt;
      if (!info || paths.is_store_file(FileIdentity{info->st_dev, info->st_ino}))
        return fail(AppError::unsupported_payload());
      return *item.plain_text;
    }
    default:
      return fail(AppError::unsupported_payload());
  }
}

namespace {

nlohmann::json text_result(const std::string& text) { return text; }

constexpr std::size_t kFileCallStackBytes = 256 * 1024;

// Runs `work`, which looks at a copied path, off the main thread: a thread of its own waits for it at most
// kFileSystemTimeLimit (call_within, keyed by `path`) and hands `done` its result, or nothing when the file system
// has not answered by then. `done` runs on that waiting thread.
template <class T, class Work, class Done>
void run_file_call(CommandCall& call, const std::string& path, Work work, Done done) {
  auto started = spawn_detached_thread(
      "quorvane-files", kFileCallStackBytes,
      [path, work = std::move(work), done = std::move(done)]() mutable {
        done(call_within<T>(path, kFileSystemTimeLimit, std::move(work)));
      });
  if (!started) call.fail(started.error());
}

// The answer of a file call: its own result, or UnsupportedPayload (no picture) for one given up.
template <class T, class Write>
void answer_file_call(const shell::Responder& responder, const std::optional<Result<T>>& result, Write write) {
  if (!result) {
    responder.reject(command_error_to_invoke(AppError::unsupported_payload()));
  } else if (*result) {
    responder.resolve(write(**result));
  } else {
    responder.reject(command_error_to_invoke(result->error()));
  }
}

void run_file_preview(CommandCall& call) {
  auto path = call.arg(call.args().text("path"));
  if (!path) return;
  auto paths = call.state<AppPaths>("paths");
  if (!paths) return;
  run_file_call<Result<std::string>>(
      call, *path, [path = *path, paths] { return file_preview(path, *paths); },
      [responder = call.responder()](std::optional<Result<std::string>> result) {
        answer_file_call(responder, result, text_result);
      });
}

void run_file_type_icon(CommandCall& call) {
  auto path = call.arg(call.args().optional_text("path"));
  if (!path) return;
  auto name = call.arg(call.args().optional_text("name"));
  if (!name) return;
  auto states = call.states<AppPaths, platform::FileIcons>("paths", "icons");
  if (!states) return;
  auto [paths, icons] = *std::move(states);
  // The icon itself is drawn on the main thread (the icon theme lives there) from what the file call found.
  run_file_call<Result<FileIconWork>>(
      call, path->value_or(""), [path = *path, name = *name, paths, icons] {
        return file_icon_work(path, name, *paths, *icons);
      },
      [responder = call.responder(), app = call.app(), icons](std::optional<Result<FileIconWork>> work) {
        if (!work) return answer_file_call(responder, std::optional<Result<std::string>>(), text_result);
        if (!*work) return (void)responder.reject(command_error_to_invoke(work->error()));
        app.post_to_main([responder, icons, work = std::move(**work)] {
          const std::optional<Result<std::string>> drawn(draw_file_icon(work, *icons));
          answer_file_call(responder, drawn, text_result);
        });
      });
}

void run_resolve_media_path(CommandCall& call) {
  auto relative_path = call.arg(call.args().text("relativePath"));
  if (!relative_path) return;
  auto paths = call.state<AppPaths>("paths");
  if (!paths) return;
  call.answer(resolve_media_path(*relative_path, *paths), text_result);
}

// What a drag needs from the file system: the file and what its icon is drawn from.
struct DragFile {
  std::string path;
  std::optional<std::string> entry_type;
};

// The drag starts once the answer has gone, when the task posted to the main thread runs, while the user still
// holds the button; a file the file system does not answer for within its time starts no drag.
void run_start_item_drag(CommandCall& call) {
  auto id = call.arg(call.args().text("id"));
  if (!id) return;
  auto window = call.calling_window();
  if (!window) return;
  auto states = call.states<persistence::DbState, AppPaths, platform::FileIcons>("db", "paths", "icons");
  if (!states) return;
  auto [db, paths, icons] = *std::move(states);
  run_file_call<Result<DragFile>>(
      call, "drag:" + *id,
      [id = *id, db, paths, icons]() -> Result<DragFile> {
        auto file = item_drag_file(id, *db, *paths);
        if (!file) return fail(std::move(file.error()));
        // The file's own icon; a file that is gone has none, and the drag shows the desktop's default image.
        return DragFile{*file, icons->entry_content_type(*file)};
      },
      [responder = call.responder(), app = call.app(), window = *window, icons](std::optional<Result<DragFile>> file) {
        if (!file) return answer_file_call(responder, std::optional<Result<std::string>>(), text_result);
        if (!*file) return (void)responder.reject(command_error_to_invoke(file->error()));
        responder.resolve(nlohmann::json(nullptr));
        app.post_to_main([window, icons, file = std::move(**file)] {
          auto icon = icons->file_type_icon_png(file.entry_type, std::nullopt).value_or(std::vector<std::uint8_t>{});
          (void)shell::start_file_drag(window, file.path, icon);
        });
      });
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
