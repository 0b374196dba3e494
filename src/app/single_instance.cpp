/*
 * Lets one program run per data folder, with a file lock deciding who runs and a local socket to
 * reach the winner. claim_instance tries the lock; the winner binds the socket and keeps both
 * descriptors in a RunningInstance, while a loser sends kOpenRequest and waits for kDoneAnswer,
 * retrying until its deadline. serve then answers such requests one at a time on its own thread.
 * The socket file may be replaced only by the lock's holder, so the lock has to be taken first.
 */
#include "app/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "app/data_folder.h"
#include "core/named_thread.h"
#include "core/os_error.h"

namespace quorvane::app {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kLockName = "instance.lock";
constexpr const char* kSocketName = "instance.socket";
constexpr std::string_view kOpenRequest = "open\n";
constexpr std::string_view kDoneAnswer = "done\n";
// A requester that connects but says nothing is given up after this long.
constexpr int kRequestReadMs = 2000;

// Owns one descriptor and closes it on destruction; -1 means it holds none. Declaring the moves
// removes the copies, so two objects cannot end up closing the same number.
class Fd {
 public:
  explicit Fd(int fd = -1) noexcept : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = other.release();
    }
    return *this;
  }
  int get() const noexcept { return fd_; }
  int release() noexcept {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

AppError os_failure(const std::string& what, int error) {
  return AppError::internal(what + ": " + os_error_text(error));
}

// The size test keeps one byte for the ending NUL, which the copy includes: where sun_path has 108
// bytes, as on Linux, a path of 107 bytes fits and one of 108 fails.
Result<sockaddr_un> socket_address(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() >= sizeof(address.sun_path)) {
    return fail(AppError::internal("instance socket path too long: " + text));
  }
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return address;
}

// Reads until a newline, the peer's end or the deadline; at most `limit` bytes.
std::string read_line(int fd, int timeout_ms, std::size_t limit) {
  // One deadline covers the whole line, so a peer that sends a byte at a time cannot stretch the
  // wait. What was read so far is returned even when incomplete; callers compare it with the full
  // expected text, newline included, so a partial line counts as no match.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string line;
  while (line.size() < limit && line.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) break;
    char buffer[64];
    const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    line.append(buffer, static_cast<std::size_t>(got));
  }
  return line;
}

bool send_all(int fd, std::string_view text) {
  while (!text.empty()) {
    // MSG_NOSIGNAL turns a peer that has gone into an error return; without it SIGPIPE could end
    // the process.
    const ssize_t sent = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

bool same_user(int fd) {
  ucred peer{};
  socklen_t size = sizeof(peer);
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// The running program has the lock: binds the socket afresh (a file left by a program that ended is stale).
Result<Fd> listen_for_later_starts(const std::filesystem::path& path) {
  auto address = socket_address(path);
  if (!address) return fail(std::move(address.error()));
  Fd listening(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (listening.get() < 0) return fail(os_failure("instance socket", errno));
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return fail(os_failure("instance socket", errno));
  // The mask makes the socket file 0600 (0777 without 0177) from the moment bind creates it. It is
  // process-wide, so it is put back at once, and bind's errno is saved before that.
  const mode_t previous = ::umask(0177);
  const int bound = ::bind(listening.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address));
  const int bind_error = errno;
  ::umask(previous);
  if (bound != 0) return fail(os_failure("instance socket", bind_error));
  if (::listen(listening.get(), 8) != 0) return fail(os_failure("instance socket", errno));
  return listening;
}

// Asks the program listening at `address` to open its shelf and waits until `deadline` for its answer. False when
// nobody listens yet (the running program is still starting, or has just ended) or no answer came.
bool ask_to_open(const sockaddr_un& address, Clock::time_point deadline) {
  Fd connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (connection.get() < 0) return false;
  if (::connect(connection.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) return false;
  if (!send_all(connection.get(), kOpenRequest)) return false;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return read_line(connection.get(), static_cast<int>(std::max<long long>(left, 0)), 64) == kDoneAnswer;
}

}  // namespace

// Members are destroyed in reverse order, so the socket closes before the lock is released.
struct RunningInstance::Parts {
  Fd lock;
  Fd listening;
  bool serving = false;
};

RunningInstance::RunningInstance(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
RunningInstance::~RunningInstance() = default;

Result<void> RunningInstance::serve(std::function<void()> open_shelf) {
  if (parts_->serving) return {};
  parts_->serving = true;
  // The thread gets only the descriptor's number; Parts still owns it, so the RunningInstance has
  // to outlive the serving.
  const int listening = parts_->listening.get();
  return spawn_detached_thread("quorvane-instance", 256 * 1024, [listening, open_shelf = std::move(open_shelf)] {
    while (true) {
      Fd request(::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC));
      if (request.get() < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return;
      }
      if (!same_user(request.get())) continue;
      if (read_line(request.get(), kRequestReadMs, 64) != kOpenRequest) continue;
      // Runs on this thread and before the answer, so a requester that reads the answer knows the
      // call has returned.
      open_shelf();
      (void)send_all(request.get(), kDoneAnswer);
    }
  });
}

Result<StartClaim> claim_instance(const std::filesystem::path& data_dir, std::chrono::milliseconds limit) {
  if (auto created = create_store_dir(app_paths_for(data_dir)); !created) return fail(std::move(created.error()));
  const std::filesystem::path lock_path = data_dir / kLockName;
  const std::filesystem::path socket_path = data_dir / kSocketName;
  auto address = socket_address(socket_path);
  if (!address) return fail(std::move(address.error()));

  // O_CLOEXEC keeps the descriptor, and with it the lock, out of programs this one executes;
  // O_NOFOLLOW makes the open fail when the name is a symbolic link.
  Fd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (lock.get() < 0) return fail(os_failure("instance lock " + lock_path.string(), errno));

  const auto deadline = Clock::now() + limit;
  // Each pass tries the lock before asking, so this start takes over when the holder ends
  // meanwhile: connect is refused, the loop sleeps 50 ms and the next flock succeeds. The deadline
  // is tested after an attempt, so even a limit of 0 tries once.
  while (true) {
    // flock's lock belongs to this open file: closing other descriptors of the file never drops it, and it goes
    // with the process.
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0) {
      auto listening = listen_for_later_starts(socket_path);
      if (!listening) return fail(std::move(listening.error()));
      auto parts = std::make_unique<RunningInstance::Parts>();
      parts->lock = std::move(lock);
      parts->listening = std::move(*listening);
      return StartClaim{StartClaim::Role::First, std::make_unique<RunningInstance>(std::move(parts)), {}};
    }
    if (errno != EWOULDBLOCK && errno != EINTR) return fail(os_failure("instance lock " + lock_path.string(), errno));
    if (ask_to_open(*address, deadline)) return StartClaim{StartClaim::Role::HandedOver, nullptr, {}};
    if (Clock::now() >= deadline) return StartClaim{StartClaim::Role::Unreachable, nullptr, socket_path.string()};
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace quorvane::app
