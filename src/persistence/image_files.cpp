#include "persistence/image_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "core/os_error.h"

namespace quorvane::persistence {

namespace {

constexpr std::string_view kImagesPrefix = "images/";
constexpr std::string_view kPngSuffix = ".png";

// Writes all of `bytes` to `path`, creating or truncating it, readable and writable by its owner only like the
// store itself (a replaced file of another mode included). Gives 0 or the errno of the failure.
int write_whole_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return errno;
  if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return error;
    }
    written += static_cast<std::size_t>(n);
  }
  return ::close(fd) == 0 ? 0 : errno;
}

}  // namespace

Result<void> validate_image_path(std::string_view stored_path) {
  const bool valid = !stored_path.empty() && stored_path.find("..") == std::string_view::npos &&
                     stored_path.size() >= 7 && !stored_path.starts_with('/') &&
                     stored_path.starts_with(kImagesPrefix) && stored_path.ends_with(kPngSuffix);
  if (!valid) return fail(AppError::invalid_input("invalid image path"));
  return {};
}

Result<void> remove_image_file(const std::filesystem::path& data_dir, const std::optional<std::string>& stored_path) {
  if (!stored_path) return {};
  if (auto valid = validate_image_path(*stored_path); !valid) return valid;
  const std::filesystem::path file = data_dir / *stored_path;
  if (::unlink(file.c_str()) != 0) {
    const int error_number = errno;
    if (error_number != ENOENT) return fail(AppError::internal("remove image: " + os_error_text(error_number)));
  }
  return {};
}

Result<std::string> write_image_file(const std::filesystem::path& images_dir, std::string_view id,
                                     std::span<const std::uint8_t> png) {
  std::error_code error;
  std::filesystem::create_directories(images_dir, error);
  if (error) return fail(AppError::internal("create images dir: " + os_error_text(error)));
  const std::string file_name = std::string(id) + std::string(kPngSuffix);
  if (const int error_number = write_whole_file(images_dir / file_name, png); error_number != 0) {
    return fail(AppError::internal("write image: " + os_error_text(error_number)));
  }
  return std::string(kImagesPrefix) + file_name;
}

}  // namespace quorvane::persistence
