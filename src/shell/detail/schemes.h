#pragma once

namespace quorvane::shell::detail {

class Runtime;

// Registers the two URL schemes on the runtime's web context, both secure and CORS-enabled: the app's own
// (embedded assets) and `asset` (local files inside the asset scope). `runtime` outlives the web context.
void register_schemes(Runtime& runtime);

}  // namespace quorvane::shell::detail
