// The shelf of the program as set-up builds it, on an X server with a window manager (run by
// shelf_display_test.sh): Alt+Shift+V pressed through XTest opens, frames, focuses and closes the real window.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "app/setup.h"
#include "clipboard/monitor/capture_gate.h"
#include "commands/dispatcher.h"
#include "persistence/db_state.h"
#include "persistence/settings.h"
#include "persistence/store.h"
#include "platform/x11/window_property.h"
#include "platform/x11/x11_hot_keys.h"
#include "shelf/settings_snapshot.h"
#include "shelf/shortcut_state.h"
#include "shelf/window_events.h"
#include "shell/builder.h"
#include "shell/generate_context.h"
#include "support/x_session.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

using namespace quorvane;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Conditions get a generous deadline: on a loaded machine the window manager may take seconds.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
  const auto deadline = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// Stores one setting in the program's store, before the program runs.
void store_setting(const char* key, const char* value) {
  const std::filesystem::path folder = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "com.quorvane.app";
  std::filesystem::create_directories(folder);
  auto db = persistence::open_history_store(folder / "quorvane.sqlite3");
  ASSERT_TRUE(db);
  ASSERT_TRUE(persistence::set_setting(*db, key, value));
}

// A store whose onboarding is complete, so the shelf starts hidden and focus losses close it.
void prepare_store() { store_setting("onboarding_complete", "true"); }

// The program's shelf as seen from another X client.
class ShelfDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
    prepare_store();
  }
  void TearDown() override {
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  // Runs the program's set-up and event loop; `check` runs on a thread of its own and ends the loop.
  void run_program(const std::function<void(shell::AppHandle&)>& check) {
    shell::Builder builder;
    builder.manage<clipboard::monitor::CaptureGate>(std::make_shared<clipboard::monitor::CaptureGate>());
    builder.manage<shelf::ShortcutState>(std::make_shared<shelf::ShortcutState>());
    builder.setup_before_display(app::setup_capture);
    builder.setup([&](shell::AppHandle& app) -> std::expected<void, std::string> {
      auto done = app::setup_app(app);
      if (!done) return done;
      (void)app.run_on_main_sync([&] {
        auto main = app.get_window("main");
        shelf_ = gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(main->native_window())));
      });
      app.listen("shelf-open", [this](const nlohmann::json&) { record("open"); });
      app.listen("shelf-close", [this](const nlohmann::json&) { record("close"); });
      checker_ = std::thread([&check, app]() mutable {
        check(app);
        app.exit(0);
      });
      return {};
    });
    builder.on_window_event(shelf::handle_window_event);
    builder.invoke_handler(commands::invoke_handler);
    auto app = builder.build(shell::generate_context());
    ASSERT_TRUE(app) << app.error();
    EXPECT_EQ(app->run([](shell::AppHandle&, shell::RunEvent&) {}), 0);
    checker_.join();
  }

  void record(const char* event) {
    std::lock_guard lock(mutex_);
    events_.emplace_back(event);
  }
  std::vector<std::string> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

  bool viewable() {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, shelf_, &attributes) != 0 && attributes.map_state == IsViewable;
  }
  Window focus_window() {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return focus;
  }
  // The focus is on the shelf or on a window inside it (GDK's focus proxy takes it for WM_TAKE_FOCUS).
  bool focused() {
    Window window = focus_window();
    while (window != None && window != PointerRoot && window != DefaultRootWindow(display_)) {
      if (window == shelf_) return true;
      window = platform::x11::parent_window(display_, window).value_or(None);
    }
    return false;
  }
  // Absolute position and size of the shelf window.
  std::array<int, 4> frame() {
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, shelf_, &attributes);
    int x = 0;
    int y = 0;
    Window child = None;
    XTranslateCoordinates(display_, shelf_, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
  }
  // The bounding box of the window's shape: x, y, width and height in the server's pixels.
  std::array<int, 4> shape_extents() {
    Bool bounding_shaped = False;
    Bool clip_shaped = False;
    int x = 0;
    int y = 0;
    int clip_x = 0;
    int clip_y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int clip_width = 0;
    unsigned int clip_height = 0;
    XShapeQueryExtents(display_, shelf_, &bounding_shaped, &x, &y, &width, &height, &clip_shaped, &clip_x, &clip_y,
                       &clip_width, &clip_height);
    return {x, y, static_cast<int>(width), static_cast<int>(height)};
  }
  // The bounding box of the window's bounding or input shape (ShapeBounding, ShapeInput) in the server's pixels.
  std::array<int, 4> shape_box(int kind) {
    int count = 0;
    int ordering = 0;
    XRectangle* rects = XShapeGetRectangles(display_, shelf_, kind, &count, &ordering);
    int left = INT_MAX;
    int top = INT_MAX;
    int right = INT_MIN;
    int bottom = INT_MIN;
    for (int i = 0; i < count; ++i) {
      left = std::min(left, static_cast<int>(rects[i].x));
      top = std::min(top, static_cast<int>(rects[i].y));
      right = std::max(right, rects[i].x + rects[i].width);
      bottom = std::max(bottom, rects[i].y + rects[i].height);
    }
    if (rects != nullptr) XFree(rects);
    if (count == 0) return {0, 0, 0, 0};
    return {left, top, right - left, bottom - top};
  }
  std::vector<unsigned long> desktops() {
    return platform::x11::cardinals(display_, shelf_, "_NET_WM_DESKTOP", XA_CARDINAL);
  }
  // The window manager's close, as a pager or a title-bar button asks for it.
  void close_by_window_manager() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = shelf_;
    event.xclient.message_type = XInternAtom(display_, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;
    XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display_);
  }
  // The window manager's frame around the shelf, while it has one.
  Window shelf_frame() {
    const Window parent = platform::x11::parent_window(display_, shelf_).value_or(None);
    return parent == DefaultRootWindow(display_) ? None : parent;
  }
  // Key events reaching a window that is going away are lost, as are those while no window has the focus: after
  // the shelf unmaps, the focus falls back to its frame or to nothing for a few milliseconds, until the window
  // manager focuses another window. A keyboard user cannot press within that moment; the test waits it out.
  bool focus_settled() {
    const Window focus = focus_window();
    if (focus == None) return false;
    if (viewable()) return true;
    return !focused() && (last_frame_ == None || focus != last_frame_);
  }
  // Alt+Shift+V pressed and released through XTest, as a keyboard would, once the focus has settled.
  void press_shortcut() {
    if (viewable()) last_frame_ = shelf_frame();
    ASSERT_TRUE(wait_until([&] { return focus_settled(); })) << "the focus did not settle on a window";
    const KeyCode keys[] = {XKeysymToKeycode(display_, XK_Alt_L), XKeysymToKeycode(display_, XK_Shift_L),
                            XKeysymToKeycode(display_, XK_v)};
    auto send = [&](KeyCode key, bool press) {
      XTestFakeKeyEvent(display_, key, press ? True : False, CurrentTime);
      XSync(display_, False);
      std::this_thread::sleep_for(2ms);
    };
    for (KeyCode key : keys) send(key, true);
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) send(*key, false);
  }
  // Opens the shelf with the shortcut and waits until it is up with the keyboard focus.
  void open_with_shortcut() {
    press_shortcut();
    ASSERT_TRUE(wait_until([&] { return viewable() && focused(); }))
        << "the shelf did not open with the focus: viewable " << viewable() << ", focus on " << std::hex
        << focus_window() << " instead of " << shelf_;
    last_frame_ = shelf_frame();
  }

  Display* display_ = nullptr;
  Window shelf_ = None;
  Window last_frame_ = None;
  std::thread checker_;
  std::mutex mutex_;
  std::vector<std::string> events_;
};

