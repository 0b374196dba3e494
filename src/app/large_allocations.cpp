#include "app/large_allocations.h"

#include <malloc.h>

namespace quorvane::app {

namespace {
constexpr int kMappedBlockBytes = 1 << 20;
}  // namespace

void return_large_allocations_to_the_system() {
  // A fixed threshold also ends glibc's raising of the trim threshold, so freed space at a heap's top goes back too.
  mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes);
}

}  // namespace quorvane::app
