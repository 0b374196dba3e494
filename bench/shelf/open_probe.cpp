// Measures one opening (or one key press) of a window from outside, as a user sees it on the screen.
//
//   shelf_open_probe WINDOW_ID
//     Presses Alt+Shift+V through XTest and waits until the window is viewable. Prints the wall-clock
//     microseconds of the V key press reaching the X server and of the window becoming viewable.
//
//   shelf_open_probe --grab X,Y,W,H [--window ID] [--key KEYS] [--region X,Y,W,H]... [--for MS] [--every MS]
//     Presses KEYS (default alt+shift+v; "none" presses nothing), then grabs the rectangle X,Y,W,H of the root
//     window (the composited screen) every MS milliseconds (default 4) for --for milliseconds (default 3000).
//     Regions are given relative to the grabbed rectangle. Prints
//       key WALL_US                       the press reached the X server
//       map T_US                          MapNotify of --window (when it was not viewable before the press)
//       unmap T_US                        UnmapNotify of --window (when it was viewable before the press)
//       frame T_US HASH R0 S0 R1 S1 ...   every grab whose picture differs from the previous grab: microseconds
//                                         after the press, a hash of the whole rectangle, and per region a hash
//                                         and its state: 2 when the desktop shows through (for a --window that opens) (2 % of it has the
//                                         colour that covered it before the press), else 1 when it is blank (one
//                                         colour covers 98 % of it), else 0
//       end T_US GRABS                    the last grab and the number of grabs taken
//     The first grab, taken just before the press, is printed as frame -1. With --save DIR every printed frame is
//     also written to DIR/T_US.ppm.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

long long wall_microseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

long long steady_microseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool viewable(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

bool parse_rect(const char* text, Rect& rect) {
  return std::sscanf(text, "%d,%d,%d,%d", &rect.x, &rect.y, &rect.w, &rect.h) == 4 && rect.w > 0 && rect.h > 0;
}

// "alt+shift+v" -> the keycodes to hold, in order; the last one is the key whose press is timed.
std::vector<KeyCode> parse_keys(Display* display, std::string_view spec) {
  std::vector<KeyCode> codes;
  while (!spec.empty()) {
    const auto plus = spec.find('+');
    std::string name(spec.substr(0, plus));
    spec = plus == std::string_view::npos ? std::string_view{} : spec.substr(plus + 1);
    if (name == "alt") name = "Alt_L";
    if (name == "shift") name = "Shift_L";
    if (name == "ctrl") name = "Control_L";
    const KeySym sym = XStringToKeysym(name.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    if (code == 0) {
      std::fprintf(stderr, "unknown key %s\n", name.c_str());
      std::exit(2);
    }
    codes.push_back(code);
  }
  return codes;
}

// Presses the keys (modifiers first), returns the wall-clock time the last press reached the server.
long long press(Display* display, const std::vector<KeyCode>& keys) {
  for (std::size_t i = 0; i + 1 < keys.size(); ++i) XTestFakeKeyEvent(display, keys[i], True, CurrentTime);
  XSync(display, False);
  XTestFakeKeyEvent(display, keys.back(), True, CurrentTime);
  XSync(display, False);
  const long long pressed = wall_microseconds();
  for (std::size_t i = keys.size(); i-- > 0;) XTestFakeKeyEvent(display, keys[i], False, CurrentTime);
  XFlush(display);
  return pressed;
}

int open_only(Display* display, Window shelf) {
  XSelectInput(display, shelf, StructureNotifyMask);
  if (viewable(display, shelf)) {
    std::fprintf(stderr, "the shelf is already open\n");
    return 1;
  }
  const long long pressed = press(display, parse_keys(display, "alt+shift+v"));
  // The window is viewable from its MapNotify on (its frame is mapped first).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && event.xmap.window == shelf && viewable(display, shelf)) {
        std::printf("%lld %lld\n", pressed, wall_microseconds());
        return 0;
      }
    }
    pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
    poll(&descriptor, 1, 100);
    if (viewable(display, shelf)) {
      std::printf("%lld %lld\n", pressed, wall_microseconds());
      return 0;
    }
  }
  std::fprintf(stderr, "the shelf did not open\n");
  return 1;
}

