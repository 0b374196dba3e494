// Types into the focused window of a Wayland compositor through zwp_virtual_keyboard_v1, with an xkbcommon keymap
// (XKB_DEFAULT_LAYOUT and the like choose it; US by default).
// Usage: virtual_keyboard KEY...   each KEY a combination such as "ctrl+v", "alt+shift+v" or "Return", or
//        "text:WORDS" for the characters of WORDS one by one.
//        virtual_keyboard --hold        keeps a keyboard on the seat until ended. A headless seat has no keyboard
//        of its own, and a client learns of one that appears later only on its next focus: start this before the
//        windows that are typed into.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-protocols/virtual-keyboard-unstable-v1-client-protocol.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "seat_connection.hpp"

namespace {

struct Key {
  xkb_keycode_t code = 0;
  bool shifted = false;  // the keysym sits on the second level
};

class Typist {
 public:
  Typist(zwp_virtual_keyboard_v1* keyboard, xkb_keymap* keymap) : keyboard_(keyboard), keymap_(keymap) {}

  std::optional<Key> key_for(xkb_keysym_t keysym) const {
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap_); code <= xkb_keymap_max_keycode(keymap_); ++code) {
      for (xkb_level_index_t level = 0; level < 2; ++level) {
        const xkb_keysym_t* syms = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap_, code, 0, level, &syms);
        for (int i = 0; i < count; ++i) {
          if (syms[i] == keysym) return Key{code, level == 1};
        }
      }
    }
    return std::nullopt;
  }

  // Presses the modifiers, then the key, and releases all of them in reverse order.
  bool press(const std::vector<std::string>& modifiers, xkb_keysym_t keysym) {
    auto key = key_for(keysym);
    if (!key) return false;
    std::vector<std::pair<xkb_keycode_t, xkb_mod_mask_t>> held;
    std::vector<std::string> names = modifiers;
    if (key->shifted) names.emplace_back("shift");
    xkb_mod_mask_t mask = 0;
    for (const auto& name : names) {
      const char* keysym_name = name == "ctrl" ? "Control_L" : name == "alt" ? "Alt_L" : "Shift_L";
      const char* mod_name = name == "ctrl" ? XKB_MOD_NAME_CTRL : name == "alt" ? XKB_MOD_NAME_ALT : XKB_MOD_NAME_SHIFT;
      auto modifier = key_for(xkb_keysym_from_name(keysym_name, XKB_KEYSYM_NO_FLAGS));
      if (!modifier) return false;
      mask |= 1u << xkb_keymap_mod_get_index(keymap_, mod_name);
      send_key(modifier->code, true);
      zwp_virtual_keyboard_v1_modifiers(keyboard_, mask, 0, 0, 0);
      held.emplace_back(modifier->code, mask);
    }
    send_key(key->code, true);
    send_key(key->code, false);
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
      send_key(it->first, false);
      zwp_virtual_keyboard_v1_modifiers(keyboard_, it + 1 != held.rend() ? (it + 1)->second : 0, 0, 0, 0);
    }
    return true;
  }

 private:
  void send_key(xkb_keycode_t code, bool down) {
    // Wayland key codes are evdev codes, xkb's less 8.
    zwp_virtual_keyboard_v1_key(keyboard_, time_ += 5, code - 8,
                                down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
  }

  zwp_virtual_keyboard_v1* keyboard_;
  xkb_keymap* keymap_;
  uint32_t time_ = 0;
};

// "alt+shift+v": the modifiers and the keysym of the last part.
bool type_combination(Typist& typist, const std::string& combination) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const auto plus = combination.find('+', start);
    parts.push_back(combination.substr(start, plus - start));
    if (plus == std::string::npos) break;
    start = plus + 1;
  }
  const std::string key = parts.back();
  parts.pop_back();
  const xkb_keysym_t keysym = xkb_keysym_from_name(key.c_str(), XKB_KEYSYM_CASE_INSENSITIVE);
  return keysym != XKB_KEY_NoSymbol && typist.press(parts, keysym);
}

bool type_text(Typist& typist, const std::string& text) {
  for (unsigned char c : text) {
    if (!typist.press({}, xkb_utf32_to_keysym(c))) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  wayland_test::SeatConnection connection("virtual_keyboard", zwp_virtual_keyboard_manager_v1_interface,
                                          "virtual keyboard");
  if (!connection.ok()) return 2;
  wl_display* display = connection.display();
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (keymap == nullptr) {
    std::fprintf(stderr, "virtual_keyboard: no keymap\n");
    return 2;
  }
  char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
  const std::size_t size = std::strlen(text) + 1;
  const int fd = memfd_create("keymap", MFD_CLOEXEC);
  if (fd < 0 || write(fd, text, size) != static_cast<ssize_t>(size)) return 2;
  std::free(text);

  auto* keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(
      connection.manager<zwp_virtual_keyboard_manager_v1>(), connection.seat());
  zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<uint32_t>(size));
  close(fd);
  if (argc == 2 && std::strcmp(argv[1], "--hold") == 0) {
    while (wl_display_dispatch(display) >= 0) {}
    return 0;
  }
  Typist typist(keyboard, keymap);
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool typed = argument.starts_with("text:") ? type_text(typist, argument.substr(5))
                                                      : type_combination(typist, argument);
    if (!typed) {
      std::fprintf(stderr, "virtual_keyboard: cannot type %s\n", argv[i]);
      status = 1;
    }
  }
  wl_display_roundtrip(display);
  zwp_virtual_keyboard_v1_destroy(keyboard);
  wl_display_roundtrip(display);
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);
  return status;
}
