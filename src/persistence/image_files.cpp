#include "persistence/image_files.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "core/os_error.h"
#include "core/owner_only_dirs.h"
#include "core/whole_file.h"

namespace quorvane::persistence {

namespace {

constexpr std::string_view kImagesPrefix = "images/";
constexpr std::string_view kPngSuffix = ".png";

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
  if (const int error = create_owner_only_dirs(images_dir); error != 0) {
    return fail(AppError::internal("create images dir: " + os_error_text(error)));
  }
  const std::string file_name = std::string(id) + std::string(kPngSuffix);
  if (const int error_number = write_owner_only_file(images_dir / file_name, png); error_number != 0) {
    return fail(AppError::internal("write image: " + os_error_text(error_number)));
  }
  return std::string(kImagesPrefix) + file_name;
}

}  // namespace quorvane::persistence
