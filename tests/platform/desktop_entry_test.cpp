#include "platform/x11/desktop_entry.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/x_session.h"

namespace quorvane::platform::x11 {
namespace {

TEST(DesktopEntryTest, FindsTheEntryOfAWindowClass) {
  namespace fs = std::filesystem;
  const fs::path user = fs::path(test_support::temp_dir()) / "entries-user";
  const fs::path system = fs::path(test_support::temp_dir()) / "entries-system";
  fs::create_directories(user);
  fs::create_directories(system);
  auto write = [](const fs::path& file, const std::string& text) { std::ofstream(file) << text; };
  write(system / "org.gnome.TextEditor.desktop", "[Desktop Entry]\nName=Text Editor\n");
  write(system / "firefox-esr.desktop", "[Desktop Entry]\nName=Firefox ESR\nStartupWMClass=Firefox-esr\n");
  write(system / "xterm.desktop", "[Desktop Entry]\nName=XTerm\n");
  write(user / "xterm.desktop", "[Desktop Entry]\nName=My XTerm\n");  // the user's own entry comes first
  write(system / "huge.desktop", "[Desktop Entry]\nStartupWMClass=Huge\n" + std::string(70 * 1024, '#'));
  write(system / "notes.txt", "[Desktop Entry]\nStartupWMClass=Notes\n");
  const std::vector<fs::path> dirs = {user, system, fs::path(test_support::temp_dir()) / "missing"};

  struct Case {
    const char* instance;
    const char* wm_class;
    std::optional<std::string> id;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {"Navigator", "firefox-esr", "firefox-esr", "Firefox ESR"},  // StartupWMClass, case ignored
      {"gnome-text-editor", "TextEditor", "org.gnome.TextEditor", "Text Editor"},
      {"xterm", "XTerm", "xterm", "My XTerm"},
      {"huge", "Huge", std::nullopt, std::nullopt},
      {"notes", "Notes", std::nullopt, std::nullopt},
      {"", "", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wm_class);
    const auto entry = find_desktop_entry(c.instance, c.wm_class, dirs);
    EXPECT_EQ(entry ? std::optional(entry->id) : std::nullopt, c.id);
    EXPECT_EQ(entry ? entry->name : std::nullopt, c.name);
  }
}

}  // namespace
}  // namespace quorvane::platform::x11
