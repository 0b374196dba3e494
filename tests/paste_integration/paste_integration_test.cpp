// Pasting into the front application in the running program: the real shell, store, monitor and X11 desktop
// under Xvfb with a window manager, and the paste target of tests/tools in front (run by paste_test.sh).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "clipboard/image/image_decode.h"
#include "clipboard/image/png_encode.h"
#include "core/whole_file.h"
#include "paste_session.h"
#include "shelf/shelf_window.h"
#include "support/x_session.h"

// GDK and Xlib last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace quorvane::paste_testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test_support::run_capture;

constexpr const char* kPasted = R"({"pasted":true,"error":null})";
constexpr const char* kCopiedOnly = R"({"pasted":false,"error":null})";
// A place in the shelf window, from its top-left corner, below the sidebar's entries and above its button.
constexpr std::pair<int, int> kEmptySidebarSpot{140, 470};

std::string paste_target_binary;

std::string clipboard(const std::string& target) {
  auto out = run_capture({"xclip", "-o", "-selection", "clipboard", "-t", target});
  return out.exit_status == 0 ? out.out : "<no " + target + ">";
}

// Every row's id, copy count and last copy, to show that the program's own writes change nothing in the store.
std::string rows(PasteSession& s) {
  return s.query_text(
      "SELECT COUNT(*) || ': ' || group_concat(id || ' ' || copy_count || ' ' || last_copied_at, ', ') FROM "
      "(SELECT * FROM clipboard_items ORDER BY id)");
}

void pastes_text_items(PasteSession& s) {
  s.add_item("a", "text", "alpha one");
  s.add_item("b", "url", "https://example.com/b");
  s.add_item("c", "rich_text", "gamma – ünïcode ✓");
  const std::string before = rows(s);

  s.front_target();
  s.open_shelf();
  EXPECT_TRUE(s.shelf_visible());
  EXPECT_EQ(s.invoke("paste_item", {{"id", "c"}}).json, kPasted);
  EXPECT_TRUE(s.target_shows("gamma – ünïcode ✓")) << s.target_text();
  EXPECT_TRUE(wait_until([&] { return !s.shelf_visible(); })) << "the shelf closes";

  struct Joined {
    json separator;
    std::string text;
  };
  const Joined joined[] = {
      {"comma", "alpha one, https://example.com/b, gamma – ünïcode ✓"},
      {"tab", "alpha one\thttps://example.com/b\tgamma – ünïcode ✓"},
      {"space", "alpha one https://example.com/b gamma – ünïcode ✓"},
      {"newline", "alpha one\nhttps://example.com/b\ngamma – ünïcode ✓"},
      {nullptr, "alpha one\nhttps://example.com/b\ngamma – ünïcode ✓"},
  };
  for (const auto& c : joined) {
    SCOPED_TRACE(c.separator.dump());
    s.clear_target();
    s.front_target();
    s.open_shelf();
    EXPECT_EQ(s.invoke("paste_items_joined", {{"ids", {"a", "b", "c"}}, {"separator", c.separator}}).json, kPasted);
    EXPECT_TRUE(s.target_shows(c.text)) << s.target_text();
  }

  s.clear_target();
  s.front_target();
  s.open_shelf();
  EXPECT_EQ(s.invoke("paste_items_one_by_one", {{"ids", {"a", "b"}}}).json, kPasted);
  EXPECT_TRUE(s.target_shows("alpha one")) << s.target_text();
  EXPECT_EQ(s.invoke("paste_next_queued").json, kPasted);
  EXPECT_TRUE(s.target_shows("alpha onehttps://example.com/b")) << s.target_text();
  EXPECT_EQ(s.invoke("paste_next_queued").json, R"({"pasted":false,"error":"queue_empty"})");

  // "copy_only": the text is on the clipboard, nothing arrives in the front application.
  s.exec("UPDATE settings SET value = 'copy_only' WHERE key = 'paste_behavior';");
  s.clear_target();
  s.front_target();
  s.open_shelf();
  EXPECT_EQ(s.invoke("paste_item", {{"id", "a"}}).json, kCopiedOnly);
  EXPECT_TRUE(wait_until([&] { return !s.shelf_visible(); })) << "the shelf closes";
  EXPECT_EQ(clipboard("UTF8_STRING"), "alpha one");
  EXPECT_EQ(s.target_text(), "");
  s.exec("UPDATE settings SET value = 'copy_and_attempt_paste' WHERE key = 'paste_behavior';");

  // The monitor has seen every write by now (it polls at most every 400 ms) and captured none of them.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(rows(s), before);
}

