#include "paste_session.h"

#include <signal.h>

#include <condition_variable>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "app/platform_services.h"
#include "app/run_app.h"
#include "app/setup.h"
#include "commands/dispatcher.h"
#include "core/timestamp.h"
#include "persistence/db_state.h"
#include "shelf/shelf_window.h"
#include "shell/builder.h"
#include "shell/generate_context.h"
#include "shell/panel_window.h"
#include "support/x_session.h"

#include <webkit2/webkit2.h>

namespace quorvane::paste_testing {

using nlohmann::json;
using test_support::run_capture;

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit, std::chrono::milliseconds poll) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(poll);
  }
  return true;
}

void PasteSession::fail(const std::string& what) { report_failure(what); }

PasteSession::PasteSession(shell::AppHandle app, std::string work_dir)
    : app_(std::move(app)), work_dir_(std::move(work_dir)) {}

int PasteSession::run(const std::string& paste_target_binary, std::function<void(PasteSession&)> scenario) {
  shell::Builder builder;
  app::configure_app(builder, commands::invoke_handler);
  std::thread driver;
  builder.setup([&](shell::AppHandle& app) -> std::expected<void, std::string> {
    if (auto done = app::setup_app(app); !done) return done;
    driver = std::thread([app, &paste_target_binary, &scenario] {
      PasteSession session(app, test_support::temp_dir());
      session.data_dir_ = app.app_data_dir().value_or("").string();
      session.target_file_ = session.work_dir_ + "/pasted.txt";
      session.target_pid_ = test_support::spawn_quiet({paste_target_binary, session.target_file_});
      const bool shown = wait_until(
          [&] {
            auto found = run_capture({"xdotool", "search", "--onlyvisible", "--name", "^Quorvane paste target$"});
            session.target_window_ = found.out.substr(0, found.out.find('\n'));
            return found.exit_status == 0 && !session.target_window_.empty();
          },
          std::chrono::seconds(20));
      if (shown) {
        // The first start shows onboarding in the shelf; a user past it has the shelf hidden.
        session.invoke("complete_onboarding");
        session.on_main([&] {
          if (auto main = shelf::get_main_window(session.app())) (void)main->hide();
        });
        scenario(session);
      } else {
        fail("the paste target did not show its window");
      }
      test_support::kill_and_reap(session.target_pid_);
      app.exit(0);
    });
    return {};
  });
  auto app = builder.build(shell::generate_context());
  if (!app) throw std::runtime_error(app.error());
  shell::AppHandle handle = app->handle();
  if (auto services = app::register_platform_services(handle); !services) {
    throw std::runtime_error(services.error().display());
  }
  const int code = app->run([](shell::AppHandle&, shell::RunEvent&) {});
  if (driver.joinable()) driver.join();
  return code;
}

Answer PasteSession::invoke(const std::string& command, const json& args) {
  // Shared with the answer's callback: a paste answers from a thread of its own after the main thread went on.
  struct Reply {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    Answer answer;
  };
  auto reply = std::make_shared<Reply>();
  on_main([&] {
    const auto started = std::chrono::steady_clock::now();
    shell::Responder responder(command, [reply](bool ok, std::string text) {
      std::lock_guard lock(reply->mutex);
      reply->answer.ok = ok;
      reply->answer.json = std::move(text);
      reply->done = true;
      reply->changed.notify_all();
    });
    shell::InvokeRequest request{command, args, "main", app_};
    commands::invoke_handler(request, responder);
    last_main_thread_time_ = std::chrono::steady_clock::now() - started;
  });
  std::unique_lock lock(reply->mutex);
  if (!reply->changed.wait_for(lock, std::chrono::seconds(30), [&] { return reply->done; })) {
    fail(command + " gave no answer within 30 s");
  }
  return reply->answer;
}

void PasteSession::on_main(const std::function<void()>& task) {
  auto done = app_.run_on_main_sync(task);
  if (!done) fail("main thread: " + done.error());
}

void PasteSession::front_target() { front_window(target_window_); }

