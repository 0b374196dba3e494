// Figures of putting items back, in the running program under Xvfb with openbox (run by paste_bench.sh):
// paste_item to the text arriving in the front window (no remembered application, so no activation and no
// 120 ms wait), copy_item_to_clipboard of a 3840 x 2160 image to the first byte a requestor receives, and
// file_preview and file_type_icon on a cache miss and a hit. Prints median, p90 and max in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "clipboard/image/png_encode.h"
#include "core/whole_file.h"
#include "paste_session.h"
#include "png_fixture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using quorvane::paste_testing::PasteSession;
using quorvane::paste_testing::wait_until;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(const char* name, std::vector<double> values) {
  if (values.empty()) {
    std::printf("%-52s no values\n", name);
    return;
  }
  std::sort(values.begin(), values.end());
  const auto at = [&](double q) { return values[std::min(values.size() - 1, std::size_t(q * values.size()))]; };
  std::printf("%-52s median %8.2f ms   p90 %8.2f ms   max %8.2f ms   (n=%zu)\n", name, at(0.5), at(0.9), values.back(),
              values.size());
}

// Asks for CLIPBOARD as `target` from a connection of its own and reads the reply, INCR included. Gives the
// times to the first data byte and to the whole reply, and the reply's size.
struct Transfer {
  double first_byte_ms = -1;
  double whole_ms = -1;
  std::size_t bytes = 0;
};

Transfer request_clipboard(const char* target, Clock::time_point start) {
  Transfer transfer;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return transfer;
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display, window, PropertyChangeMask);
  const Atom property = XInternAtom(display, "QUORVANE_BENCH", False);
  const Atom incr = XInternAtom(display, "INCR", False);
  XConvertSelection(display, XInternAtom(display, "CLIPBOARD", False), XInternAtom(display, target, False), property,
                    window, CurrentTime);
  auto read_property = [&](Atom& type) {
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, window, property, 0, 0x7fffffff, True, AnyPropertyType, &type, &format, &count, &after,
                       &data);
    const std::size_t size = data != nullptr && type != incr ? count * (format == 32 ? sizeof(long) : format / 8) : 0;
    if (data != nullptr) XFree(data);
    return size;
  };
  XEvent event;
  for (;;) {
    XNextEvent(display, &event);
    if (event.type == SelectionNotify) break;
  }
  if (event.xselection.property != None) {
    Atom type = None;
    const std::size_t first = read_property(type);
    if (type != incr) {
      transfer.first_byte_ms = transfer.whole_ms = ms_since(start);
      transfer.bytes = first;
    } else {
      for (;;) {
        XNextEvent(display, &event);
        if (event.type != PropertyNotify || event.xproperty.atom != property ||
            event.xproperty.state != PropertyNewValue) {
          continue;
        }
        const std::size_t chunk = read_property(type);
        if (chunk == 0) break;
        if (transfer.bytes == 0) transfer.first_byte_ms = ms_since(start);
        transfer.bytes += chunk;
      }
      transfer.whole_ms = ms_since(start);
    }
  }
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return transfer;
}

// A gradient with one bit of noise in green: as detailed as a stored 3840 x 2160 image gets (the store
// keeps PNGs of at most 5 MiB and shrinks larger ones).
std::string detailed_png(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> rgba(std::size_t{width} * height * 4);
  std::uint32_t state = 2463534242u;
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    const std::size_t channel = i % 4;
    const std::uint8_t noise = channel == 1 ? (state & 0x1) : 0;
    rgba[i] = channel == 3 ? 0xFF : static_cast<std::uint8_t>(((i / 4) % width) / 16 + ((i / 4) / width) / 9 + noise);
  }
  auto png = quorvane::clipboard::encode_png(rgba, width, height);
  return png ? std::string(png->begin(), png->end()) : std::string();
}

