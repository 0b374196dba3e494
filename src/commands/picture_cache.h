#pragma once

#include <cstdint>
#include <filesystem>

// A cache folder of pictures ("<name>.png") kept within a size: the pictures used longest ago go first.

namespace quorvane::commands {

// Marks a cached picture as used now (its modification time), so that pruning keeps it over those used before it.
// A picture that is gone is left gone.
void mark_picture_used(const std::filesystem::path& picture);

// Deletes the folder's pictures, the one used longest ago first, until the rest hold at most `max_bytes`; the
// picture used last always stays. Files that are not pictures (a ".part" being written) are left alone, and what
// cannot be read or deleted is skipped.
void prune_picture_cache(const std::filesystem::path& folder, std::uintmax_t max_bytes);

}  // namespace quorvane::commands
