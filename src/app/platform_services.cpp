#include "app/platform_services.h"

#include "clipboard/image/transcode.h"
#include "platform/x11/theme_file_icons.h"
#include "platform/x11/x11_hot_keys.h"
#include "platform/x11/x11_keyboard.h"
#include "platform/x11/x11_pasteboard.h"
#include "platform/x11/x11_screens.h"
#include "platform/x11/x11_workspace.h"
#include "platform/xdg/xdg_autostart.h"

namespace quorvane::app {

namespace {

template <class Interface, class Opened>
Result<void> manage_opened(shell::AppHandle& app, Result<Opened> opened, const char* what) {
  if (!opened) return fail(AppError::internal(std::string(what) + ": " + opened.error().display()));
  app.state().manage<Interface>(std::shared_ptr<Interface>(std::move(*opened)));
  return {};
}

}  // namespace

Result<void> register_platform_services(shell::AppHandle& app) {
  using namespace platform;
  if (auto r = manage_opened<Pasteboard>(app, x11::X11Pasteboard::open({}, clipboard::transcode_to_png), "pasteboard");
      !r)
    return r;
  if (auto r = manage_opened<Workspace>(app, x11::X11Workspace::open(), "workspace"); !r) return r;
  auto screens = x11::X11Screens::open();
  if (!screens) return fail(AppError::internal("screens: " + screens.error().display()));
  const std::shared_ptr<x11::X11Screens> shared_screens(std::move(*screens));
  app.state().manage<Screens>(shared_screens);
  app.state().manage<x11::X11Screens>(shared_screens);
  if (auto r = manage_opened<HotKeys>(app, x11::X11HotKeys::open(), "global shortcuts"); !r) return r;
  if (auto r = manage_opened<Keyboard>(app, x11::X11Keyboard::open(), "keyboard"); !r) return r;
  app.state().manage<FileIcons>(std::make_shared<x11::ThemeFileIcons>());
  app.state().manage<LoginItems>(std::make_shared<xdg::XdgAutostart>(
      xdg::XdgAutostart::for_current_user(app.context().config.identifier, app.context().config.product_name)));
  return {};
}

void match_screen_points_to_windows(shell::AppHandle& app) {
  auto screens = app.try_state<platform::x11::X11Screens>();
  auto main = app.get_window("main");
  if (!screens || !main) return;
  if (auto scale = main->scale_factor()) screens->set_pixels_per_point(*scale);
}

}  // namespace quorvane::app
