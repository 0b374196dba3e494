#pragma once

#include <chrono>

#include "shell/window.h"

namespace quorvane::shell {

// Throws away the picture the window's web view keeps, now and again after `duration`. WebKit, painting without
// accelerated compositing, lays each frame over the picture it keeps, so what the page turns transparent keeps
// what was painted there before: a panel that folds away stays on the screen, and the next showing of the window
// starts from it. A change of the view's size makes WebKit start from an empty picture: the view gives one pixel
// of its height to a margin below it and takes it back after `duration`, the window keeping its size. Until the
// view has painted anew, it shows nothing. Main thread or not; a call while one runs moves its end.
WindowResult repaint_from_nothing(const Window& window, std::chrono::milliseconds duration);

}  // namespace quorvane::shell
