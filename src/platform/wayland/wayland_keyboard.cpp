/*
 * Types the paste shortcut into the focused window through a virtual keyboard. connect() copies
 * the seat's keymap, or a default one, and uploads it as the virtual keyboard's own, so the key
 * codes that key_for() finds mean the same to the compositor. post_paste_keystroke() then picks
 * the chord for the activated window, looks up its keys and sends presses, releases and modifier
 * states in order. A failed connect() leaves a null Connection, which the public methods check
 * for.
 */
#include "platform/wayland/wayland_keyboard.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-protocols/virtual-keyboard-unstable-v1-client-protocol.h>
#include <xkbcommon/xkbcommon.h>

#include <cstring>
#include <optional>

#include "platform/shared/terminal_emulator.h"
#include "platform/wayland/toplevel_list.h"

namespace quorvane::platform::wayland {

// Registered as the listeners' data pointer, so it must keep its address; connect() builds it on
// the heap for that.
struct WaylandKeyboard::Connection {
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_seat* seat = nullptr;
  wl_keyboard* seat_keyboard = nullptr;
  zwp_virtual_keyboard_manager_v1* manager = nullptr;
  zwp_virtual_keyboard_v1* keyboard = nullptr;
  std::string seat_keymap;  // the seat keyboard's keymap, as the compositor handed it
  xkb_context* context = nullptr;
  // The keymap that was uploaded. Key codes and modifier masks must come from this one, or the
  // compositor would read them as other keys.
  xkb_keymap* keymap = nullptr;
  // Timestamp of the last key event. key() moves it on by 2 each time, so the first event carries
  // 2 and the second 4.
  std::uint32_t time = 0;

  ~Connection() {
    // Runs for half-built connections too, since connect() drops one at whichever step fails;
    // hence the null checks. The connection closes last, after the objects made on it.
    if (keymap != nullptr) xkb_keymap_unref(keymap);
    if (context != nullptr) xkb_context_unref(context);
    if (display == nullptr) return;
    if (keyboard != nullptr) zwp_virtual_keyboard_v1_destroy(keyboard);
    if (seat_keyboard != nullptr) wl_keyboard_destroy(seat_keyboard);
    if (manager != nullptr) zwp_virtual_keyboard_manager_v1_destroy(manager);
    if (seat != nullptr) wl_seat_destroy(seat);
    if (registry != nullptr) wl_registry_destroy(registry);
    wl_display_disconnect(display);
  }

  // The key that gives `keysym` on the keymap's first level.
  std::optional<xkb_keycode_t> key_for(xkb_keysym_t keysym) const {
    // Searches layout 0 at level 0, where a key needs no modifier held. A keymap whose first
    // layout has no "v" there, such as a Cyrillic one, gives nullopt.
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code) {
      const xkb_keysym_t* syms = nullptr;
      const int count = xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &syms);
      for (int i = 0; i < count; ++i) {
        if (syms[i] == keysym) return code;
      }
    }
    return std::nullopt;
  }

  // Turns the modifier's index into its bit: with the usual order Shift 0, Lock 1, Control 2,
  // Shift gives 1 and Control 4. A name the keymap lacks gives 0, which sets no modifier.
  xkb_mod_mask_t mask_of(const char* modifier) const {
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, modifier);
    return index == XKB_MOD_INVALID ? 0 : 1u << index;
  }

  // For example, the V key is 55 in xkb and goes out as 47. The request is only buffered here; the
  // caller's roundtrip sends it.
  void key(xkb_keycode_t code, bool down) {
    // Wayland key codes are evdev codes: xkb's less 8.
    zwp_virtual_keyboard_v1_key(keyboard, time += 2, code - 8,
                                down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
  }
};