TEST_F(ShelfDisplay, ShortcutOpensAndClosesTheRealWindow) {
  run_program([&](shell::AppHandle& app) {
    auto settings = shelf::load_settings_snapshot(app);
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->shortcut_registered);
    EXPECT_FALSE(viewable()) << "onboarding is complete: the shelf starts hidden";

    // Opened: 1100 x 680 centred at the top edge of the 1440-pixel screen, on every desktop, with the focus.
    open_with_shortcut();
    EXPECT_EQ(frame(), (std::array<int, 4>{170, 0, 1100, 680}));
    const auto on_desktops = desktops();
    EXPECT_TRUE(on_desktops.size() == 1 && (on_desktops[0] & 0xFFFFFFFF) == 0xFFFFFFFF) << "not on every desktop";
    EXPECT_EQ(events(), std::vector<std::string>{"open"});

    // Pressed again: announced at once, hidden 190 ms later.
    const auto pressed = Clock::now();
    press_shortcut();
    ASSERT_TRUE(wait_until([&] { return !viewable(); }));
    EXPECT_GE(Clock::now() - pressed, 190ms);
    EXPECT_EQ(events(), (std::vector<std::string>{"open", "close"}));

    // A quick second press, arriving while the first one's close runs, reopens; the window never hides. The
    // presses follow each other as a user's would, without waiting for the program in between.
    open_with_shortcut();
    press_shortcut();
    press_shortcut();
    ASSERT_TRUE(wait_until([&] { return events().size() == 5; })) << testing::PrintToString(events());
    bool stayed = true;
    const auto until = Clock::now() + 500ms;
    while (Clock::now() < until) stayed = stayed && viewable();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(events(), (std::vector<std::string>{"open", "close", "open", "close", "open"}));

    // Focus moving to another application closes it.
    const pid_t other = test_support::spawn_quiet({"xmessage", "-name", "quorvane-other", "another application"});
    ASSERT_GT(other, 0);
    EXPECT_TRUE(wait_until([&] { return !viewable(); })) << "the shelf stayed after losing the focus";
    EXPECT_EQ(events().back(), "close");
    test_support::kill_and_reap(other);

    // The window manager's close only hides it.
    open_with_shortcut();
    close_by_window_manager();
    EXPECT_TRUE(wait_until([&] { return !viewable(); }));
    EXPECT_TRUE(app.get_window("main").has_value());
    open_with_shortcut();
    press_shortcut();
    ASSERT_TRUE(wait_until([&] { return !viewable(); }));

    // With an open delay of 500 ms the shelf appears no earlier than that.
    {
      auto db = app.try_state<persistence::DbState>();
      auto guard = db->lock();
      ASSERT_TRUE(persistence::set_setting(guard->connection(), "open_delay", "500"));
    }
    const auto delayed = Clock::now();
    open_with_shortcut();
    EXPECT_GE(Clock::now() - delayed, 500ms);
  });
}

