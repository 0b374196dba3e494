#pragma once

// Internal to the shell: window icons as the window manager is offered them. Includes GTK; main thread only.

#include <cstdint>
#include <span>

#include <gtk/gtk.h>

#include "shell/app_context.h"
#include "shell/detail/gobject_ref.h"

namespace quorvane::shell::detail {

// Window managers read a window's icons from one X property, which a large image does not fit in (512 x 512 is
// 1 MiB): GDK then leaves the window with no icon at all. Icons are therefore offered at 128 x 128 at most.
inline constexpr int kMaxWindowManagerIconSize = 128;

// A new pixbuf holding a copy of RGBA pixels (rows without padding); empty when GdkPixbuf cannot make one.
GObjectRef<GdkPixbuf> icon_pixbuf(std::span<const std::uint8_t> rgba, int width, int height);
// `image`, scaled down to kMaxWindowManagerIconSize when it is larger.
GObjectRef<GdkPixbuf> window_manager_icon(GdkPixbuf* image);

// Makes `icon` the icon of every window that sets none of its own; an empty or mis-sized icon changes nothing.
void set_default_window_icon(const IconRgba& icon);
// Offers the PNG image, scaled for the window manager, beside `small` as every window's default icons. False,
// with nothing changed, when the bytes do not decode.
bool set_default_icons_from_png(std::span<const std::uint8_t> png, const IconRgba& small);

}  // namespace quorvane::shell::detail
