#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/x11/x11_keyboard.h"
#include "platform/x11/x11_workspace.h"
#include "support/scoped_environment.h"
#include "test_owner.h"
#include "x11_fixture.h"

namespace quorvane::platform::testing {
namespace {

using x11::X11Keyboard;
using x11::X11Workspace;

class WorkspaceTest : public X11Test {
 protected:
  void SetUp() override {
    X11Test::SetUp();
    if (IsSkipped()) return;
    // Desktop entries come only from the test's own folder.
    data_dir_ = temp_dir() + "/data";
    std::filesystem::create_directories(data_dir_ + "/applications");
    env_.set("XDG_DATA_HOME", temp_dir() + "/no-home");
    env_.set("XDG_DATA_DIRS", data_dir_);
  }

  std::unique_ptr<X11Workspace> open_workspace() {
    auto opened = X11Workspace::open();
    EXPECT_TRUE(opened.has_value());
    return opened ? std::move(*opened) : nullptr;
  }

  std::string data_dir_;
  ScopedEnvironment env_;
};

TEST_F(WorkspaceTest, FrontmostApplicationFromTheActiveWindow) {
  auto workspace = open_workspace();
  ASSERT_TRUE(workspace);
  EXPECT_EQ(workspace->frontmost_application().has_value(), false) << "no active window yet";

  TestWindow window(4242, "quorvane-probe", "QuorvaneProbe");
  window.make_active_on_root();
  auto app = workspace->frontmost_application();
  ASSERT_TRUE(app.has_value());
  EXPECT_EQ(app->pid, 4242);
  EXPECT_EQ(app->bundle_identifier, "quorvane-probe");
  EXPECT_EQ(app->localized_name, "QuorvaneProbe");

  struct Case {
    const char* name;
    std::string file;
    std::string contents;
    std::string id;
    std::optional<std::string> app_name;
  };
  const Case cases[] = {
      {"StartupWMClass", "org.example.Probe.desktop",
       "[Desktop Entry]\nType=Application\nName=Probe Tool\nName[de]=Sonde\nStartupWMClass=QuorvaneProbe\n"
       "[Desktop Action New]\nName=New Probe\n",
       "org.example.Probe", "Probe Tool"},
      {"file name after the last dot", "com.vendor.quorvane-probe.desktop", "[Desktop Entry]\nName = Vendor Probe\n",
       "com.vendor.quorvane-probe", "Vendor Probe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(data_dir_ + "/applications");
    std::filesystem::create_directories(data_dir_ + "/applications");
    std::ofstream(data_dir_ + "/applications/" + c.file) << c.contents;
    auto fresh = open_workspace();
    ASSERT_TRUE(fresh);
    app = fresh->frontmost_application();
    ASSERT_TRUE(app.has_value());
    EXPECT_EQ(app->pid, 4242);
    EXPECT_EQ(app->bundle_identifier, c.id);
    EXPECT_EQ(app->localized_name, c.app_name);
  }

  // A window manager may leave a window that has left the screen named active (openbox does, once the last
  // window is hidden): such a window is in front of nothing.
  window.unmap();
  EXPECT_EQ(open_workspace()->frontmost_application().has_value(), false);
}

TEST_F(WorkspaceTest, TheRememberedWindowIsActivatedOnlyWhileItStillBelongsToItsProcess) {
  auto workspace = open_workspace();
  ASSERT_TRUE(workspace);
  auto gone = std::make_unique<TestWindow>(7003, "gone", "Gone");
  const FrontWindow gone_front{7003, gone->id()};
  TestWindow first(7001, "first", "First");
  TestWindow second(7002, "second", "Second");
  first.make_active_on_root();
  const auto front = workspace->front_window();
  ASSERT_TRUE(front);
  EXPECT_EQ(*front, (FrontWindow{7001, first.id()}));

  ASSERT_TRUE(workspace->activate_window({7002, second.id()}));
  EXPECT_EQ(first.focused_window(), second.id());
  ASSERT_TRUE(workspace->activate_window(*front));
  EXPECT_EQ(first.focused_window(), first.id());
  // Another process's window under the remembered id, a window that is gone, and no process at all.
  EXPECT_FALSE(workspace->activate_window({7002, first.id()}));
  gone.reset();
  EXPECT_FALSE(workspace->activate_window(gone_front));
  EXPECT_FALSE(workspace->activate_window({-1, first.id()}));
  EXPECT_EQ(first.focused_window(), first.id());
}

TEST_F(WorkspaceTest, ActivateAsksTheWindowManager) {
  require("openbox");
  if (IsSkipped()) return;
  // Openbox finds its theme through the XDG folders.
  env_.unset("XDG_DATA_HOME");
  env_.unset("XDG_DATA_DIRS");
  const pid_t wm = spawn_quiet({"openbox", "--sm-disable"});
  ASSERT_GT(wm, 0);
  children_.push_back(wm);
  auto wait_until = [](auto done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
  };
  auto managed = [](const TestWindow& window) {
    const auto clients = root_window_property("_NET_CLIENT_LIST");
    return std::find(clients.begin(), clients.end(), window.id()) != clients.end();
  };
  // Openbox names itself before it is ready and drops windows mapped too early: map a throw-away window until
  // one is managed.
  bool ready = false;
  for (int attempt = 0; attempt < 10 && !ready; ++attempt) {
    TestWindow early(1, "early", "Early", /*wait_mapped=*/false);
    ready = wait_until([&] { return managed(early); }, std::chrono::milliseconds(1000));
  }
  ASSERT_TRUE(ready) << "the window manager did not start";
  auto workspace = open_workspace();
  ASSERT_TRUE(workspace);
  TestWindow probe(6001, "probe", "Probe", /*wait_mapped=*/false);
  TestWindow other(6002, "other", "Other", /*wait_mapped=*/false);
  ASSERT_TRUE(wait_until([&] { return managed(probe) && managed(other); }));
  const auto active_is = [](unsigned long window) {
    return [window] { return root_window_property("_NET_ACTIVE_WINDOW") == std::vector<unsigned long>{window}; };
  };
  for (const auto& [pid, window] : {std::pair{6002, other.id()}, std::pair{6001, probe.id()}}) {
    SCOPED_TRACE(pid);
    ASSERT_TRUE(workspace->activate_window({pid, window}));
    EXPECT_TRUE(wait_until(active_is(window)));
    const auto front = workspace->frontmost_application();
    EXPECT_EQ(front ? front->pid : -1, pid);
  }
}

TEST_F(WorkspaceTest, KeyboardIsTrustedWhenXTestIsPresent) {
  auto keyboard = X11Keyboard::open();
  ASSERT_TRUE(keyboard.has_value());
  EXPECT_TRUE((*keyboard)->is_process_trusted());
}

TEST(DesktopOpenTest, NoDisplayIsAnErrorValue) {
  ScopedEnvironment env;
  env.unset("DISPLAY");
  auto workspace = X11Workspace::open();
  ASSERT_FALSE(workspace.has_value());
  EXPECT_EQ(workspace.error().display(), "internal error: cannot open X display (DISPLAY is not set)");
  auto keyboard = X11Keyboard::open(":65000");
  ASSERT_FALSE(keyboard.has_value());
  EXPECT_EQ(keyboard.error().display(), "internal error: cannot open X display \":65000\"");
}

}  // namespace
}  // namespace quorvane::platform::testing
