/*
 * Pins down what generate_context() gives the app: its identity, the main window's settings, the
 * icons and the operations its pages may call. Each test builds a context afresh and compares it
 * with literal values, so a change to the configuration has to be made here too.
 */
#include <gtest/gtest.h>

#include "shell/detail/capability.h"
#include "shell/generate_context.h"

namespace quorvane::shell {
namespace {

TEST(AppContext, IdentityAndMainWindowAsConfigured) {
  const AppContext c = generate_context();
  EXPECT_EQ(c.config.product_name, "Quorvane");
  EXPECT_EQ(c.config.version, "1.0.0");
  EXPECT_EQ(c.config.identifier, "com.quorvane.app");
  EXPECT_EQ(c.package_info.name, "Quorvane");
  EXPECT_EQ(c.package_info.package_name, "quorvane");
  EXPECT_EQ(c.package_info.description, "Clipboard History for Mac");
  // The pages load only the app's own files and its assets.
  EXPECT_TRUE(c.config.content_security_policy.value_or("").starts_with("default-src 'self' asset:;"));
  EXPECT_TRUE(c.config.asset_protocol_enabled);
  EXPECT_EQ(c.config.asset_scope, (std::vector<std::string>{"$APPDATA/**", "$APPDATA/images/**"}));

  // Asserted, not just expected: windows[0] below needs the entry to exist.
  ASSERT_EQ(c.config.windows.size(), 1u);
  const WindowConfig& w = c.config.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "Quorvane");
  EXPECT_EQ(w.width, 1100);
  EXPECT_EQ(w.height, 600);
  EXPECT_FALSE(w.resizable);
  EXPECT_FALSE(w.focus);
  EXPECT_TRUE(w.transparent);
  EXPECT_FALSE(w.visible);
  EXPECT_FALSE(w.decorations);
  EXPECT_TRUE(w.always_on_top);
  EXPECT_FALSE(w.shadow);
  // Left at the shell's defaults.
  EXPECT_FALSE(w.center);
  EXPECT_TRUE(w.maximizable && w.minimizable && w.closable && w.focusable && w.drag_drop && w.create);
  EXPECT_FALSE(w.fullscreen || w.maximized || w.visible_on_all_workspaces || w.content_protection);
}

TEST(AppContext, Icons) {
  const AppContext c = generate_context();
  EXPECT_EQ(c.default_window_icon.width, 32u);
  EXPECT_EQ(c.default_window_icon.height, 32u);
  // 32 x 32 pixels of 4 bytes (RGBA) make 4096.
  EXPECT_EQ(c.default_window_icon.rgba.size(), 4096u);
  const std::uint8_t png_signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // std::equal is given no end for the second range, so the icon must be known to hold the 8 bytes
  // of the signature before they are compared.
  ASSERT_GT(c.app_icon_png.size(), sizeof png_signature);
  EXPECT_TRUE(std::equal(std::begin(png_signature), std::end(png_signature), c.app_icon_png.begin()));
}

TEST(Capability, PagesMayUseEventsAndVisibilityButNotUngrantedOperations) {
  const AppContext c = generate_context();
  // The whole count is pinned, so a grant added or dropped shows up even if no case below names
  // it.
  EXPECT_EQ(c.capability.operations.size(), 111u);
  struct Case {
    const char* label;
    const char* operation;
    bool allowed;
  };
  // Labels and operations are matched exactly: "Event:listen", a trailing space, "Main" and an
  // empty label are refused, although main and settings do hold event:listen.
  const Case cases[] = {
      {"main", "event:listen", true},
      {"settings", "event:listen", true},
      {"main", "event:unlisten", true},
      {"settings", "event:emit", true},
      {"main", "window:is-visible", true},
      {"settings", "window:is-visible", true},
      {"main", "window:hide", true},
      {"main", "opener:open-url", true},
      {"main", "window:minimize", false},
      {"settings", "window:minimize", false},
      {"main", "window:set-fullscreen", false},
      {"main", "Event:listen", false},
      {"main", "event:listen ", false},
      {"other", "event:listen", false},
      {"Main", "event:listen", false},
      {"", "event:listen", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.label) + " " + k.operation);
    EXPECT_EQ(is_operation_allowed(c.capability, k.label, k.operation), k.allowed);
  }
}

}  // namespace
}  // namespace quorvane::shell
