// The history, item, collection, snippet, masking and settings commands through the real bridge: a small page in
// the real shell on a private Xvfb calls them with `__QUORVANE_SHELL__.invoke`, listens to "settings-changed" and
// reports what it received. The dispatcher and the managed state are the program's.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "commands/dispatcher.h"
#include "core/app_paths.h"
#include "persistence/db_state.h"
#include "persistence/store.h"
#include "platform/fake/fake_desktop.h"
#include "platform/xdg/xdg_autostart.h"
#include "shelf/shortcut_state.h"
#include "shell/builder.h"
#include "shell/generate_context.h"
#include "support/brotli_text.h"
#include "support/temp_folder.h"
#include "support/x_session.h"

namespace quorvane::commands {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using test_support::brotli_compressed;

constexpr std::string_view kPage = R"HTML(<!doctype html><html><head><meta charset="utf-8"></head><body>
<script type="module">
const s = window.__QUORVANE_SHELL__;
const call = (name, args) => s.invoke(name, args).then((v) => ({ ok: v }), (e) => ({ err: e }));
const history = (filters) => call("list_history",
  { query: null, limit: null, kind: null, origin: null, collectionId: null, ...filters });
(async () => {
  const events = [];
  await s.listen("settings-changed", (payload) => events.push(payload));
  const r = {};
  r.search = await history({ query: "50%" });
  r.collection = await call("create_collection", { draft: { name: " Work ", color: null } });
  r.added = await call("add_to_collection", { collectionId: r.collection.ok.id, itemId: "item-a" });
  r.members = await history({ collectionId: r.collection.ok.id });
  r.pinned = await call("set_item_pinned", { id: "item-a", pinned: true });
  r.unknown = await call("set_item_pinned", { id: "nope", pinned: true });
  r.snippet = await call("create_snippet", { draft: { title: " Sig ", body: "Regards" } });
  r.masked = await call("mask_secret_text", { text: "sk_live_0123456789" });
  // Messages the page's own script would never write, straight to the message handler with the frame's token
  // (which the test's bridge script leaves where this page finds it).
  const head = '{"kind":"invoke","token":"' + window.__quorvaneTestToken + '",';
  const raw = (text) => window.webkit.messageHandlers.quorvane.postMessage(text)
    .then((reply) => JSON.parse(String(reply)), (e) => ({ thrown: String(e) }));
  const deep = "[".repeat(200000) + "]".repeat(200000);
  r.deep = await raw(head + '"command":"paste_items_joined","args":{"ids":' + deep + '}}');
  r.repeated = await raw(head + '"command":"update_app_settings","args":{"patch":{"darkness":10,"darkness":20}}}');
  r.overflow = await raw(head + '"command":"list_history","args":{"limit":1e400}}');
  r.tokenless = await raw('{"kind":"invoke","command":"get_app_settings","args":{}}');
  // A sandboxed frame of copied content reaches the same message handler, but not the bridge's token.
  r.framed = await new Promise((done) => {
    addEventListener("message", (event) => done(event.data), { once: true });
    const frame = document.createElement("iframe");
    frame.sandbox = "allow-scripts";
    frame.srcdoc = "<script>window.webkit.messageHandlers.quorvane.postMessage(JSON.stringify({kind: 'invoke', " +
      "command: 'get_app_settings', args: {}})).then((v) => parent.postMessage({ answered: String(v) }, '*'), " +
      "(e) => parent.postMessage({ refused: String(e) }, '*'));<" + "/script>";
    document.body.appendChild(frame);
  });
  r.surrogate = await call("mask_secret_text", { text: "\ud800" });
  r.unrepeated = await call("get_app_settings", {});
  r.refused = await call("update_app_settings", { patch: { capture_enabled: false, theme: "White" } });
  r.patched = await call("update_app_settings", { patch: { darkness: 150, launch_at_login: true } });
  r.cleared = await call("clear_unpinned_history", {});
  r.after = await history({});
  for (let i = 0; i < 40 && events.length === 0; ++i) await new Promise((done) => setTimeout(done, 50));
  r.events = events;
  await s.invoke("report", r);
})();
</script></body></html>)HTML";

class BridgeCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    xvfb_ = test_support::XvfbServer::start(why);
    if (!xvfb_ && !test_support::on_path("Xvfb")) GTEST_SKIP() << why;
    ASSERT_TRUE(xvfb_) << why;
    const fs::path home = folder_ / "home";
    setenv("DISPLAY", xvfb_->display().c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);

    paths_ = AppPaths{folder_ / "store", folder_ / "store" / "images"};
    fs::create_directories(paths_.images_dir);
    auto connection = persistence::open_history_store(paths_.data_dir / "quorvane.sqlite3");
    ASSERT_TRUE(connection) << connection.error().display();
    ASSERT_TRUE(connection->exec_script(
        "INSERT INTO clipboard_items (id, content_hash, kind, plain_text, created_at, last_copied_at) VALUES "
        "('item-a', 'h1', 'text', '50% off', '2025-01-01T00:00:01.000Z', '2025-01-01T00:00:01.000Z'),"
        "('item-b', 'h2', 'text', 'fifty off', '2025-01-01T00:00:02.000Z', '2025-01-01T00:00:02.000Z');"
        "UPDATE settings SET value = '0' WHERE key = 'retention_days';"));
    db_ = std::make_shared<persistence::DbState>(std::move(*connection));
  }

  // Runs the page until it reports, or for at most 30 s; gives the report. With `script`, the page is a bare one
  // that loads it from /test.js under the program's own content security policy.
  json run_page(const std::string& script = {}) {
    static const std::vector<std::uint8_t> page = brotli_compressed(kPage);
    static const std::vector<std::uint8_t> bare = brotli_compressed(
        R"(<!doctype html><html><head><meta charset="utf-8"><script type="module" src="/test.js"></script></head>)"
        "<body></body></html>");
    const std::vector<std::uint8_t> code = brotli_compressed(script);
    const shell::EmbeddedAsset assets[] = {{"/index.html", script.empty() ? page : bare}, {"/test.js", code}};
    static const std::string_view asset_paths[] = {"/index.html", "/test.js"};
    static const std::vector<std::int32_t> slots = shell::layout_asset_slots(asset_paths);
    shell::AppContext context;
    if (!script.empty())
      context.config.content_security_policy = shell::generate_context().config.content_security_policy;
    context.config.product_name = "Quorvane";
    context.config.identifier = "com.quorvane.test";
    shell::WindowConfig main;
    main.label = "main";
    main.visible = false;
    context.config.windows.push_back(main);
    context.assets = shell::EmbeddedAssetTable(assets, slots);
    static const std::string bridge =
        std::string(shell::generate_context().bridge_script) + "\nwindow.__quorvaneTestToken = __QUORVANE_TOKEN__;";
    context.bridge_script = bridge;
    context.capability = {"default", {"main"}, {"event:listen", "event:unlisten"}};

    std::mutex mutex;
    json report;
    std::atomic<bool> reported{false};
    shell::Builder builder;
    builder.manage<persistence::DbState>(db_)
        .manage<AppPaths>(std::make_shared<AppPaths>(paths_))
        .manage<shelf::ShortcutState>(std::make_shared<shelf::ShortcutState>())
        .manage<platform::Keyboard>(std::make_shared<platform::fake::FakeKeyboard>())
        .manage<platform::LoginItems>(std::make_shared<platform::xdg::XdgAutostart>(
            autostart_dir(), "com.quorvane.app.desktop",
            platform::xdg::AutostartEntry{"Quorvane", "com.quorvane.app", "/usr/bin/quorvane"}))
        .invoke_handler([&](shell::InvokeRequest& request, shell::Responder& responder) {
          if (request.command != "report") return invoke_handler(request, responder);
          std::lock_guard lock(mutex);
          report = std::get<json>(request.payload);
          reported = true;
          responder.resolve(nullptr);
          return true;
        });
    auto app = builder.build(std::move(context));
    EXPECT_TRUE(app) << (app ? "" : app.error());
    if (!app) return nullptr;
    shell::AppHandle handle = app->handle();
    std::thread watchdog([&] {
      for (int i = 0; i < 600 && !reported; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      handle.exit(0);
    });
    (void)app->run([](shell::AppHandle&, shell::RunEvent&) {});
    watchdog.join();
    std::lock_guard lock(mutex);
    return report;
  }

  fs::path autostart_dir() const { return folder_ / "home" / "config" / "autostart"; }

  test_support::TempFolder folder_;
  std::unique_ptr<test_support::XvfbServer> xvfb_;
  AppPaths paths_;
  std::shared_ptr<persistence::DbState> db_;
};

