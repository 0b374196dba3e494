#include "app/legacy_takeover.h"

#include <optional>
#include <string>
#include <system_error>

#include "app/data_folder.h"
#include "core/os_error.h"
#include "core/result.h"

namespace quorvane::app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLegacyStoreFileName = "tillmere.sqlite3";
constexpr const char* kLegacyBundleFolder = "com.tillmere.app";

bool path_exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

fs::path wal_of(const fs::path& store) { return fs::path(store.string() + "-wal"); }

void rename_in_place(const fs::path& legacy, const fs::path& store) {
  std::error_code ec;
  const bool move_wal = path_exists(wal_of(legacy)) && !path_exists(wal_of(store));
  if (move_wal) {
    fs::rename(wal_of(legacy), wal_of(store), ec);
    if (ec) return;
  }
  fs::rename(legacy, store, ec);
  if (ec) {
    if (move_wal) fs::rename(wal_of(store), wal_of(legacy), ec);
    return;
  }
  // The earlier edition may have left them readable by others; the history is its owner's alone.
  constexpr auto kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;
  fs::permissions(store, kOwnerOnly, ec);
  if (move_wal) fs::permissions(wal_of(store), kOwnerOnly, ec);
}

// Copies `from` to a temporary file beside `to`, readable by the owner only; the caller renames it into place.
// Failures are internal errors holding the OS text.
Result<fs::path> copy_to_temporary(const fs::path& from, const fs::path& to) {
  fs::path temporary = to.string() + ".legacy-copy";
  std::error_code ec;
  fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::permissions(temporary, fs::perms::owner_read | fs::perms::owner_write, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return fail(AppError::internal(os_error_text(ec)));
  }
  return temporary;
}

// Copies the legacy store and its journal; on failure nothing is left at the store's name.
Result<void> copy_store(const fs::path& legacy, const fs::path& store) {
  auto main_copy = copy_to_temporary(legacy, store);
  if (!main_copy) return fail(std::move(main_copy.error()));
  std::error_code ec;
  std::optional<fs::path> wal_copy;
  if (path_exists(wal_of(legacy))) {
    auto copied = copy_to_temporary(wal_of(legacy), wal_of(store));
    if (!copied) {
      fs::remove(*main_copy, ec);
      return fail(std::move(copied.error()));
    }
    wal_copy = *copied;
  }
  if (wal_copy) fs::rename(*wal_copy, wal_of(store), ec);
  if (!ec) fs::rename(*main_copy, store, ec);
  if (ec) {
    std::error_code ignored;
    if (wal_copy) {
      fs::remove(*wal_copy, ignored);
      fs::remove(wal_of(store), ignored);
    }
    fs::remove(*main_copy, ignored);
    return fail(AppError::internal(os_error_text(ec)));
  }
  return {};
}

// Copies the regular files of `legacy_images` that the images folder lacks, readable by their owner only; stops at
// the first failure.
void copy_images(const fs::path& legacy_images, const AppPaths& paths) {
  if (!create_images_dir(paths)) return;
  std::error_code ec;
  fs::directory_iterator it(legacy_images, ec);
  if (ec) return;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return;
    const fs::path target = paths.images_dir / it->path().filename();
    if (path_exists(target)) continue;
    const bool regular = it->symlink_status(ec).type() == fs::file_type::regular;
    if (ec) return;
    if (!regular) continue;
    fs::copy_file(it->path(), target, fs::copy_options::none, ec);
    // The copy takes the legacy file's mode; the history's files are readable by their owner only.
    if (!ec) fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, ec);
    if (ec) return;
  }
}

}  // namespace

void take_over_legacy_store(const AppPaths& paths, std::ostream& diagnostics) {
  const fs::path store = paths.data_dir / kStoreFileName;
  if (path_exists(store)) return;

  const fs::path in_place = paths.data_dir / kLegacyStoreFileName;
  if (path_exists(in_place)) {
    rename_in_place(in_place, store);
    return;
  }

  const fs::path parent = paths.data_dir.parent_path();
  if (parent.empty()) return;
  const fs::path legacy_dir = parent / kLegacyBundleFolder;
  const fs::path legacy_store = legacy_dir / kLegacyStoreFileName;
  if (!path_exists(legacy_store)) return;

  if (auto copied = copy_store(legacy_store, store); !copied) {
    diagnostics << ("legacy_db_copy_failed: " + copied.error().message() + "\n") << std::flush;
  }
  std::error_code ec;
  if (fs::is_directory(legacy_dir / "images", ec)) copy_images(legacy_dir / "images", paths);
}

}  // namespace quorvane::app
