#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/login_items.h"

namespace quorvane::platform::xdg {

// What the autostart entry says: the application's name and icon and the program it starts.
struct AutostartEntry {
  std::string name;
  std::string icon;
  std::filesystem::path executable;  // absolute
};

// The Desktop Entry text of `entry`: type Application, its name and icon, and Exec with the executable (quoted)
// followed by "--hidden", every value escaped by the Desktop Entry rules.
std::string autostart_desktop_entry(const AutostartEntry& entry);

// One Exec argument as the Desktop Entry rules quote it: between double quotes, with '"', '`', '$' and '\'
// preceded by a backslash. (The value escapes of the file, such as "\\" for a backslash, come on top.)
std::string quote_exec_argument(std::string_view argument);

// $XDG_CONFIG_HOME/autostart, or ~/.config/autostart when XDG_CONFIG_HOME is unset, empty or relative; nothing
// without a usable HOME either.
std::optional<std::filesystem::path> user_autostart_dir();

// The running program's absolute path; nothing when the system cannot say.
std::optional<std::filesystem::path> running_executable();

// Launch at login by the XDG autostart convention: the file `<autostart dir>/<file name>` holding the entry.
class XdgAutostart final : public LoginItems {
 public:
  // `autostart_dir` empty: there is no folder, and enable and disable fail.
  XdgAutostart(std::filesystem::path autostart_dir, std::string file_name, AutostartEntry entry)
      : dir_(std::move(autostart_dir)), file_name_(std::move(file_name)), entry_(std::move(entry)) {}

  // The entry for the running program in the user's autostart folder, named after `identifier`
  // ("com.quorvane.app.desktop").
  static XdgAutostart for_current_user(std::string_view identifier, std::string name);

  // Writes the entry to a temporary file in the folder (created as needed) and renames it into place.
  Result<void> enable() override;
  // Removes the entry; an absent file is no error.
  Result<void> disable() override;

  std::filesystem::path entry_path() const { return dir_ / file_name_; }

 private:
  std::filesystem::path dir_;
  std::string file_name_;
  AutostartEntry entry_;
};

}  // namespace quorvane::platform::xdg