void copies_images_and_files(PasteSession& s) {
  clipboard::RgbaImage image{5, 3, std::vector<std::uint8_t>(5 * 3 * 4)};
  for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<std::uint8_t>(i * 41 + 7);
  const auto png = clipboard::encode_png(image.pixels, image.width, image.height);
  ASSERT_TRUE(png);
  ASSERT_EQ(write_whole_file(fs::path(s.data_dir()) / "images/picture.png", *png), 0);
  s.add_item("picture", "image", "Image 5×3", "images/picture.png");
  EXPECT_EQ(s.invoke("copy_item_to_clipboard", {{"id", "picture"}}).value()["id"], "picture");
  const std::string served = clipboard("image/png");
  const auto decoded =
      clipboard::decode_png(std::span(reinterpret_cast<const std::uint8_t*>(served.data()), served.size()));
  ASSERT_TRUE(decoded) << "image/png does not decode";
  EXPECT_EQ(*decoded, image);

  const std::string file = s.work_dir() + "/report 1 ü.txt";
  std::ofstream(file) << "report";
  s.add_item("file", "file_reference", file);
  EXPECT_EQ(s.invoke("copy_item_to_clipboard", {{"id", "file"}}).value()["id"], "file");
  EXPECT_EQ(clipboard("text/uri-list"), "file://" + s.work_dir() + "/report%201%20%C3%BC.txt\r\n");
  EXPECT_EQ(clipboard("UTF8_STRING"), file);

  fs::remove(file);
  EXPECT_EQ(s.invoke("copy_item_to_clipboard", {{"id", "file"}}).value(), "clipboard unavailable");
  EXPECT_EQ(clipboard("UTF8_STRING"), "<no UTF8_STRING>") << "the clipboard is left empty";
}

// A terminal or window started for one case, found by its WM_CLASS, and stopped with the case.
struct OtherWindow {
  pid_t pid = -1;
  std::string window;
  ~OtherWindow() {
    if (pid > 0) test_support::kill_and_reap(pid);
  }
};

