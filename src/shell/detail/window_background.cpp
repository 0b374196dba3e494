/*
 * Colours a window on two surfaces: the web view directly, and the GTK window through a CSS
 * provider kept in its state, so a later call replaces the rule instead of stacking another
 * provider.
 */
#include "shell/detail/window_background.h"

#include <cstdio>

namespace quorvane::shell::detail {

void apply_background(WindowState& state, Rgba color) {
  // GdkRGBA channels run from 0 to 1: 255 becomes 1.0 and 51 becomes 0.2.
  const GdkRGBA rgba{color.r / 255.0, color.g / 255.0, color.b / 255.0, color.a / 255.0};
  if (state.web_view != nullptr) webkit_web_view_set_background_color(state.web_view, &rgba);
  if (!state.background) {
    state.background.reset(gtk_css_provider_new());
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(state.window)),
                                   GTK_STYLE_PROVIDER(state.background.get()), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  char css[128];
  std::snprintf(css, sizeof css, "window { background-color: rgba(%u,%u,%u,%.4f); }", color.r, color.g, color.b,
                color.a / 255.0);
  gtk_css_provider_load_from_data(state.background.get(), css, -1, nullptr);
}

}  // namespace quorvane::shell::detail
