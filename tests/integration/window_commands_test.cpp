// The settings-window commands against the real shell; needs a display (run by window_commands_test.sh).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "commands/dispatcher.h"
#include "shell/builder.h"
#include "shell/generate_context.h"

using namespace quorvane;
using nlohmann::json;

namespace {

struct Answer {
  bool handled = false;
  bool ok = false;
  std::string json;
};

Answer invoke(shell::AppHandle& app, const std::string& command) {
  Answer answer;
  shell::Responder responder(command, [&answer](bool ok, std::string text) {
    answer.ok = ok;
    answer.json = std::move(text);
  });
  shell::InvokeRequest request{command, json::object(), "main", app};
  answer.handled = commands::invoke_handler(request, responder);
  Answer at_return = answer;
  return at_return;
}

int settings_windows(const shell::AppHandle& app) {
  int count = 0;
  for (const auto& window : app.windows()) count += window.label() == "settings" ? 1 : 0;
  return count;
}

TEST(WindowCommands, SettingsWindowIsCreatedOnceBroughtBackAndClosed) {
  shell::Builder builder;
  std::thread checker;
  bool closed = false;
  builder.setup([&](shell::AppHandle& app) -> std::expected<void, std::string> {
    // Closing when there is no settings window is fine.
    auto nothing = invoke(app, "close_settings_window");
    EXPECT_TRUE(nothing.handled);
    EXPECT_TRUE(nothing.ok);
    EXPECT_EQ(nothing.json, "null");

    for (int round = 0; round < 2; ++round) {
      auto opened = invoke(app, "open_settings_window");
      EXPECT_TRUE(opened.ok) << opened.json;
      EXPECT_EQ(opened.json, "null");
      EXPECT_EQ(settings_windows(app), 1);
    }
    auto settings = app.get_window("settings");
    EXPECT_TRUE(settings && settings->is_visible().value_or(false));
    // A minimized settings window is restored and shown again by the next open.
    if (settings) (void)settings->minimize();
    EXPECT_TRUE(invoke(app, "open_settings_window").ok);
    EXPECT_TRUE(settings && settings->is_visible().value_or(false));

    auto close = invoke(app, "close_settings_window");
    EXPECT_TRUE(close.ok);
    EXPECT_EQ(close.json, "null");
    // The close goes through the window's close request; wait for the window to go away.
    checker = std::thread([app, &closed] {
      for (int i = 0; i < 50 && !closed; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        (void)app.run_on_main_sync([&] { closed = settings_windows(app) == 0; });
      }
      app.exit(0);
    });
    return {};
  });
  auto app = builder.build(shell::generate_context());
  ASSERT_TRUE(app) << app.error();
  EXPECT_EQ(app->run([](shell::AppHandle&, shell::RunEvent&) {}), 0);
  checker.join();
  EXPECT_TRUE(closed);
}

}  // namespace