std::unique_ptr<OtherWindow> start_window(const std::vector<std::string>& argv, const std::string& wm_class) {
  auto started = std::make_unique<OtherWindow>();
  started->pid = test_support::spawn_quiet(argv);
  const bool shown = wait_until([&] {
    auto found = run_capture({"xdotool", "search", "--onlyvisible", "--class", wm_class});
    started->window = found.out.substr(0, found.out.find('\n'));
    return found.exit_status == 0 && !started->window.empty();
  });
  if (!shown) ADD_FAILURE() << wm_class << " showed no window";
  return started;
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The keys go only where the user was: never into the shelf when the remembered window has closed, never into
// a terminal that cannot paste the clipboard; a terminal that can gets its own key.
void pastes_only_into_the_remembered_window(PasteSession& s) {
  const char* unavailable = R"({"pasted":false,"error":"paste_target_unavailable"})";
  s.add_item("token", "text", "ghp_0123456789abcdefghijklmnopqrstuvwxyzAB");
  {
    SCOPED_TRACE("the remembered window closes while the shelf is open");
    auto doomed = start_window({"xterm", "-class", "DoomedWindow"}, "DoomedWindow");
    // The shelf remembers the window in front when it opens from hidden.
    s.invoke("hide_shelf");
    ASSERT_TRUE(wait_until([&] { return !s.shelf_visible(); }));
    s.front_window(doomed->window);
    s.open_shelf();
    ASSERT_TRUE(wait_until([&] { return s.shelf_in_front(); })) << "the shelf did not come forward";
    test_support::kill_and_reap(doomed->pid);
    doomed->pid = -1;
    EXPECT_EQ(s.invoke("paste_item", {{"id", "token"}}).json, unavailable);
    EXPECT_EQ(clipboard("UTF8_STRING"), "ghp_0123456789abcdefghijklmnopqrstuvwxyzAB") << "the item stays copied";
    EXPECT_TRUE(wait_until([&] { return !s.shelf_visible(); })) << "the shelf closes";
    EXPECT_TRUE(s.page_is("document.querySelector('.shelf-search input').value === ''"))
        << "the token was typed into the shelf's search box";
  }
  const std::string typed = s.work_dir() + "/typed.bin";
  // The terminal hands every byte it receives to the file, ^V included.
  const std::vector<std::string> record = {"sh", "-c", "stty raw -echo; exec cat > '" + typed + "'"};
  struct Terminal {
    std::vector<std::string> argv;
    const char* wm_class;
    const char* outcome;
    const char* arrives;
  };
  std::vector<std::string> xterm{"xterm", "-e"};
  std::vector<std::string> xfce{"xfce4-terminal", "--disable-server", "-x"};
  xterm.insert(xterm.end(), record.begin(), record.end());
  xfce.insert(xfce.end(), record.begin(), record.end());
  const Terminal terminals[] = {
      {xterm, "xterm", unavailable, ""},
      {xfce, "xfce4-terminal", kPasted, "ghp_0123456789abcdefghijklmnopqrstuvwxyzAB"},
  };
  for (const auto& t : terminals) {
    SCOPED_TRACE(t.wm_class);
    if (run_capture({"sh", "-c", std::string("command -v ") + t.argv[0]}).exit_status != 0) {
      std::printf("skipped: %s is not installed\n", t.argv[0].c_str());
      continue;
    }
    fs::remove(typed);
    auto terminal = start_window(t.argv, t.wm_class);
    ASSERT_TRUE(wait_until([&] { return fs::exists(typed); })) << "the terminal's shell did not start";
    s.invoke("hide_shelf");
    ASSERT_TRUE(wait_until([&] { return !s.shelf_visible(); }));
    s.front_window(terminal->window);
    s.open_shelf();
    ASSERT_TRUE(wait_until([&] { return s.shelf_in_front(); })) << "the shelf did not come forward";
    EXPECT_EQ(s.invoke("paste_item", {{"id", "token"}}).json, t.outcome);
    if (*t.arrives != '\0') {
      EXPECT_TRUE(wait_until([&] { return file_text(typed) == t.arrives; })) << file_text(typed);
    } else {
      // A posted Ctrl+Shift+V would arrive as the byte ^V; give it the time a paste takes.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      EXPECT_EQ(file_text(typed), "");
    }
    EXPECT_EQ(clipboard("UTF8_STRING"), "ghp_0123456789abcdefghijklmnopqrstuvwxyzAB");
  }
}

// Whether a window of this process (one GDK knows) owns the XDND selection now, as during a drag it started.
bool xdnd_selection_is_ours(PasteSession& s) {
  bool ours = false;
  s.on_main([&] {
    GdkDisplay* display = gdk_display_get_default();
    Display* xdisplay = gdk_x11_display_get_xdisplay(display);
    const Window owner = XGetSelectionOwner(xdisplay, XInternAtom(xdisplay, "XdndSelection", False));
    ours = owner != None && gdk_x11_window_lookup_for_display(display, owner) != nullptr;
  });
  return ours;
}

// The text/uri-list that the XDND selection's owner offers, asked for from a connection of the test's own.
std::string xdnd_uri_list() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return "<no display>";
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const Atom property = XInternAtom(display, "QUORVANE_TEST_DROP", False);
  XConvertSelection(display, XInternAtom(display, "XdndSelection", False), XInternAtom(display, "text/uri-list", False),
                    property, window, CurrentTime);
  std::string text = "<no answer>";
  XEvent event;
  const bool answered =
      wait_until([&] { return XCheckTypedWindowEvent(display, window, SelectionNotify, &event) != 0; });
  if (answered && event.xselection.property != None) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 65536, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
      text.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) XFree(data);
  }
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return text;
}

void xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> command{"xdotool"};
  command.insert(command.end(), args.begin(), args.end());
  run_capture(command);
}

