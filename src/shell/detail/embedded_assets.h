#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quorvane::shell {

// One web asset stored in the executable: its URL path (beginning with "/") and a brotli stream of its bytes.
struct EmbeddedAsset {
  std::string_view path;
  std::span<const std::uint8_t> brotli;
};

// The hash used by the asset table's slots (64-bit FNV-1a of the path bytes).
std::uint64_t asset_path_hash(std::string_view path);

// A read-only map from URL path to asset: an open-addressing hash table with linear probing, laid out at build
// time. `slots` has a power-of-two size larger than the entry count; each slot holds an index into `entries` or
// -1 for an empty slot. Lookup is constant-time: one hash and a short probe.
class EmbeddedAssetTable {
 public:
  EmbeddedAssetTable() = default;
  EmbeddedAssetTable(std::span<const EmbeddedAsset> entries, std::span<const std::int32_t> slots)
      : entries_(entries), slots_(slots) {}

  // The asset whose path equals `path` byte for byte (case-sensitive), or nullptr.
  const EmbeddedAsset* find(std::string_view path) const;

  std::span<const EmbeddedAsset> entries() const { return entries_; }

 private:
  std::span<const EmbeddedAsset> entries_;
  std::span<const std::int32_t> slots_;
};

// Lays out the slots for `paths` (distinct): a power-of-two count at least twice the path count, each path placed
// at its first free slot from its hash. The build-time generator and tests use it.
std::vector<std::int32_t> layout_asset_slots(std::span<const std::string_view> paths);

}  // namespace quorvane::shell