// A command answered on the main thread, as the page's bridge calls it: (ok, JSON text).
std::pair<bool, std::string> invoke(shell::AppHandle& app, const std::string& command, nlohmann::json args) {
  std::pair<bool, std::string> answer;
  (void)app.run_on_main_sync([&] {
    shell::Responder responder(command, [&answer](bool ok, std::string text) { answer = {ok, std::move(text)}; });
    shell::InvokeRequest request{command, std::move(args), "main", app};
    EXPECT_TRUE(commands::invoke_handler(request, responder)) << command;
  });
  return answer;
}

TEST_F(ShelfDisplay, ShelfCommandsDriveTheRealWindow) {
  run_program([&](shell::AppHandle& app) {
    using Answer = std::pair<bool, std::string>;
    const std::string geometry =
        R"({"x":170.0,"y":0.0,"screen_width":1440.0,"screen_height":900.0,"notch_width":0.0,"top_inset":0.0,)"
        R"("has_notch":false})";
    for (const auto& compact : {nlohmann::json(true), nlohmann::json(false), nlohmann::json(nullptr)}) {
      EXPECT_EQ(invoke(app, "get_shelf_geometry", {{"compact", compact}}), (Answer{true, geometry}));
    }
    EXPECT_EQ(invoke(app, "get_shelf_geometry", nlohmann::json::object()), (Answer{true, geometry}));
    const auto mistyped = invoke(app, "get_shelf_geometry", {{"compact", "yes"}});
    EXPECT_FALSE(mistyped.first);
    EXPECT_TRUE(mistyped.second.starts_with(R"("invalid args `compact` for command `get_shelf_geometry`: )"));
    EXPECT_FALSE(viewable()) << "the geometry is computed without touching the window";

    EXPECT_EQ(invoke(app, "hide_shelf", nlohmann::json::object()), (Answer{true, "null"}));
    EXPECT_TRUE(events().empty()) << "hiding a hidden shelf announces nothing";
    EXPECT_EQ(invoke(app, "request_accessibility", nlohmann::json::object()), (Answer{true, "null"}));

    EXPECT_EQ(invoke(app, "toggle_palette", nlohmann::json::object()), (Answer{true, "null"}));
    EXPECT_TRUE(wait_until([&] { return viewable() && focused(); })) << "toggle_palette did not open the shelf";
    EXPECT_EQ(invoke(app, "toggle_palette", nlohmann::json::object()), (Answer{true, "null"}));
    EXPECT_TRUE(wait_until([&] { return !viewable(); }));
    EXPECT_EQ(invoke(app, "toggle_palette", nlohmann::json::object()), (Answer{true, "null"}));
    EXPECT_TRUE(wait_until([&] { return viewable(); }));
    EXPECT_EQ(invoke(app, "hide_shelf", nlohmann::json::object()), (Answer{true, "null"}));
    EXPECT_TRUE(wait_until([&] { return !viewable(); }));
    EXPECT_EQ(events(), (std::vector<std::string>{"open", "close", "open", "close"}));
  });
}

TEST_F(ShelfDisplay, OnADesktopThatScalesItsWindowsTheShelfIsCentredAndClippedToItsPanel) {
  // shelf_display_test.sh gives this test a 2880 x 1800 screen; GTK draws every window pixel as 2 x 2.
  setenv("GDK_SCALE", "2", 1);
  run_program([&](shell::AppHandle&) {
    open_with_shortcut();
    // 1100 x 680 points are 2200 x 1360 pixels, centred at the top of the 1440-point screen.
    EXPECT_EQ(frame(), (std::array<int, 4>{340, 0, 2200, 1360}));
    // No compositing manager runs: the window is clipped to its panel and the painted part of the panel's ears,
    // 1020 x 560 points.
    EXPECT_EQ(shape_extents(), (std::array<int, 4>{80, 0, 2040, 1120}));
  });
}

TEST_F(ShelfDisplay, CompletingOnboardingGrowsTheClipAndTheInputRegionToTheShelfAtOnce) {
  store_setting("onboarding_complete", "false");
  run_program([&](shell::AppHandle& app) {
    ASSERT_TRUE(wait_until([&] { return viewable(); })) << "onboarding shows the shelf window at start";
    // No compositing manager runs: what the window paints and where it takes clicks is onboarding's panel with
    // its ears, 1020 x 408.
    EXPECT_EQ(shape_box(ShapeBounding), (std::array<int, 4>{40, 0, 1020, 408}));
    EXPECT_EQ(shape_box(ShapeInput), (std::array<int, 4>{40, 0, 1020, 408}));
    EXPECT_TRUE(invoke(app, "complete_onboarding", nlohmann::json::object()).first);
    // The window's requests reach the X server after the command has answered; the shelf is not opened again.
    const std::array<int, 4> shelf{40, 0, 1020, 560};
    EXPECT_TRUE(wait_until([&] { return shape_box(ShapeBounding) == shelf && shape_box(ShapeInput) == shelf; }));
    EXPECT_EQ(shape_box(ShapeBounding), shelf);
    EXPECT_EQ(shape_box(ShapeInput), shelf);
  });
}

TEST_F(ShelfDisplay, EveryOpeningPutsTheShelfBackWhereItsGeometrySays) {
  run_program([&](shell::AppHandle&) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      open_with_shortcut();
      ASSERT_TRUE(wait_until(
          [&] {
            return frame() == std::array<int, 4>{170, 0, 1100, 680};
          },
          2s))
          << "the shelf opened at " << testing::PrintToString(frame());
      // Moved as openbox's Alt+drag or `xdotool windowmove` moves it, then closed and opened again.
      XMoveWindow(display_, shelf_, 170, 100);
      XFlush(display_);
      ASSERT_TRUE(wait_until([&] { return frame()[1] == 100; })) << "the window manager did not move the shelf";
      press_shortcut();
      ASSERT_TRUE(wait_until([&] { return !viewable(); }));
    }
  });
}