void PasteSession::front_window(const std::string& window) {
  run_capture({"xdotool", "windowactivate", "--sync", window});
  const bool front = wait_until([&] {
    auto active = run_capture({"xdotool", "getactivewindow"});
    return active.out.substr(0, active.out.find('\n')) == window;
  });
  if (!front) fail("window " + window + " did not become the active window");
}

void PasteSession::open_shelf() {
  on_main([&] {
    auto main = shelf::get_main_window(app_);
    if (!main || !shelf::open_shelf(app_, *main, false, "shortcut")) fail("the shelf did not open");
  });
}

bool PasteSession::shelf_visible() {
  bool visible = false;
  on_main([&] {
    if (auto main = shelf::get_main_window(app_)) visible = main->is_visible().value_or(false);
  });
  return visible;
}

bool PasteSession::shelf_in_front() {
  bool in_front = false;
  on_main([&] {
    if (auto main = shelf::get_main_window(app_)) {
      in_front = main->is_visible().value_or(false) && shell::has_input_focus(*main).value_or(false);
    }
  });
  return in_front;
}

bool PasteSession::page_is(const std::string& expression) {
  // Shared with the answer's callback, which may come after the wait has given up.
  struct Reply {
    std::mutex mutex;
    bool done = false;
    bool value = false;
  };
  auto reply = std::make_shared<Reply>();
  const std::string script = "!!(" + expression + ")";
  on_main([&] {
    auto main = shelf::get_main_window(app_);
    if (!main) return;
    webkit_web_view_evaluate_javascript(
        WEBKIT_WEB_VIEW(main->native_web_view()), script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
          std::unique_ptr<std::shared_ptr<Reply>> owned(static_cast<std::shared_ptr<Reply>*>(data));
          JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
          std::lock_guard lock((*owned)->mutex);
          (*owned)->value = value != nullptr && jsc_value_to_boolean(value);
          (*owned)->done = true;
          if (value != nullptr) g_object_unref(value);
        },
        new std::shared_ptr<Reply>(reply));
  });
  const bool answered = wait_until(
      [&] {
        std::lock_guard lock(reply->mutex);
        return reply->done;
      },
      std::chrono::seconds(5));
  std::lock_guard lock(reply->mutex);
  return answered && reply->value;
}

std::string PasteSession::target_text() const {
  std::ifstream in(target_file_, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PasteSession::clear_target() {
  ::kill(target_pid_, SIGUSR1);
  if (!wait_until([&] { return target_text().empty(); })) fail("the paste target kept its text");
}

bool PasteSession::target_shows(const std::string& text, std::chrono::milliseconds limit) {
  return wait_until([&] { return target_text() == text; }, limit);
}

void PasteSession::add_item(const std::string& id, const std::string& kind, const std::string& plain_text,
                            const std::string& image_path) {
  auto db = app_.try_state<persistence::DbState>();
  auto guard = db->lock();
  if (!guard) return fail("store: " + guard.error().display());
  auto statement = guard->connection().prepare(
      "INSERT INTO clipboard_items (id, content_hash, kind, plain_text, image_path, created_at, last_copied_at) "
      "VALUES (?1, ?1, ?2, ?3, ?4, ?5, ?5)");
  const std::optional<std::string> image = image_path.empty() ? std::nullopt : std::optional<std::string>(image_path);
  if (!statement || !statement->bind_all(id, kind, plain_text, image, format_timestamp(utc_now())) ||
      !statement->step()) {
    fail("could not store item " + id);
  }
}

void PasteSession::exec(const std::string& sql) {
  auto db = app_.try_state<persistence::DbState>();
  auto guard = db->lock();
  if (!guard || !guard->connection().exec_script(sql)) fail("could not run " + sql);
}

std::string PasteSession::query_text(const std::string& sql) {
  auto db = app_.try_state<persistence::DbState>();
  if (!db) return "no store";
  auto guard = db->lock();
  if (!guard) return "no lock";
  auto statement = guard->connection().prepare(sql);
  if (!statement || !statement->step().value_or(false)) return "no row";
  return statement->column_text(0).value_or("NULL");
}

}  // namespace quorvane::paste_testing
