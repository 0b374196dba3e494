#include "platform/xdg/xdg_autostart.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace quorvane::platform::xdg {
namespace {

namespace fs = std::filesystem;

TEST(XdgAutostart, ExecQuotesThePathAndEscapesItsValue) {
  struct Case {
    const char* executable;
    const char* exec_line;
  };
  const Case cases[] = {
      {"/usr/bin/quorvane", R"(Exec="/usr/bin/quorvane" --hidden)"},
      {"/home/a b/quorvane", R"(Exec="/home/a b/quorvane" --hidden)"},
      // Quoting escapes " ` $ \ with a backslash; the file's value escape then doubles every backslash.
      {R"(/opt/q"u`o$te\d/quorvane)", R"(Exec="/opt/q\\"u\\`o\\$te\\\\d/quorvane" --hidden)"},
      {"/opt/100%/quorvane", R"(Exec="/opt/100%%/quorvane" --hidden)"},
      {"/opt/line\nbreak/quorvane", R"(Exec="/opt/line\nbreak/quorvane" --hidden)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.executable);
    const std::string text = autostart_desktop_entry({"Quorvane", "com.quorvane.app", c.executable});
    EXPECT_EQ(text, std::string("[Desktop Entry]\nType=Application\nName=Quorvane\nIcon=com.quorvane.app\n") +
                        c.exec_line + "\n");
  }
  EXPECT_EQ(autostart_desktop_entry({" Spaced\\Name", "i", "/q"}),
            "[Desktop Entry]\nType=Application\nName=\\sSpaced\\\\Name\nIcon=i\nExec=\"/q\" --hidden\n");
}

TEST(XdgAutostart, TheFolderComesFromXdgConfigHomeOrHome) {
  struct Case {
    const char* config;
    const char* home;
    std::optional<fs::path> dir;
  };
  const Case cases[] = {
      {"/cfg", "/home/u", fs::path("/cfg/autostart")},
      {"", "/home/u", fs::path("/home/u/.config/autostart")},
      {"relative", "/home/u", fs::path("/home/u/.config/autostart")},
      {nullptr, "/home/u", fs::path("/home/u/.config/autostart")},
      {nullptr, nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.config ? c.config : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    test_support::ScopedEnvironment env;
    for (const auto& [name, value] : {std::pair{"XDG_CONFIG_HOME", c.config}, std::pair{"HOME", c.home}}) {
      if (value != nullptr) {
        env.set(name, value);
      } else {
        env.unset(name);
      }
    }
    EXPECT_EQ(user_autostart_dir(), c.dir);
  }
  EXPECT_TRUE(running_executable().has_value());
}

TEST(XdgAutostart, EnableWritesTheEntryInPlaceAndDisableRemovesIt) {
  const test_support::TempFolder root;
  const fs::path dir = root / "config" / "autostart";
  XdgAutostart autostart(dir, "com.quorvane.app.desktop", {"Quorvane", "com.quorvane.app", "/usr/bin/quorvane"});
  EXPECT_TRUE(autostart.disable());  // nothing there: no error
  ASSERT_TRUE(autostart.enable());
  ASSERT_TRUE(autostart.enable());  // replaces the entry
  EXPECT_EQ(fs::status(autostart.entry_path()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  ASSERT_TRUE(autostart.disable());
  EXPECT_FALSE(fs::exists(autostart.entry_path()));

  XdgAutostart nowhere("", "com.quorvane.app.desktop", {"Quorvane", "com.quorvane.app", "/usr/bin/quorvane"});
  EXPECT_FALSE(nowhere.enable());
  EXPECT_FALSE(nowhere.disable());
  XdgAutostart blocked(root / "file", "e.desktop", {"Quorvane", "i", "/usr/bin/quorvane"});
  std::ofstream(root / "file") << "x";
  const auto refused = blocked.enable();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind(), AppError::Kind::Internal);
  EXPECT_EQ(refused.error().message().rfind("create autostart folder: ", 0), 0u) << refused.error().message();
}

}  // namespace
}  // namespace quorvane::platform::xdg