// Grabs of a rectangle of the root window through shared memory (a 3 MB XGetImage through the socket costs
// several milliseconds of the 4 ms period).
class Grabber {
 public:
  Grabber(Display* display, Rect rect) : display_(display), rect_(rect) {
    const int screen = DefaultScreen(display);
    image_ = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                             nullptr, &shm_, rect.w, rect.h);
    shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * image_->height,
                        IPC_CREAT | 0600);
    shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    shm_.readOnly = False;
    XShmAttach(display, &shm_);
    XSync(display, False);
    shmctl(shm_.shmid, IPC_RMID, nullptr);
  }
  ~Grabber() {
    XShmDetach(display_, &shm_);
    XDestroyImage(image_);
    shmdt(shm_.shmaddr);
  }
  Grabber(const Grabber&) = delete;
  Grabber& operator=(const Grabber&) = delete;

  bool grab() {
    return XShmGetImage(display_, DefaultRootWindow(display_), image_, rect_.x, rect_.y, AllPlanes) != 0;
  }
  const std::uint32_t* row(int y) const {
    return reinterpret_cast<const std::uint32_t*>(image_->data + static_cast<std::ptrdiff_t>(y) * image_->bytes_per_line);
  }

 private:
  Display* display_;
  Rect rect_;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
};

std::uint64_t hash_rect(const Grabber& grabber, Rect r) {
  std::uint64_t h = 1469598103934665603ull;
  for (int y = r.y; y < r.y + r.h; ++y) {
    const std::uint32_t* p = grabber.row(y) + r.x;
    for (int x = 0; x < r.w; ++x) h = (h ^ (p[x] & 0xffffffu)) * 1099511628211ull;
  }
  return h;
}

// The colours of a region to 4 bits a channel, over every second pixel of every second row.
struct Colours {
  std::uint32_t dominant = 0;  // the commonest colour
  std::uint32_t most = 0;      // its count
  std::uint32_t total = 0;
  std::uint32_t of_desktop = 0;  // the count of the desktop's colour
};

Colours count_colours(const Grabber& grabber, Rect r, std::uint32_t desktop) {
  static std::array<std::uint32_t, 4096> counts;
  counts.fill(0);
  std::uint32_t total = 0;
  for (int y = r.y; y < r.y + r.h; y += 2) {
    const std::uint32_t* p = grabber.row(y) + r.x;
    for (int x = 0; x < r.w; x += 2) {
      const std::uint32_t c = p[x];
      ++counts[((c >> 12) & 0xf00) | ((c >> 8) & 0xf0) | ((c >> 4) & 0xf)];
      ++total;
    }
  }
  Colours colours;
  colours.total = total;
  colours.of_desktop = counts[desktop];
  for (std::uint32_t bin = 0; bin < counts.size(); ++bin) {
    if (counts[bin] > colours.most) {
      colours.most = counts[bin];
      colours.dominant = bin;
    }
  }
  return colours;
}

void write_ppm(const Grabber& grabber, Rect area, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  std::fprintf(file, "P6\n%d %d\n255\n", area.w, area.h);
  std::vector<unsigned char> line(static_cast<std::size_t>(area.w) * 3);
  for (int y = 0; y < area.h; ++y) {
    const std::uint32_t* p = grabber.row(y);
    for (int x = 0; x < area.w; ++x) {
      line[x * 3] = (p[x] >> 16) & 0xff;
      line[x * 3 + 1] = (p[x] >> 8) & 0xff;
      line[x * 3 + 2] = p[x] & 0xff;
    }
    std::fwrite(line.data(), 1, line.size(), file);
  }
  std::fclose(file);
}

