/*
 * Grabs keys on the root window and calls handlers on a service thread when they go down and up.
 * Registration runs on the caller's thread and shares the connection with serve, so both make
 * their Xlib calls under mutex_. serve repeats one round: drain events into a list of calls, run
 * them unlocked, then sleep until the X socket or the eventfd is ready. Registering and destroying
 * write to the eventfd to end that sleep.
 */
#include "platform/x11/x11_hot_keys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/x11/x11_errors.h"

namespace quorvane::platform::x11 {

namespace {

// The modifier bit that Num Lock sets on this server; 0 when no modifier carries it.
unsigned int find_num_lock_mask(Display* display) {
  const KeyCode num_lock = XKeysymToKeycode(display, XK_Num_Lock);
  unsigned int mask = 0;
  XModifierKeymap* map = XGetModifierMapping(display);
  if (map == nullptr) return 0;
  for (int modifier = 0; modifier < 8 && num_lock != 0; ++modifier) {
    for (int k = 0; k < map->max_keypermod; ++k) {
      // The map is 8 rows of max_keypermod keycodes. With rows of 4, a match at index 16 is in row
      // 4 and gives 1 << 4 = 16.
      if (map->modifiermap[modifier * map->max_keypermod + k] == num_lock) mask = 1u << modifier;
    }
  }
  XFreeModifiermap(map);
  return mask;
}

}  // namespace

Result<std::unique_ptr<X11HotKeys>> X11HotKeys::open(const std::string& display_name) {
  auto display = open_display(display_name);
  if (!display) return fail(std::move(display.error()));
  const int wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_fd < 0) return fail(AppError::internal("cannot create the hot-key wake-up descriptor"));
  // With detectable auto-repeat a held key sends presses only, without the release in between.
  Bool supported = False;
  XkbSetDetectableAutoRepeat(display->get(), True, &supported);
  const unsigned int num_lock = find_num_lock_mask(display->get());
  std::unique_ptr<X11HotKeys> hot_keys(new X11HotKeys(std::move(*display), wake_fd, num_lock));
  hot_keys->thread_ = std::thread([raw = hot_keys.get()] { raw->serve(); });
  return hot_keys;
}

X11HotKeys::X11HotKeys(DisplayPtr display, int wake_fd, unsigned int num_lock_mask)
    : connection_(std::move(display)), display_(connection_.get()), wake_fd_(wake_fd), num_lock_mask_(num_lock_mask) {}

X11HotKeys::~X11HotKeys() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  const std::uint64_t one = 1;
  (void)::write(wake_fd_, &one, sizeof one);
  // The thread must be gone before the descriptor and connection it uses are closed. A handler
  // therefore must not destroy this object, as it runs on that thread.
  if (thread_.joinable()) thread_.join();
  ::close(wake_fd_);
}

Result<void> X11HotKeys::register_hot_key(const HotKey& key, Handler handler) {
  const char letter[2] = {static_cast<char>(std::tolower(static_cast<unsigned char>(key.letter))), '\0'};
  std::lock_guard lock(mutex_);
  install_error_handler();
  const KeyCode keycode = XKeysymToKeycode(display_, XStringToKeysym(letter));
  if (keycode == 0) return fail(AppError::internal(key.text() + ": the key is not on this keyboard"));
  unsigned int modifiers = 0;
  if (key.control) modifiers |= ControlMask;
  if (key.alt) modifiers |= Mod1Mask;
  if (key.shift) modifiers |= ShiftMask;

  const Window root = DefaultRootWindow(display_);
  // With no Num Lock modifier the list holds two masks twice; a client's repeated grab just
  // replaces its own earlier one.
  const unsigned int locks[] = {0, LockMask, num_lock_mask_, LockMask | num_lock_mask_};
  const std::uint64_t errors_before = error_count(display_);
  for (unsigned int extra : locks) {
    XGrabKey(display_, keycode, modifiers | extra, root, False, GrabModeAsync, GrabModeAsync);
  }
  // A refused grab is reported asynchronously: the round trip brings in its error.
  XSync(display_, False);
  const bool refused = error_count(display_) != errors_before;
  if (refused) {
    // Some of the four grabs may have been granted, so all are undone.
    for (unsigned int extra : locks) XUngrabKey(display_, keycode, modifiers | extra, root);
    XSync(display_, False);
  } else {
    bindings_.push_back({keycode, modifiers, std::move(handler), false});
  }
  // The round trips may have queued events the service thread has not seen; let it look.
  const std::uint64_t one = 1;
  (void)::write(wake_fd_, &one, sizeof one);
  if (refused) return fail(AppError::internal(key.text() + " is already taken by another program"));
  return {};
}

std::vector<std::pair<HotKeys::Handler, HotKeyState>> X11HotKeys::take_events() {
  std::vector<std::pair<Handler, HotKeyState>> calls;
  const unsigned int ignored = LockMask | num_lock_mask_;
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type != KeyPress && event.type != KeyRelease) continue;
    const XKeyEvent& key = event.xkey;
    if (event.type == KeyRelease && XPending(display_) > 0) {
      // Plain auto-repeat sends a release and a press with the same time stamp: neither is real.
      XEvent next;
      XPeekEvent(display_, &next);
      if (next.type == KeyPress && next.xkey.keycode == key.keycode && next.xkey.time == key.time) {
        XNextEvent(display_, &next);
        continue;
      }
    }
    for (Binding& binding : bindings_) {
      if (binding.keycode != key.keycode) continue;
      if (event.type == KeyPress) {
        // Caps Lock and Num Lock are masked out: Ctrl+Alt with Num Lock on as Mod2 gives 0x1c &
        // ~0x12 = 0x0c, the bound value. A key already held is not reported again.
        if ((key.state & ~ignored) != binding.modifiers || binding.held) continue;
        binding.held = true;
        calls.emplace_back(binding.handler, HotKeyState::Pressed);
      } else if (binding.held) {
        // Modifiers are not compared on release, as the user may let go of Ctrl before the letter.
        binding.held = false;
        calls.emplace_back(binding.handler, HotKeyState::Released);
      }
    }
  }
  return calls;
}

void X11HotKeys::serve() {
  for (;;) {
    std::vector<std::pair<Handler, HotKeyState>> calls;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      // Xlib may already have moved events from the socket into its own queue, which poll cannot
      // see, so the queue is emptied before each sleep. A wake-up written in between is not lost,
      // as the eventfd keeps its count.
      calls = take_events();
    }
    // The list holds copies of the handlers, so a handler may register another key, which takes
    // the lock and can reallocate bindings_.
    for (auto& [handler, state] : calls) handler(state);
    pollfd descriptors[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    if (::poll(descriptors, 2, -1) < 0 && errno != EINTR) return;
    if ((descriptors[1].revents & POLLIN) != 0) {
      // Reading resets the counter; left set, it would make each later poll return at once.
      std::uint64_t count = 0;
      (void)::read(wake_fd_, &count, sizeof count);
    }
  }
}

}  // namespace quorvane::platform::x11