void drags_items(PasteSession& s) {
  clipboard::RgbaImage image{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 200)};
  const auto png = clipboard::encode_png(image.pixels, image.width, image.height);
  ASSERT_TRUE(png);
  const fs::path stored = fs::path(s.data_dir()) / "images/dragged.png";
  ASSERT_EQ(write_whole_file(stored, *png), 0);
  s.add_item("dragged", "image", "Image 8×8", "images/dragged.png");
  s.add_item("words", "text", "no file to drag");
  EXPECT_EQ(s.invoke("start_item_drag", {{"id", "words"}}).value(), "unsupported clipboard payload");
  {
    SCOPED_TRACE("no button held");
    s.front_target();
    s.open_shelf();
    ASSERT_TRUE(wait_until([&] { return s.shelf_in_front(); })) << "the shelf did not come forward";
    EXPECT_EQ(s.invoke("start_item_drag", {{"id", "dragged"}}).json, "null");
    // The drag task runs on the main thread after the answer: two round trips there come after it.
    s.on_main([] {});
    s.on_main([] {});
    EXPECT_FALSE(xdnd_selection_is_ours(s)) << "a drag began without a button";
  }

  for (const bool file_still_there : {true, false}) {
    SCOPED_TRACE(file_still_there ? "image file present" : "image file gone: no drag image");
    if (!file_still_there) fs::remove(stored);
    // The page asks for the drag once the user has pressed the button on a card of the open shelf and moves.
    // (A drag that ends on the shelf itself takes its focus away, and the shelf closes.) The button goes down
    // once the panel has dropped in (a press beside it closes the shelf), on an empty place of its sidebar: on
    // a card, the page would begin a drag of its own as the pointer moves, and the two drags would end each
    // other.
    s.front_target();
    s.open_shelf();
    ASSERT_TRUE(wait_until([&] { return s.shelf_in_front(); })) << "the shelf did not come forward";
    ASSERT_TRUE(wait_until([&] {
      return s.page_is("document.querySelector('.stage[data-state=open]:not([data-entering])')");
    })) << "the shelf's panel did not drop in";
    int x = 0;
    int y = 0;
    s.on_main([&] {
      if (auto position = shelf::get_main_window(s.app())->outer_position()) {
        x = position->x + kEmptySidebarSpot.first;
        y = position->y + kEmptySidebarSpot.second;
      }
    });
    xdotool({"mousemove", std::to_string(x), std::to_string(y)});
    EXPECT_FALSE(xdnd_selection_is_ours(s));
    // The drag starts from the button the page has seen go down: until the window manager has passed the
    // press on (it takes clicks to focus windows), the pointer is not the program's to grab.
    ASSERT_TRUE(
        s.page_is("(window.__quorvaneTestPressed = false, addEventListener('mousedown', () => "
                  "{ window.__quorvaneTestPressed = true; }, {capture: true, once: true}), true)"));
    xdotool({"mousedown", "1"});
    EXPECT_TRUE(wait_until([&] { return s.page_is("window.__quorvaneTestPressed"); })) << "the page saw no press";
    EXPECT_EQ(s.invoke("start_item_drag", {{"id", "dragged"}}).json, "null");
    for (int step = 1; step <= 5; ++step) {
      xdotool({"mousemove", std::to_string(x + 12 * step), std::to_string(y + 8 * step)});
    }
    EXPECT_TRUE(wait_until([&] { return xdnd_selection_is_ours(s); }))
        << "no drag began; the shelf is " << (s.shelf_visible() ? "shown" : "hidden");
    EXPECT_EQ(xdnd_uri_list(), "file://" + stored.string() + "\r\n");
    xdotool({"mouseup", "1"});
    EXPECT_TRUE(wait_until([&] { return !xdnd_selection_is_ours(s); })) << "the drag did not end";
  }
}

TEST(PasteIntegration, ItemsArriveInTheFrontApplicationAndOnTheClipboard) {
  PasteSession::report_failure = [](const std::string& what) { ADD_FAILURE() << what; };
  const int code = PasteSession::run(paste_target_binary, [](PasteSession& s) {
    {
      SCOPED_TRACE("text items");
      pastes_text_items(s);
    }
    {
      SCOPED_TRACE("images and files");
      copies_images_and_files(s);
    }
    {
      SCOPED_TRACE("drag");
      drags_items(s);
    }
    {
      SCOPED_TRACE("wrong windows and terminals");
      pastes_only_into_the_remembered_window(s);
    }
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace quorvane::paste_testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: paste_integration_test PASTE_TARGET\n");
    return 2;
  }
  quorvane::paste_testing::paste_target_binary = argv[1];
  return RUN_ALL_TESTS();
}
