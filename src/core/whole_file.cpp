/*
 * Reads and writes whole files through POSIX descriptors and reports failures as errno values. A
 * FileDescriptor owns each opened file, so early returns close it too. Both writers truncate the
 * file on opening and share one write loop, so a failure midway leaves a shortened file behind.
 */
#include "core/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quorvane {
namespace {

// Closes the descriptor on every way out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and gives 0 or the errno of the close.
  int close() {
    const int result = ::close(fd_);
    // Cleared even when the close failed, so that the destructor does not close the same number
    // again, which could by then belong to another file.
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

}  // namespace

std::expected<std::vector<std::uint8_t>, int> read_whole_file(const std::filesystem::path& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return std::unexpected(errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return std::unexpected(errno);
  // Opening a folder with O_RDONLY succeeds, so it has to be turned away here.
  if (S_ISDIR(info.st_mode)) return std::unexpected(EISDIR);
  std::vector<std::uint8_t> bytes;
  // The size is only a hint to avoid regrowth; the loop below reads until end of file, so a file
  // that grows or reports size 0 is still read in full.
  if (S_ISREG(info.st_mode) && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::uint8_t buffer[65536];
  while (true) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(errno);
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  return bytes;
}

namespace {

// Writes all of `bytes` and closes the file. Gives 0 or the errno of the failure.
int write_and_close(FileDescriptor& file, std::span<const std::uint8_t> bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(file.get(), bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write may take only part of the bytes; the next round continues after them.
    written += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only at close, so its errno counts as a failure of the
  // write.
  return file.close();
}

}  // namespace

int write_whole_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, mode_t mode) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
  if (file.get() < 0) return errno;
  return write_and_close(file, bytes);
}

int write_owner_only_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR));
  if (file.get() < 0) return errno;
  // The mode given to open applies only to a file it creates. An existing file keeps its old mode
  // until this call, which therefore comes before the first byte is written.
  if (::fchmod(file.get(), S_IRUSR | S_IWUSR) != 0) return errno;
  return write_and_close(file, bytes);
}

}  // namespace quorvane
