#pragma once

#include <cstdint>
#include <functional>

// Runs `work` in a child process and gives how far it raised the child's peak address space (VmPeak), so a test
// sees every allocation the work made, through malloc, new or mmap, even one that was never touched.
namespace quorvane::clipboard::testing {

std::uint64_t peak_address_space_growth(const std::function<void()>& work);

}  // namespace quorvane::clipboard::testing