int grab_frames(Display* display, int argc, char** argv) {
  Rect area;
  std::vector<Rect> regions;
  Window window = 0;
  std::string keys = "alt+shift+v";
  std::string save;
  long long duration_us = 3'000'000, every_us = 4'000;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view option = argv[i];
    const char* value = argv[i + 1];
    Rect rect;
    if (option == "--grab" && parse_rect(value, area)) continue;
    if (option == "--region" && parse_rect(value, rect)) {
      regions.push_back(rect);
      continue;
    }
    if (option == "--window") window = std::strtoul(value, nullptr, 0);
    else if (option == "--key") keys = value;
    else if (option == "--save") save = value;
    else if (option == "--for") duration_us = std::atoll(value) * 1000;
    else if (option == "--every") every_us = std::atoll(value) * 1000;
    else {
      std::fprintf(stderr, "bad option %s %s\n", argv[i], value);
      return 2;
    }
  }
  const int width = DisplayWidth(display, DefaultScreen(display));
  const int height = DisplayHeight(display, DefaultScreen(display));
  if (area.w == 0 || area.x < 0 || area.y < 0 || area.x + area.w > width || area.y + area.h > height) {
    std::fprintf(stderr, "the grab rectangle must lie on the screen\n");
    return 2;
  }
  for (Rect& r : regions) {
    if (r.x < 0 || r.y < 0 || r.x + r.w > area.w || r.y + r.h > area.h) {
      std::fprintf(stderr, "a region must lie inside the grab rectangle\n");
      return 2;
    }
  }
  if (!XShmQueryExtension(display)) {
    std::fprintf(stderr, "the X server has no MIT-SHM\n");
    return 1;
  }
  bool waiting_for_map = false;
  if (window != 0) {
    XSelectInput(display, window, StructureNotifyMask);
    waiting_for_map = !viewable(display, window);
  }
  // Only a window that opens has the desktop under its regions before the press.
  const bool opening = waiting_for_map;
  Grabber grabber(display, area);
  std::vector<std::uint32_t> desktop(regions.size(), 0);
  std::uint64_t previous = 0;
  auto report = [&](long long t) {
    const std::uint64_t whole = hash_rect(grabber, Rect{0, 0, area.w, area.h});
    if (whole == previous && t >= 0) return;
    previous = whole;
    std::printf("frame %lld %016llx", t, static_cast<unsigned long long>(whole));
    for (std::size_t i = 0; i < regions.size(); ++i) {
      const Colours colours = count_colours(grabber, regions[i], desktop[i]);
      if (t < 0) desktop[i] = colours.dominant;
      const int state = opening && t >= 0 && colours.of_desktop * 100 >= colours.total * 2 ? 2
                        : colours.most * 100 >= colours.total * 98           ? 1
                                                                             : 0;
      std::printf(" %016llx %d", static_cast<unsigned long long>(hash_rect(grabber, regions[i])), state);
    }
    std::printf("\n");
    if (!save.empty()) write_ppm(grabber, area, save + "/" + std::to_string(t) + ".ppm");
  };
  if (!grabber.grab()) return 1;
  report(-1);

  const std::vector<KeyCode> codes = keys == "none" ? std::vector<KeyCode>{} : parse_keys(display, keys);
  const long long pressed_wall = codes.empty() ? wall_microseconds() : press(display, codes);
  const long long start = steady_microseconds() - (wall_microseconds() - pressed_wall);
  std::printf("key %lld\n", pressed_wall);
  long long grabs = 0, last = 0;
  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  for (;;) {
    while (window != 0 && XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (waiting_for_map && event.type == MapNotify && event.xmap.window == window) {
        std::printf("map %lld\n", steady_microseconds() - start);
        waiting_for_map = false;
      } else if (!opening && event.type == UnmapNotify && event.xunmap.window == window) {
        std::printf("unmap %lld\n", steady_microseconds() - start);
      }
    }
    last = steady_microseconds() - start;
    if (last > duration_us) break;
    if (!grabber.grab()) return 1;
    ++grabs;
    report(last);
    next.tv_nsec += every_us * 1000;
    while (next.tv_nsec >= 1'000'000'000) {
      next.tv_nsec -= 1'000'000'000;
      ++next.tv_sec;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // A grab that overran its period is followed at once by the next one, never by a burst of catch-up grabs.
    if (now.tv_sec > next.tv_sec || (now.tv_sec == next.tv_sec && now.tv_nsec > next.tv_nsec)) next = now;
    else clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
  }
  std::printf("end %lld %lld\n", last, grabs);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  if (argc == 2 && argv[1][0] != '-') return open_only(display, std::strtoul(argv[1], nullptr, 0));
  if (argc >= 3 && std::string_view(argv[1]) == "--grab") return grab_frames(display, argc, argv);
  std::fprintf(stderr,
               "usage: shelf_open_probe WINDOW_ID\n"
               "       shelf_open_probe --grab X,Y,W,H [--window ID] [--key KEYS] [--region X,Y,W,H]... "
               "[--for MS] [--every MS]\n");
  return 2;
}
