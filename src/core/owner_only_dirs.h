#pragma once

#include <filesystem>

namespace quorvane {

// Creates `dir` and every missing parent, each folder made here readable by its owner only (0700): the data
// folder and everything in it hold the clear-text history and pictures of the user's files. Folders that exist
// keep their mode. Gives 0 or the errno of the first failure; a file in the way gives EEXIST when it stands at
// `dir` itself and ENOTDIR when it stands above it, as mkdir -p reports them.
int create_owner_only_dirs(const std::filesystem::path& dir);

}  // namespace quorvane
