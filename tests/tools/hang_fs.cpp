// A FUSE file system whose answers wait, for the tests of a file system that stops answering (a dead sshfs or
// NFS mount). Usage: hang_fs MOUNTPOINT -f [-o auto_unmount]. It holds three files:
//   still.txt               answers at once ("words")
//   stat-hangs/picture.png  every look at it (getattr) waits
//   read-hangs/picture.png  looks answer (a 4096-byte file), every read waits
// and the same in any folder whose name begins with stat-hangs or read-hangs (stat-hangs-2/picture.png). Each
// waiting file has a folder of its own: the kernel holds up every other look into a folder while one look into
// it waits.
// A wait ends when the process receives SIGUSR1; from then on every file answers at once. Each wait that starts
// writes "waiting <name>" to stderr.
#define FUSE_USE_VERSION 312

#include <fuse.h>
#include <fuse_lowlevel.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view kStill = "/still.txt";
constexpr std::string_view kStatHangsFolder = "/stat-hangs";
constexpr std::string_view kReadHangsFolder = "/read-hangs";
constexpr std::string_view kPicture = "/picture.png";
constexpr std::string_view kWords = "words";
constexpr off_t kHangingSize = 4096;

enum class Entry { None, Folder, Still, StatHangs, ReadHangs };

// "/stat-hangs<any suffix>" and "/read-hangs<any suffix>" are folders, each with a "picture.png", so that a test
// can take a waiting file no earlier look has touched.
Entry entry_of(std::string_view name) {
  if (name == "/") return Entry::Folder;
  if (name == kStill) return Entry::Still;
  for (const auto& [folder, kind] : {std::pair{kStatHangsFolder, Entry::StatHangs}, std::pair{kReadHangsFolder, Entry::ReadHangs}}) {
    if (!name.starts_with(folder)) continue;
    const std::size_t slash = name.find('/', 1);
    if (slash == std::string_view::npos) return Entry::Folder;
    return name.substr(slash) == kPicture ? kind : Entry::None;
  }
  return Entry::None;
}

std::mutex release_mutex;
std::condition_variable released_changed;
bool released = false;

void wait_for_release(const char* name) {
  std::unique_lock lock(release_mutex);
  if (released) return;
  std::fprintf(stderr, "waiting %s\n", name);
  released_changed.wait(lock, [] { return released; });
}

int fs_getattr(const char* path, struct stat* info, fuse_file_info*) {
  std::memset(info, 0, sizeof *info);
  const Entry entry = entry_of(path);
  if (entry == Entry::None) return -ENOENT;
  if (entry == Entry::Folder) {
    info->st_mode = S_IFDIR | 0755;
    info->st_nlink = 2;
    return 0;
  }
  if (entry == Entry::StatHangs) wait_for_release(path);
  info->st_mode = S_IFREG | 0644;
  info->st_nlink = 1;
  info->st_size = entry == Entry::Still ? static_cast<off_t>(kWords.size()) : kHangingSize;
  info->st_mtime = 1'600'000'000;
  return 0;
}

int fs_readdir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
  if (entry_of(path) != Entry::Folder) return -ENOENT;
  std::vector<const char*> names{".", ".."};
  if (std::string_view(path) == "/") {
    names.insert(names.end(), {kStill.data() + 1, kStatHangsFolder.data() + 1, kReadHangsFolder.data() + 1});
  } else {
    names.push_back(kPicture.data() + 1);
  }
  for (const char* name : names) fill(buffer, name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  return 0;
}

int fs_open(const char* path, fuse_file_info* info) {
  const Entry entry = entry_of(path);
  if (entry == Entry::None || entry == Entry::Folder) return -ENOENT;
  if ((info->flags & O_ACCMODE) != O_RDONLY) return -EACCES;
  info->direct_io = 1;  // every read reaches this server, none is served from the page cache
  return 0;
}

int fs_read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info*) {
  const Entry entry = entry_of(path);
  if (entry == Entry::ReadHangs) wait_for_release(path);
  const std::size_t total = entry == Entry::Still ? kWords.size() : static_cast<std::size_t>(kHangingSize);
  if (offset < 0 || static_cast<std::size_t>(offset) >= total) return 0;
  const std::size_t length = std::min(size, total - static_cast<std::size_t>(offset));
  if (entry == Entry::Still) {
    std::memcpy(buffer, kWords.data() + offset, length);
  } else {
    std::memset(buffer, 0, length);
  }
  return static_cast<int>(length);
}

// Every look reaches this server (nothing is cached), and looks at different names of one folder run side by
// side, so that one waiting look holds up no other.
void* fs_init(fuse_conn_info* connection, fuse_config* config) {
  connection->want |= FUSE_CAP_PARALLEL_DIROPS;
  config->entry_timeout = 0;
  config->attr_timeout = 0;
  config->negative_timeout = 0;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // Every thread fuse_main starts inherits the blocked signal; only the releaser takes it.
  sigset_t release_signal;
  sigemptyset(&release_signal);
  sigaddset(&release_signal, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &release_signal, nullptr);
  std::thread([release_signal] {
    int received = 0;
    sigwait(&release_signal, &received);
    std::lock_guard lock(release_mutex);
    released = true;
    released_changed.notify_all();
  }).detach();

  fuse_operations operations{};
  operations.init = fs_init;
  operations.getattr = fs_getattr;
  operations.readdir = fs_readdir;
  operations.open = fs_open;
  operations.read = fs_read;

  // fuse_main's loop serves one request at a time here (libfuse 3.14 ignores its own thread limit): a waiting
  // answer would hold up every other, so the loop is set up with threads enough for each waiting call.
  fuse_args args = FUSE_ARGS_INIT(argc, argv);
  fuse_cmdline_opts options{};
  if (fuse_parse_cmdline(&args, &options) != 0 || options.mountpoint == nullptr) {
    std::fprintf(stderr, "usage: hang_fs MOUNTPOINT -f [-o auto_unmount]\n");
    return 2;
  }
  fuse* fs = fuse_new(&args, &operations, sizeof operations, nullptr);
  if (fs == nullptr) return 1;
  if (fuse_mount(fs, options.mountpoint) != 0) return 1;
  fuse_set_signal_handlers(fuse_get_session(fs));
  fuse_loop_config* loop = fuse_loop_cfg_create();
  fuse_loop_cfg_set_max_threads(loop, 64);
  fuse_loop_cfg_set_idle_threads(loop, 64);
  const int result = fuse_loop_mt(fs, loop);
  fuse_loop_cfg_destroy(loop);
  fuse_remove_signal_handlers(fuse_get_session(fs));
  fuse_unmount(fs);
  fuse_destroy(fs);
  std::free(options.mountpoint);
  fuse_opt_free_args(&args);
  return result == 0 ? 0 : 1;
}