namespace {

using Connection = WaylandKeyboard::Connection;

// The descriptor belongs to the receiver, so it is closed on every path. With another format or a
// failed mapping seat_keymap stays empty, and connect() falls back to a default keymap.
void on_keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
  auto* connection = static_cast<Connection*>(data);
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped != MAP_FAILED) {
      // The size includes the terminating NUL, which strnlen leaves out; it also keeps the read
      // inside the mapping if there is none.
      connection->seat_keymap.assign(static_cast<const char*>(mapped), strnlen(static_cast<const char*>(mapped), size));
      munmap(mapped, size);
    }
  }
  close(fd);
}
void on_enter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void on_leave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void on_key(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void on_modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void on_repeat(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener kKeyboardListener = {on_keymap, on_enter, on_leave, on_key, on_modifiers, on_repeat};

void on_capabilities(void* data, wl_seat* seat, uint32_t capabilities) {
  auto* connection = static_cast<Connection*>(data);
  // Capabilities can be announced more than once; the null check keeps a second event from
  // replacing a keyboard already held.
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && connection->seat_keyboard == nullptr) {
    connection->seat_keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(connection->seat_keyboard, &kKeyboardListener, connection);
  }
}
void on_seat_name(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {on_capabilities, on_seat_name};

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  auto* connection = static_cast<Connection*>(data);
  // The first suitable seat wins. One older than version 3 is passed over, and connect() fails if
  // no other turns up.
  if (connection->seat == nullptr && std::strcmp(interface, wl_seat_interface.name) == 0 && version >= 3) {
    // Version 3 lets the seat's keyboard be released once its keymap is read.
    connection->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 3));
    wl_seat_add_listener(connection->seat, &kSeatListener, connection);
  } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
    connection->manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
  }
}
void on_global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {on_global, on_global_remove};

