#include "platform/xdg/xdg_autostart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "core/os_error.h"
#include "core/utf8.h"

namespace quorvane::platform::xdg {

namespace {

constexpr std::string_view kLaunchArgument = "--hidden";

std::unexpected<AppError> failure(std::string_view what, int error_number) {
  return fail(AppError::internal(std::string(what) + ": " + os_error_text(error_number)));
}

constexpr std::string_view kNoFolder = "no autostart folder: neither XDG_CONFIG_HOME nor HOME is set";

// A string value as a Desktop Entry file holds it: backslash, line breaks and tabs escaped, a leading space as
// "\s" so that it is not taken for the blank after "=".
std::string escape_value(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    switch (const char c = value[i]) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case ' ':
        out += i == 0 ? "\\s" : " ";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// Exec values give "%" a meaning of its own (field codes); a literal one is doubled.
std::string escape_percent(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    if (c == '%') out.push_back('%');
    out.push_back(c);
  }
  return out;
}

// Writes all of `text` to `fd`; gives 0 or the errno of the failure.
int write_all(int fd, std::string_view text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    written += static_cast<std::size_t>(n);
  }
  return 0;
}

std::optional<std::filesystem::path> absolute_env_path(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::filesystem::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

std::string quote_exec_argument(std::string_view argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted.push_back('\\');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

std::string autostart_desktop_entry(const AutostartEntry& entry) {
  const std::string exec = quote_exec_argument(entry.executable.string()) + " " + std::string(kLaunchArgument);
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" +
         escape_value(entry.name) + "\nIcon=" + escape_value(entry.icon) +
         "\nExec=" + escape_value(escape_percent(exec)) + "\n";
}

std::optional<std::filesystem::path> user_autostart_dir() {
  if (auto config = absolute_env_path("XDG_CONFIG_HOME")) return *config / "autostart";
  if (auto home = absolute_env_path("HOME")) return *home / ".config" / "autostart";
  return std::nullopt;
}

std::optional<std::filesystem::path> running_executable() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !path.is_absolute()) return std::nullopt;
  return path;
}

XdgAutostart XdgAutostart::for_current_user(std::string_view identifier, std::string name) {
  AutostartEntry entry{std::move(name), std::string(identifier), running_executable().value_or("")};
  return XdgAutostart(user_autostart_dir().value_or(""), std::string(identifier) + ".desktop", std::move(entry));
}

Result<void> XdgAutostart::enable() {
  if (dir_.empty()) return fail(AppError::internal(std::string(kNoFolder)));
  const std::string executable = entry_.executable.string();
  if (executable.empty() || !is_valid_utf8(executable)) {
    return fail(AppError::internal("the program's path cannot be written in an autostart entry"));
  }
  std::error_code created;
  std::filesystem::create_directories(dir_, created);
  if (created) return fail(AppError::internal("create autostart folder: " + os_error_text(created)));

  std::string temporary = (dir_ / ("." + file_name_ + ".XXXXXX")).string();
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return failure("write autostart entry", errno);
  temporary = name.data();
  int error_number = write_all(fd, autostart_desktop_entry(entry_));
  if (error_number == 0 && ::fchmod(fd, 0644) != 0) error_number = errno;
  if (::close(fd) != 0 && error_number == 0) error_number = errno;
  if (error_number == 0 && ::rename(temporary.c_str(), entry_path().c_str()) != 0) error_number = errno;
  if (error_number != 0) {
    ::unlink(temporary.c_str());
    return failure("write autostart entry", error_number);
  }
  return {};
}

Result<void> XdgAutostart::disable() {
  if (dir_.empty()) return fail(AppError::internal(std::string(kNoFolder)));
  if (::unlink(entry_path().c_str()) != 0 && errno != ENOENT) return failure("remove autostart entry", errno);
  return {};
}

}  // namespace quorvane::platform::xdg