TEST_F(BridgeCommands, ThePageReachesTheCommandsAndTheirEvents) {
  const json r = run_page();
  ASSERT_FALSE(r.is_null()) << "the page never reported";

  ASSERT_EQ(r["search"]["ok"].size(), 1u) << r["search"].dump();
  EXPECT_EQ(r["search"]["ok"][0]["id"], "item-a");
  EXPECT_EQ(r["search"]["ok"][0].size(), 20u);
  EXPECT_EQ(r["collection"]["ok"]["name"], "Work");
  EXPECT_EQ(r["collection"]["ok"]["color"], "#3EE8F4");
  EXPECT_EQ(r["added"]["ok"], nullptr);
  ASSERT_EQ(r["members"]["ok"].size(), 1u);
  EXPECT_EQ(r["pinned"]["ok"]["is_pinned"], true);
  EXPECT_EQ(r["unknown"]["err"], "item not found");
  EXPECT_EQ(r["snippet"]["ok"]["title"], "Sig");
  EXPECT_EQ(r["masked"]["ok"], "sk_live_••••••••6789");
  EXPECT_EQ(r["deep"], json({{"ok", false},
                             {"error",
                              "invalid args `ids` for command `paste_items_joined`: nesting deeper than 64 "
                              "levels"}}));
  EXPECT_EQ(r["repeated"]["error"],
            "invalid args `patch` for command `update_app_settings`: duplicate field `darkness`");
  EXPECT_NE(r["unrepeated"]["ok"]["darkness"], 20);
  EXPECT_EQ(r["tokenless"]["thrown"], "Error: the shell bridge is not available to this page") << r["tokenless"];
  EXPECT_EQ(r["framed"], json({{"refused", "Error: the shell bridge is not available to this page"}})) << r["framed"];
  EXPECT_EQ(r["overflow"]["error"], "invalid args `limit` for command `list_history`: number overflow parsing '1e400'");
  const std::string surrogate = r["surrogate"].value("err", "");
  EXPECT_TRUE(surrogate.starts_with("invalid args `text` for command `mask_secret_text`: parse error") &&
              surrogate.find("invalid string: surrogate U+D800..U+DBFF") != std::string::npos)
      << surrogate;
  EXPECT_EQ(r["refused"]["err"], "invalid input: invalid theme");
  EXPECT_EQ(r["patched"]["ok"]["darkness"], 100);
  EXPECT_EQ(r["patched"]["ok"]["capture_enabled"], false) << "the key before the refused one stays stored";
  // item-b is neither pinned nor in a collection.
  EXPECT_EQ(r["cleared"]["ok"], 1);
  ASSERT_EQ(r["after"]["ok"].size(), 1u);
  EXPECT_EQ(r["after"]["ok"][0]["id"], "item-a");

  // Only the good patch announced itself, with the snapshot it answered.
  ASSERT_EQ(r["events"].size(), 1u);
  EXPECT_EQ(r["events"][0], r["patched"]["ok"]);
  EXPECT_TRUE(fs::exists(autostart_dir() / "com.quorvane.app.desktop"));
}

TEST_F(BridgeCommands, ThePagesLoadNothingFromTheNetwork) {
  // A listener on the loopback interface that counts who connects: a refusal by the policy never reaches it.
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 8), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string origin = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  const json r = run_page(R"JS(
const s = window.__QUORVANE_SHELL__;
const violations = [];
document.addEventListener("securitypolicyviolation", (e) => violations.push(e.violatedDirective.split(" ")[0]));
const r = {};
r.fetch = await fetch("http://)JS" +
                          origin + R"JS(/x").then(() => "loaded", (e) => "refused");
r.image = await new Promise((done) => {
  const image = new Image();
  image.onload = () => done("loaded");
  image.onerror = () => done("refused");
  image.src = "http://)JS" +
                          origin + R"JS(/x.png";
});
r.socket = await new Promise((done) => {
  try {
    const socket = new WebSocket("ws://)JS" +
                          origin + R"JS(/");
    socket.onopen = () => done("loaded");
    socket.onerror = () => done("refused");
  } catch (e) {
    done("refused");
  }
});
r.own = await fetch("/test.js").then((answer) => (answer.ok ? "loaded" : "refused"), () => "refused");
await new Promise((done) => setTimeout(done, 100));
r.violations = violations.sort();
await s.invoke("report", r);
)JS");
  ASSERT_FALSE(r.is_null()) << "the page never reported";
  EXPECT_EQ(r["fetch"], "refused");
  EXPECT_EQ(r["image"], "refused");
  EXPECT_EQ(r["socket"], "refused");
  EXPECT_EQ(r["own"], "loaded") << "the app's own files still load";
  EXPECT_EQ(r["violations"], json({"connect-src", "connect-src", "img-src"})) << r.dump();
  EXPECT_LT(::accept(listener, nullptr, nullptr), 0) << "something reached the loopback listener";
  ::close(listener);
}

}  // namespace
}  // namespace quorvane::commands