// Connects and sets the virtual keyboard up; nullptr when the compositor offers none.
std::unique_ptr<Connection> connect(const std::string& display_name) {
  auto connection = std::make_unique<Connection>();
  connection->display = wl_display_connect(display_name.empty() ? nullptr : display_name.c_str());
  if (connection->display == nullptr) return nullptr;
  connection->registry = wl_display_get_registry(connection->display);
  wl_registry_add_listener(connection->registry, &kRegistryListener, connection.get());
  // The globals, the seat's capabilities, the seat keyboard's keymap.
  for (int i = 0; i < 3; ++i) {
    if (wl_display_roundtrip(connection->display) < 0) return nullptr;
  }
  if (connection->seat == nullptr || connection->manager == nullptr) return nullptr;
  if (connection->seat_keyboard != nullptr) {
    // The seat's keyboard was needed for its keymap alone; releasing it ends the flow of key
    // events to this connection.
    wl_keyboard_release(connection->seat_keyboard);
    connection->seat_keyboard = nullptr;
  }
  connection->context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (connection->context == nullptr) return nullptr;
  if (!connection->seat_keymap.empty()) {
    connection->keymap = xkb_keymap_new_from_string(connection->context, connection->seat_keymap.c_str(),
                                                    XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  }
  // Without a keyboard on the seat: the keymap the environment names (XKB_DEFAULT_LAYOUT, ...), else US.
  if (connection->keymap == nullptr) {
    connection->keymap = xkb_keymap_new_from_names(connection->context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
  }
  if (connection->keymap == nullptr) return nullptr;
  // Serialised from the compiled keymap and not taken from seat_keymap, so the compositor gets the
  // one key_for() searches, whichever branch above made it.
  char* text = xkb_keymap_get_as_string(connection->keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
  if (text == nullptr) return nullptr;
  // Counts the terminating NUL, as the keymap format expects a NUL-terminated string.
  const std::size_t size = std::strlen(text) + 1;
  const int fd = memfd_create("quorvane-keymap", MFD_CLOEXEC);
  // A short write counts as failure, since a cut-off keymap would not parse.
  const bool written = fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size);
  std::free(text);
  if (!written) {
    if (fd >= 0) close(fd);
    return nullptr;
  }
  connection->keyboard =
      zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(connection->manager, connection->seat);
  zwp_virtual_keyboard_v1_keymap(connection->keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                 static_cast<uint32_t>(size));
  // libwayland duplicates a descriptor when the request is made, so this copy can go before
  // anything is flushed.
  close(fd);
  // Waits until the compositor has handled the requests. If it refuses the virtual keyboard with a
  // protocol error, that shows here and not at the first paste.
  if (wl_display_roundtrip(connection->display) < 0) return nullptr;
  return connection;
}

}  // namespace

// Never returns null: if the setup failed, the object exists without a connection and
// is_process_trusted() says so.
std::unique_ptr<WaylandKeyboard> WaylandKeyboard::open(const std::string& display_name,
                                                       std::shared_ptr<ToplevelList> toplevels) {
  return std::unique_ptr<WaylandKeyboard>(new WaylandKeyboard(connect(display_name), std::move(toplevels)));
}

WaylandKeyboard::WaylandKeyboard(std::unique_ptr<Connection> connection, std::shared_ptr<ToplevelList> toplevels)
    : connection_(std::move(connection)), toplevels_(std::move(toplevels)) {}
WaylandKeyboard::~WaylandKeyboard() = default;

// Here it means that the virtual keyboard was set up when the object was opened; a connection lost
// later does not change the answer.
bool WaylandKeyboard::is_process_trusted() { return connection_ != nullptr; }

PasteKeystroke WaylandKeyboard::post_paste_keystroke() {
  // Held for the whole chord, so that two callers cannot mix their presses and modifier states or
  // change `time` together.
  std::lock_guard lock(mutex_);
  if (!connection_) return PasteKeystroke::EventSourceFailed;
  shared::PasteChord chord = shared::PasteChord::ControlV;
  // Without a window list, or with no window activated, the chord stays Control+V.
  if (toplevels_) {
    if (auto front = toplevels_->activated()) chord = shared::paste_chord_for(front->app_id, front->app_id);
  }
  if (chord == shared::PasteChord::NoKey) return PasteKeystroke::NoPasteKey;
  Connection& c = *connection_;
  const auto control = c.key_for(XKB_KEY_Control_L);
  const auto shift = c.key_for(XKB_KEY_Shift_L);
  const auto v = c.key_for(XKB_KEY_v);
  // All three keys are looked up before the first event goes out, so a missing one cannot leave
  // Control pressed. Shift is required even for a plain Control+V.
  if (!control || !shift || !v) return PasteKeystroke::EventSourceFailed;
  const bool with_shift = chord == shared::PasteChord::ControlShiftV;
  const xkb_mod_mask_t ctrl_mask = c.mask_of(XKB_MOD_NAME_CTRL);
  const xkb_mod_mask_t shift_mask = c.mask_of(XKB_MOD_NAME_SHIFT);
  // This keyboard's modifiers are its own: those the user still holds on another keyboard do not reach the
  // window while it types.
  zwp_virtual_keyboard_v1_modifiers(c.keyboard, 0, 0, 0, 0);
  c.key(*control, true);
  // The modifier state travels in a request of its own, so it is sent after each modifier key and
  // before V. With Shift and the usual masks it runs 0, 4, 5, then back through 4 to 0.
  zwp_virtual_keyboard_v1_modifiers(c.keyboard, ctrl_mask, 0, 0, 0);
  if (with_shift) {
    c.key(*shift, true);
    zwp_virtual_keyboard_v1_modifiers(c.keyboard, ctrl_mask | shift_mask, 0, 0, 0);
  }
  c.key(*v, true);
  c.key(*v, false);
  // Keys are released in the reverse order of their presses, and the final state is 0, so no
  // modifier stays held.
  if (with_shift) {
    c.key(*shift, false);
    zwp_virtual_keyboard_v1_modifiers(c.keyboard, ctrl_mask, 0, 0, 0);
  }
  c.key(*control, false);
  zwp_virtual_keyboard_v1_modifiers(c.keyboard, 0, 0, 0, 0);
  // Sends the buffered requests and waits for the compositor to handle them. Posted therefore
  // means that it took the keys, not that the window has pasted.
  if (wl_display_roundtrip(c.display) < 0) return PasteKeystroke::KeyDownFailed;
  return PasteKeystroke::Posted;
}

}  // namespace quorvane::platform::wayland
