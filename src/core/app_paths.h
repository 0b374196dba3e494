#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "core/file_identity.h"

namespace quorvane {

inline constexpr const char* kStoreFileName = "quorvane.sqlite3";

// The application data folder and its `images` folder, registered as managed state at start-up.
struct AppPaths {
  std::filesystem::path data_dir;
  std::filesystem::path images_dir;

  std::filesystem::path store_file() const { return data_dir / kStoreFileName; }
  // The store and the two files SQLite keeps beside it.
  std::array<std::filesystem::path, 3> store_files() const {
    const std::filesystem::path store = store_file();
    return {store, std::filesystem::path(store.string() + "-wal"), std::filesystem::path(store.string() + "-shm")};
  }
  // Whether `path` names the store, its -wal or its -shm under any name. Only SQLite may open them: closing any
  // other descriptor of one of them in this process drops every lock SQLite holds on it, and an outside reader may
  // then checkpoint and delete the write-ahead log the program still writes.
  bool names_store_file(const std::string& path) const { return names_one_of(path, store_files()); }
  // The same for a file already looked up (no further look at its path).
  bool is_store_file(const FileIdentity& identity) const { return is_one_of(identity, store_files()); }
};

}  // namespace quorvane
