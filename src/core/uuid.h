#pragma once

#include <string>

#include "core/result.h"

namespace quorvane {

// A random version-4 UUID in lower-case hyphenated form (36 characters), from the kernel's entropy
// source. Fails with Internal "random id: <os error>" only when the kernel cannot supply random bytes.
Result<std::string> new_uuid_v4();

}  // namespace quorvane