TEST_F(ShelfDisplay, OnAScreenNarrowerThanTheWindowThePanelIsCentred) {
  // shelf_display_test.sh gives this test a 1024 x 600 screen, narrower than the 1100-pixel window.
  run_program([&](shell::AppHandle&) {
    open_with_shortcut();
    EXPECT_EQ(frame(), (std::array<int, 4>{-38, 0, 1100, 680}));
  });
}

TEST_F(ShelfDisplay, APressOnTheBareDesktopClosesTheShelf) {
  auto click_at = [&](int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
  };
  // shelf_display_test.sh runs a compositing manager for this test: the window takes presses on its panel only.
  const Atom compositor = XInternAtom(display_, "_NET_WM_CM_S0", False);
  ASSERT_TRUE(wait_until([&] { return XGetSelectionOwner(display_, compositor) != None; })) << "no compositor";
  run_program([&](shell::AppHandle&) {
    open_with_shortcut();
    // On the panel: it stays.
    click_at(720, 300);
    std::this_thread::sleep_for(400ms);
    EXPECT_TRUE(viewable() && focused()) << "a press on the panel closed the shelf";
    // Beside the window, and beside the panel inside the window, where the window lets presses through.
    for (const int x : {50, 190}) {
      SCOPED_TRACE(x);
      click_at(x, 300);
      EXPECT_TRUE(wait_until([&] { return !viewable(); })) << "the shelf stayed open after a press on the desktop";
      EXPECT_EQ(events().back(), "close");
      open_with_shortcut();
    }
  });
}

TEST_F(ShelfDisplay, AShortcutHeldByAnotherProgramIsNotRegistered) {
  // Another client takes Alt+Shift+V first.
  auto other = platform::x11::X11HotKeys::open();
  ASSERT_TRUE(other);
  ASSERT_TRUE((*other)->register_hot_key({.control = false, .alt = true, .shift = true, .letter = 'V'},
                                         [](platform::HotKeyState) {}));
  run_program([&](shell::AppHandle& app) {
    auto settings = shelf::load_settings_snapshot(app);
    ASSERT_TRUE(settings);
    EXPECT_FALSE(settings->shortcut_registered);
    press_shortcut();
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(viewable());
    EXPECT_TRUE(events().empty());
  });
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // The program's threads run on; end without the static destructors they might still reach.
  std::fflush(nullptr);
  std::_Exit(result);
}