// With `through_shelf` the shelf is opened over the front window first, as the user does, so the paste also
// gives the focus back to it and posts the keys once the shelf has hidden. Also times how long each command held
// the main thread (the paste itself runs on a thread of its own).
void paste_latency(PasteSession& s, bool through_shelf) {
  std::vector<double> times;
  std::vector<double> main_thread;
  for (int i = 0; i < 20; ++i) {
    const std::string id = (through_shelf ? "shelf-paste-" : "paste-") + std::to_string(i);
    const std::string text = "benchmark text " + id;
    s.add_item(id, "text", text);
    s.clear_target();
    s.front_target();
    if (through_shelf) s.open_shelf();
    const auto start = Clock::now();
    s.invoke("paste_item", {{"id", id}});
    main_thread.push_back(std::chrono::duration<double, std::milli>(s.last_main_thread_time()).count());
    if (wait_until([&] { return s.target_text() == text; }, std::chrono::seconds(5), std::chrono::milliseconds(1))) {
      times.push_back(ms_since(start));
    }
  }
  report(through_shelf ? "paste_item from the open shelf (keys once it hid)"
                       : "paste_item to the text in the front window",
         times);
  report(through_shelf ? "main thread held by paste_item from the open shelf"
                       : "main thread held by paste_item without the shelf",
         main_thread);
}

void image_copy(PasteSession& s, const char* name, const std::string& png) {
  const std::string path = "images/" + std::string(name) + ".png";
  std::ofstream(fs::path(s.data_dir()) / path, std::ios::binary) << png;
  s.add_item(name, "image", "Image 3840×2160", path);
  std::vector<double> first;
  std::vector<double> whole;
  std::vector<double> command;
  std::size_t served = 0;
  for (int i = 0; i < 10; ++i) {
    const auto start = Clock::now();
    s.invoke("copy_item_to_clipboard", {{"id", name}});
    command.push_back(ms_since(start));
    const Transfer transfer = request_clipboard("image/png", start);
    first.push_back(transfer.first_byte_ms);
    whole.push_back(transfer.whole_ms);
    served = transfer.bytes;
  }
  std::printf("%s 3840 x 2160 image: stored PNG %.1f MB, served PNG %.1f MB\n", name, png.size() / 1e6, served / 1e6);
  report("  copy_item_to_clipboard (command returns)", command);
  report("  copy_item_to_clipboard to the first byte served", first);
  report("  copy_item_to_clipboard to the whole PNG read", whole);
}

void timed(const char* name, int rounds, const std::function<void(int)>& step) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    step(i);
    times.push_back(ms_since(start));
  }
  report(name, times);
}

void media(PasteSession& s) {
  const fs::path folder = fs::path(s.work_dir()) / "media";
  fs::create_directories(folder);
  const std::string picture = bench_fixture::screenshot_png(3000, 2000);
  for (int i = 0; i < 10; ++i) std::ofstream(folder / ("picture-" + std::to_string(i) + ".png")) << picture;
  timed("file_preview miss (3000 x 2000 PNG)", 10, [&](int i) {
    s.invoke("file_preview", {{"path", (folder / ("picture-" + std::to_string(i) + ".png")).string()}});
  });
  timed("file_preview hit", 50, [&](int) {
    s.invoke("file_preview", {{"path", (folder / "picture-0.png").string()}});
  });

  for (int i = 0; i < 20; ++i) std::ofstream(folder / ("notes-" + std::to_string(i) + ".odt")) << "words";
  timed("file_type_icon miss (existing file)", 20, [&](int i) {
    s.invoke("file_type_icon", {{"path", (folder / ("notes-" + std::to_string(i) + ".odt")).string()}});
  });
  timed("file_type_icon miss (extension)", 20, [&](int i) {
    s.invoke("file_type_icon", {{"name", "x.bench" + std::to_string(i)}});
  });
  timed("file_type_icon hit", 50, [&](int) {
    s.invoke("file_type_icon", {{"path", (folder / "notes-0.odt").string()}});
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: paste_bench PASTE_TARGET\n");
    return 2;
  }
  return PasteSession::run(argv[1], [](PasteSession& s) {
    paste_latency(s, false);
    paste_latency(s, true);
    image_copy(s, "screenshot-like", bench_fixture::screenshot_png(3840, 2160));
    image_copy(s, "detailed", detailed_png(3840, 2160));
    media(s);
  });
}
