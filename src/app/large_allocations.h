#pragma once

namespace quorvane::app {

// Gives every large block (1 MiB and more: copied texts, images and their decoded pixels) a mapping of its own,
// handed back to the system as soon as the block is freed. By default glibc raises that threshold after the
// first large block is freed, and later large blocks then stay resident, free, in the heaps of the threads that
// used them (monitor, OCR, pasteboard). Call before any other thread starts.
void return_large_allocations_to_the_system();

}  // namespace quorvane::app
