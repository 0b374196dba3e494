#pragma once

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <vector>

// Whole-file reads and writes that report the operating system's errno, for callers that word their own errors.

namespace quorvane {

// The bytes of the file at `path`, or the errno of the failure (a folder gives EISDIR).
std::expected<std::vector<std::uint8_t>, int> read_whole_file(const std::filesystem::path& path);

// Writes all of `bytes` to `path`, creating it with `mode` (before the process mask) or truncating it. Gives 0 or
// the errno of the failure.
int write_whole_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, mode_t mode = 0666);

// Writes all of `bytes` to `path`, creating or truncating it, readable and writable by its owner only (a replaced
// file of another mode included). Gives 0 or the errno of the failure.
int write_owner_only_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace quorvane
