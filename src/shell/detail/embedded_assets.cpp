/*
 * Places asset paths in a hash table and finds them again; both sides must use the same hash, mask
 * and step of one, or a placed path can no longer be found.
 */
#include "shell/detail/embedded_assets.h"

#include <bit>

namespace quorvane::shell {

std::uint64_t asset_path_hash(std::string_view path) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : path) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

const EmbeddedAsset* EmbeddedAssetTable::find(std::string_view path) const {
  // Without slots the mask below would wrap round to the largest value and index nothing valid.
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = asset_path_hash(path) & mask, probes = 0; probes < slots_.size(); i = (i + 1) & mask, ++probes) {
    const std::int32_t index = slots_[i];
    // Layout takes the first free slot, so an empty one proves that the path was never placed.
    if (index < 0) return nullptr;
    const EmbeddedAsset& asset = entries_[static_cast<std::size_t>(index)];
    if (asset.path == path) return &asset;
  }
  return nullptr;
}

std::vector<std::int32_t> layout_asset_slots(std::span<const std::string_view> paths) {
  // 3 paths give 7, rounded up to 8 slots; no paths give 3, rounded up to 4. Some slot thus stays
  // free, which ends the probing.
  const std::size_t count = std::bit_ceil(std::max<std::size_t>(2 * paths.size(), 2) + 1);
  std::vector<std::int32_t> slots(count, -1);
  const std::size_t mask = count - 1;
  for (std::size_t n = 0; n < paths.size(); ++n) {
    std::size_t i = asset_path_hash(paths[n]) & mask;
    while (slots[i] >= 0) i = (i + 1) & mask;
    slots[i] = static_cast<std::int32_t>(n);
  }
  return slots;
}

}  // namespace quorvane::shell
