// Runs the shell for real under a private Xvfb, once per test process: a tiny embedded page round-trips
// commands, events, the capability check and the asset scheme through the bridge while a second window is
// built at run time, refused an operation and closed. Each test checks one part of what that run recorded.

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <png.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/builder.h"
#include "shell/detail/pending_reply.h"
#include "shell/generate_context.h"
#include "shell/url_opener.h"
#include "support/brotli_text.h"
#include "support/temp_folder.h"
#include "support/x_session.h"

namespace quorvane::shell {
namespace {

namespace fs = std::filesystem;

using test_support::brotli_compressed;

// Both windows load this page and branch on s.label. Main subscribes to ping before it reports,
// because the report is what makes the handler send ping. settle() turns a rejection into a value,
// so a refused call does not end the script. The hold call is not awaited, as it gets no answer.
// <\/script> has its backslash because the HTML parser would otherwise end the script element
// there.
constexpr std::string_view kPage = R"HTML(<!doctype html><html><head><meta charset="utf-8"></head><body>
<script type="module">
const s = window.__QUORVANE_SHELL__;
const settle = (p) => p.then((v) => ({ ok: v }), (e) => ({ err: e }));
const loads = (src) => new Promise((done) => { const i = new Image(); i.onload = () => done(true);
  i.onerror = () => done(false); i.src = src; });
(async () => {
  const q = new URLSearchParams(location.search);
  if (!s) { location.href = "https://example.invalid/"; return; }
  if (s.label === "other") {
    s.invoke("hold", null).catch(() => {});
    const listen = await settle(s.listen("ping", () => {}));
    await s.invoke("report_other", { listen });
    return;
  }
  s.invoke("hold", null).catch(() => {});
  await s.listen("ping", (p) => s.emit("pong", { got: p, keys: Object.keys(p), label: s.label }));
  const echo = await settle(s.invoke("echo", { text: "<\/script>\"'\u2028\\" }));
  const missing = await settle(s.invoke("List_history", {}));
  const failing = await settle(s.invoke("fail", null));
  const bytes = await settle(s.invoke("bytes", new Uint8Array([1, 2, 255])));
  const visible = await settle(s.isVisible());
  const inside = await loads(s.convertFileSrc(q.get("inside")));
  const outside = await loads(s.convertFileSrc(q.get("outside")));
  const refused = await loads(s.convertFileSrc(q.get("refused")));
  const refusedLink = await loads(s.convertFileSrc(q.get("refusedLink")));
  const medium = await loads(s.convertFileSrc(q.get("medium")));
  const huge = await loads(s.convertFileSrc(q.get("huge")));
  await s.invoke("report", { echo, missing, failing, bytes, visible, inside, outside, refused, refusedLink,
                             medium, huge, label: s.label });
})();
</script></body></html>)HTML";

bool write_png(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // 2 x 2 pixels of 4 bytes fill the 16-byte array; the row stride of 0 in the call lets libpng
  // work it out from the width.
  image.width = 2;
  image.height = 2;
  image.format = PNG_FORMAT_RGBA;
  const std::uint8_t pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
  return png_image_write_to_file(&image, path.c_str(), 0, pixels, 0, nullptr) != 0;
}

// What one run of the shell left behind.
struct Recorded {
  // The defaults are values the tests reject, so a step the run never reached cannot pass for a
  // good result.
  int exit_code = -1;
  bool setup_ran_with_main = false;
  bool icon_set = false;
  std::vector<std::string> window_events;  // of "other"
  std::vector<std::string> run_events;
  bool other_still_listed = true;
  nlohmann::json report, other_report, pong;
  // Requests the handler kept unanswered, and how many replies existed when "other" was gone and after the loop.
  std::size_t held = 0;
  int replies_when_other_destroyed = -1;
  int replies_after_exit = -1;
  // Once every handle is dropped: whether the runtime is gone, and whether the main window and its web view still
  // hold a signal handler whose data is the runtime.
  bool runtime_released = false;
  bool handlers_left = true;
  // The main web view's compositing policy.
  int acceleration_policy = -1;
};

// The shell runs once in SetUpTestSuite, and the tests only read the record it left. SetUp turns a
// missing Xvfb into a skip and a failed run into a failure before a test body starts.
class ShellDisplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string why;
    xvfb_ = test_support::XvfbServer::start(why);
    // With Xvfb installed, a failed start counts as a failure; without it the tests are skipped.
    // recorded_ stays empty in both cases.
    if (!xvfb_) {
      (test_support::on_path("Xvfb") ? failure_ : skip_) = why;
      return;
    }
    home_ = std::make_unique<test_support::TempFolder>();
    // The environment has to be in place before the shell starts: GTK picks its display when it
    // initialises, and GLib remembers the user folders it first looks up. The temporary folders
    // keep the run away from the user's own data.
    setenv("DISPLAY", xvfb_->display().c_str(), 1);
    setenv("HOME", home_->path().c_str(), 1);
    setenv("XDG_DATA_HOME", (*home_ / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (*home_ / "cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (*home_ / "config").c_str(), 1);
    recorded_.emplace();
    failure_ = run_shell(home_->path(), *recorded_);
  }

  static void TearDownTestSuite() {
    home_.reset();
    xvfb_.reset();
  }

  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    ASSERT_TRUE(failure_.empty()) << failure_;
  }

  // Valid only after SetUp has passed, which rules out an empty recorded_.
  static const Recorded& run() { return *recorded_; }

 private:
  // Runs the shell to its end and records what happened; returns why it could not run, or "".
  static std::string run_shell(const fs::path& home, Recorded& out);

  static inline std::unique_ptr<test_support::XvfbServer> xvfb_;
  static inline std::unique_ptr<test_support::TempFolder> home_;
  static inline std::optional<Recorded> recorded_;
  static inline std::string skip_;
  static inline std::string failure_;
};

std::string ShellDisplay::run_shell(const fs::path& home, Recorded& out) {
  // The folder $APPDATA stands for in this run: XDG_DATA_HOME plus the identifier given to the
  // context below. The two spellings have to stay equal, or dot.png falls out of scope.
  const fs::path app_data = home / "data" / "com.quorvane.test";
  fs::create_directories(app_data / "images");
  // dot.png lies inside the scope, elsewhere.png outside it, and refused.png inside it but on the
  // refusal list made in setup.
  if (!write_png(app_data / "images" / "dot.png") || !write_png(home / "elsewhere.png") ||
      !write_png(app_data / "refused.png")) {
    return "cannot write PNGs";
  }
  // PNGs followed by zeros, which decoders ignore: one of 3 MiB, served in pieces, and one of just over 256 MiB
  // (sparse), refused by its size before any of it is read.
  if (!write_png(app_data / "medium.png") || !write_png(app_data / "huge.png")) return "cannot write PNGs";
  fs::resize_file(app_data / "medium.png", 3 * 1024 * 1024);
  fs::resize_file(app_data / "huge.png", 256 * 1024 * 1024 + 1);
  std::error_code linked;
  // A second name for the same file, inside the scope: it is refused only if the refusal follows
  // the file rather than its path.
  fs::create_hard_link(app_data / "refused.png", app_data / "images" / "other-name.png", linked);
  if (linked) return "cannot link a PNG";

  // Static, so the compressed page and the tables over it outlast the shell, whatever it keeps of
  // them.
  static const std::vector<std::uint8_t> page = brotli_compressed(kPage);
  static const EmbeddedAsset assets[] = {{"/index.html", page}};
  static const std::string_view paths[] = {"/index.html"};
  static const std::vector<std::int32_t> slots = layout_asset_slots(paths);

  AppContext context;
  context.config.product_name = "Quorvane";
  context.config.identifier = "com.quorvane.test";
  context.config.asset_protocol_enabled = true;
  context.config.asset_scope = {"$APPDATA/**"};
  WindowConfig main;
  main.label = "main";
  // The query tells the page which files to try. The paths go in as they are and are read back
  // with URLSearchParams, which splits at & and decodes + and %, so the temporary folder's path
  // has to be free of these.
  main.url = "index.html?inside=" + (app_data / "images" / "dot.png").string() +
             "&outside=" + (home / "elsewhere.png").string() + "&refused=" + (app_data / "refused.png").string() +
             "&refusedLink=" + (app_data / "images" / "other-name.png").string() +
             "&medium=" + (app_data / "medium.png").string() + "&huge=" + (app_data / "huge.png").string();
  main.visible = false;
  main.transparent = true;
  main.decorations = false;
  context.config.windows.push_back(main);
  context.assets = EmbeddedAssetTable(assets, slots);
  context.bridge_script = generate_context().bridge_script;
  // Only main gets the grants, so the listen call from "other" has to be refused.
  context.capability = {"default", {"main"}, {"event:listen", "event:unlisten", "event:emit", "window:is-visible"}};

  std::vector<std::uint8_t> png_bytes;
  {
    std::ifstream in(app_data / "images" / "dot.png", std::ios::binary);
    png_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Guards what the shell's callbacks and the watchdog share, such as the reports. closed is
  // atomic instead, as its listener sets it without the lock.
  std::mutex mutex;
  std::vector<Responder> held;
  std::vector<std::thread> workers;  // answer and act later, off the main thread
  std::atomic<bool> closed{false};
  // Declared outside the block so that the two widgets can still be searched for leftover handlers
  // once builder, app and handle are gone.
  GtkWidget* main_window = nullptr;
  GtkWidget* main_view = nullptr;
  gpointer runtime_data = nullptr;
  // Weak, so that watching the runtime does not keep it alive.
  std::weak_ptr<detail::Runtime> runtime;
  {
    Builder builder;
    builder.plugin(url_opener_plugin())
        .setup([&](AppHandle& app) -> std::expected<void, std::string> {
          auto shelf = app.get_window("main");
          out.setup_ran_with_main = shelf.has_value() && shelf->is_visible() == false;
          // True takes both: real PNG bytes accepted and empty input refused.
          out.icon_set = app.set_application_icon(png_bytes) && !app.set_application_icon({});
          app.refuse_asset_files({app_data / "refused.png"});
          return {};
        })
        .on_window_event([&](AppHandle&, WindowEvent& event) {
          if (event.label() != "other") return;
          std::lock_guard lock(mutex);
          switch (event.kind()) {
            case WindowEventKind::CloseRequested:
              out.window_events.push_back("close-requested");
              // The size is 1 only during the first request, so just that one is stopped.
              if (out.window_events.size() == 1) event.prevent_close();
              break;
            case WindowEventKind::Destroyed:
              out.window_events.push_back("destroyed");
              // Counted at this moment because each window had one unanswered reply: only main's
              // should be left.
              out.replies_when_other_destroyed = detail::PendingReply::live();
              break;
            default:
              break;
          }
        })
        .invoke_handler([&](InvokeRequest& request, Responder& responder) {
          if (request.command == "echo") {
            responder.resolve(std::get<nlohmann::json>(request.payload));
          } else if (request.command == "fail") {
            responder.reject("invalid input: id required");
          } else if (request.command == "bytes") {
            const auto* raw = std::get_if<std::vector<std::uint8_t>>(&request.payload);
            responder.resolve(raw ? nlohmann::json(*raw) : nlohmann::json("not bytes"));
          } else if (request.command == "hold") {
            std::lock_guard lock(mutex);
            // Storing the responder without answering leaves the reply pending, which the release
            // test relies on.
            held.push_back(responder);
          } else if (request.command == "report") {
            std::lock_guard lock(mutex);
            out.report = std::get<nlohmann::json>(request.payload);
            responder.resolve(nullptr);
            // Build a window from another thread, then ask the page for an event round trip.
            workers.emplace_back([app = request.app] {
              WindowConfig other;
              other.label = "other";
              other.visible = false;
              auto built = app.build_window(other);
              // A failed build is only printed; the run then goes on to the time-out and shows up
              // as a missing other_report.
              if (!built) std::fprintf(stderr, "build_window: %s\n", built.error().c_str());
              (void)app.emit_ordered("ping", nlohmann::ordered_json{{"n", 1}, {"a", 2}});
            });
          } else if (request.command == "report_other") {
            std::lock_guard lock(mutex);
            out.other_report = std::get<nlohmann::json>(request.payload);
            responder.resolve(nullptr);
            // The first close is prevented by the hook, the second goes through.
            workers.emplace_back([app = request.app] {
              // The empty task makes this worker wait for the main thread between the closes and
              // "closed". The watchdog needs that event to end the loop before its time-out.
              auto other = app.get_window("other");
              if (!other) return;
              (void)other->close();
              (void)other->close();
              (void)app.run_on_main_sync([] {});
              (void)app.emit("closed", nullptr);
            });
          } else {
            // Tells the shell that the command is unknown, which is how List_history gets its "not
            // found" answer.
            return false;
          }
          return true;
        });
    auto app = builder.build(std::move(context));
    if (!app) return app.error();
    AppHandle handle = app->handle();
    // Both listeners are in place before run() starts the loop, so neither event can come too
    // early to be seen.
    handle.listen("pong", [&](const nlohmann::json& payload) {
      std::lock_guard lock(mutex);
      out.pong = payload;
    });
    handle.listen("closed", [&](const nlohmann::json&) { closed = true; });
    // Ends the loop once both windows have reported and the event came back, or after a time-out.
    std::atomic<bool> stop{false};
    // Looks up to 600 times, 50 ms apart, so it gives up after about 30 seconds. The lock is taken
    // after the sleep and dropped on leaving the loop, so callbacks are not blocked while it
    // sleeps or while exit() runs. It exits with 0 in either case: a time-out shows in what is
    // still unrecorded, not in the code.
    std::thread watchdog([&] {
      for (int i = 0; i < 600 && !stop; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::lock_guard lock(mutex);
        if (!out.report.is_null() && !out.other_report.is_null() && !out.pong.is_null() && closed) break;
      }
      handle.exit(0);
    });
    out.exit_code = app->run([&](AppHandle&, RunEvent& event) {
      out.run_events.push_back(event.kind() == RunEventKind::Ready           ? "ready"
                               : event.kind() == RunEventKind::ExitRequested ? "exit-requested"
                                                                             : "exit");
    });
    // Lets the watchdog finish early if the loop ended without it. The workers are joined only
    // now, when the loop is over and no handler adds to the list any more.
    stop = true;
    watchdog.join();
    for (std::thread& worker : workers) worker.join();
    // Counted while held still owns its responders. After held.clear() a zero would no longer show
    // that the loop's end releases the replies.
    out.replies_after_exit = detail::PendingReply::live();
    out.held = held.size();
    held.clear();
    out.other_still_listed = handle.get_window("other").has_value();
    if (auto window = handle.get_window("main")) {
      main_window = static_cast<GtkWidget*>(window->native_window());
      main_view = static_cast<GtkWidget*>(window->native_web_view());
      out.acceleration_policy = webkit_settings_get_hardware_acceleration_policy(
          webkit_web_view_get_settings(WEBKIT_WEB_VIEW(main_view)));
    }
    // Used only as an address to search for, never dereferenced, since the runtime should be gone
    // by then.
    runtime_data = handle.runtime().get();
    runtime = handle.runtime();
  }
  // Tasks posted to the ended loop still hold the runtime; running them lets it go.
  for (int i = 0; i < 1000 && g_main_context_iteration(nullptr, FALSE); ++i) {}
  out.runtime_released = runtime.expired();
  // The search matches on the data pointer alone and returns 0 if no handler has it. A missing
  // widget counts as a leftover, so the check cannot pass without having looked.
  out.handlers_left =
      main_window == nullptr || main_view == nullptr ||
      g_signal_handler_find(main_window, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, runtime_data) != 0 ||
      g_signal_handler_find(main_view, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, runtime_data) != 0;
  return "";
}

TEST_F(ShellDisplay, SetupSeesTheConfiguredWindowAndSetsTheApplicationIcon) {
  EXPECT_TRUE(run().setup_ran_with_main);
  EXPECT_TRUE(run().icon_set);
}

TEST_F(ShellDisplay, WebViewsPaintWithoutAcceleratedCompositing) {
  EXPECT_EQ(run().acceleration_policy, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

TEST_F(ShellDisplay, CommandsAnswerWithTheirValuesAndErrors) {
  const nlohmann::json& report = run().report;
  ASSERT_FALSE(report.is_null()) << "the page never reported";
  // The closing tag, quotes, U+2028 and backslash can break script source or JSON when left
  // unescaped, so they have to survive the way there and back.
  EXPECT_EQ(report["echo"]["ok"]["text"], "</script>\"'\u2028\\");
  EXPECT_EQ(report["missing"]["err"], "Command List_history not found");
  EXPECT_EQ(report["failing"]["err"], "invalid input: id required");
  EXPECT_EQ(report["bytes"]["ok"], nlohmann::json::array({1, 2, 255}));
}

TEST_F(ShellDisplay, PageKnowsItsLabelAndVisibility) {
  const nlohmann::json& report = run().report;
  ASSERT_FALSE(report.is_null()) << "the page never reported";
  // The call itself succeeds; false is the right answer because main was configured hidden.
  EXPECT_EQ(report["visible"]["ok"], false);
  EXPECT_EQ(report["label"], "main");
}

TEST_F(ShellDisplay, AssetSchemeServesOnlyFilesInsideTheScope) {
  const nlohmann::json& report = run().report;
  ASSERT_FALSE(report.is_null()) << "the page never reported";
  EXPECT_EQ(report["inside"], true);
  EXPECT_EQ(report["outside"], false);
  EXPECT_EQ(report["refused"], false) << "a refused file inside the scope";
  EXPECT_EQ(report["refusedLink"], false) << "another name of a refused file";
  EXPECT_EQ(report["medium"], true);
  EXPECT_EQ(report["huge"], false) << "a file over 256 MiB";
}

TEST_F(ShellDisplay, EventsReachThePageInKeyOrderAndComeBack) {
  const nlohmann::json& pong = run().pong;
  // json compares objects without regard to key order, so this line checks only the values. The
  // next one checks the order: a sorted object would give "a", "n".
  EXPECT_EQ(pong["got"], (nlohmann::json{{"n", 1}, {"a", 2}}));
  EXPECT_EQ(pong["keys"], nlohmann::json::array({"n", "a"})) << "the payload's key order was lost";
  EXPECT_EQ(pong["label"], "main");
}

TEST_F(ShellDisplay, CapabilityRefusesTheShellsOperationsToOtherWindows) {
  const nlohmann::json& other_report = run().other_report;
  ASSERT_FALSE(other_report.is_null()) << "the run-time window never reported";
  EXPECT_EQ(other_report["listen"]["err"], "operation event:listen not allowed on window other");
}

TEST_F(ShellDisplay, CloseCanBePreventedAndTheSecondCloseDestroys) {
  // Two requests and one destruction: the prevented close left the window alive for the second.
  EXPECT_EQ(run().window_events, (std::vector<std::string>{"close-requested", "close-requested", "destroyed"}));
  EXPECT_FALSE(run().other_still_listed);
}

TEST_F(ShellDisplay, RunEventsArriveInOrderAndExitGivesItsCode) {
  EXPECT_EQ(run().exit_code, 0);
  EXPECT_EQ(run().run_events, (std::vector<std::string>{"ready", "exit-requested", "exit"}));
}

// A reply still pending goes with its window, and with the loop, though the handler keeps its responder.
TEST_F(ShellDisplay, PendingRepliesAreReleasedWithTheirWindowAndTheLoop) {
  // One hold call from each window's page.
  EXPECT_EQ(run().held, 2u);
  EXPECT_EQ(run().replies_when_other_destroyed, 1) << "the closed window's reply was kept";
  EXPECT_EQ(run().replies_after_exit, 0) << "a reply outlived the loop";
}

TEST_F(ShellDisplay, WindowsKeepNoSignalHandlerOfTheShellOnceItIsGone) {
  // Asserted first, because handlers found while the runtime still lives would say nothing about
  // its release.
  ASSERT_TRUE(run().runtime_released) << "something still holds the runtime";
  EXPECT_FALSE(run().handlers_left);
}

}  // namespace
}  // namespace quorvane::shell
