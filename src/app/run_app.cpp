#include "app/run_app.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>

#include "app/exit_signals.h"
#include "app/platform_services.h"
#include "app/setup.h"
#include "app/single_instance.h"
#include "app/startup_trace.h"
#include "clipboard/monitor/capture_gate.h"
#include "commands/dispatcher.h"
#include "commands/paste_queue.h"
#include "persistence/db_state.h"
#include "shelf/shelf_window.h"
#include "shelf/shortcut_state.h"
#include "shelf/window_events.h"
#include "shell/builder.h"
#include "shell/generate_context.h"
#include "shell/url_opener.h"

namespace quorvane::app {
namespace {

constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;
// How long a later start waits for the running program, which may itself still be starting.
constexpr std::chrono::milliseconds kHandOverLimit{20000};

[[noreturn]] void stop(const std::string& message) {
  std::cerr << message << std::endl;
  std::exit(1);
}

// The context is one long construction; it gets a thread with a large stack of its own.
shell::AppContext build_context_on_large_stack() {
  struct Job {
    std::optional<shell::AppContext> context;
    bool failed = false;
  } job;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kContextStackBytes);
  pthread_t thread;
  auto body = [](void* argument) -> void* {
    auto* pending = static_cast<Job*>(argument);
    try {
      pending->context.emplace(shell::generate_context());
    } catch (...) {
      pending->failed = true;
    }
    return nullptr;
  };
  const int created = pthread_create(&thread, &attributes, body, &job);
  pthread_attr_destroy(&attributes);
  if (created != 0) stop("failed to start the application context thread");
  pthread_join(thread, nullptr);
  if (job.failed || !job.context) stop("building the application context failed");
  return std::move(*job.context);
}

bool traced_invoke(shell::InvokeRequest& request, shell::Responder& responder) {
  const bool handled = commands::invoke_handler(request, responder);
  if (handled) trace_first_command(request.command);
  return handled;
}

[[noreturn]] void flush_and_exit(int code) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(code);
}

// Closes the store under its lock and keeps the lock, so that no thread still running touches it again.
[[noreturn]] void close_store_and_exit(shell::AppHandle& app, int code) {
  if (auto db = app.try_state<persistence::DbState>()) {
    if (auto guard = db->lock()) {
      { persistence::Connection closing = std::move(guard->connection()); }
      flush_and_exit(code);
    }
  }
  flush_and_exit(code);
}

// One program per data folder: a later start asks the running one to open its shelf and ends with status 0, before
// it opens the display or the store. Without a data folder or a lock set-up goes on (and reports what fails).
std::unique_ptr<RunningInstance> claim_or_hand_over(const shell::AppContext& context) {
  auto data_dir = shell::app_data_dir_for(context.config.identifier);
  if (!data_dir) return nullptr;
  auto claim = claim_instance(*data_dir, kHandOverLimit);
  if (!claim) {
    std::cerr << "instance_lock_failed: " << claim.error().message() << std::endl;
    return nullptr;
  }
  switch (claim->role) {
    case StartClaim::Role::First:
      return std::move(claim->running);
    case StartClaim::Role::HandedOver:
      flush_and_exit(0);
    case StartClaim::Role::Unreachable:
      stop("quorvane is already running but did not answer at " + claim->unreachable);
  }
  return nullptr;
}

// Opens the shelf for a later start, or keeps it open; the road in when another program holds the shortcut.
void open_shelf_for_later_start(const shell::AppHandle& app) {
  (void)app.run_on_main_sync([&app] {
    if (auto main = shelf::get_main_window(app)) (void)shelf::open_shelf(app, *main, false, "shortcut");
  });
}

}  // namespace

void configure_app(shell::Builder& builder, shell::CommandHandler invoke) {
  builder.plugin(shell::url_opener_plugin());
  // Launch at login (an XDG autostart entry starting the program with "--hidden") is a platform service,
  // registered with the others after the build.

  builder.manage<clipboard::monitor::CaptureGate>(std::make_shared<clipboard::monitor::CaptureGate>());
  builder.manage<shelf::ShortcutState>(std::make_shared<shelf::ShortcutState>());
  builder.manage<commands::PasteQueue>(std::make_shared<commands::PasteQueue>());

  builder.setup_before_display(setup_capture);
  builder.setup(setup_app);
  builder.on_window_event(shelf::handle_window_event);
  builder.invoke_handler(std::move(invoke));
}

void run_app() {
  trace_startup("process");
  prepare_display_environment();
  shell::Builder builder;
  configure_app(builder, traced_invoke);

  shell::AppContext context = build_context_on_large_stack();
  trace_startup("context_built");
  std::unique_ptr<RunningInstance> instance = claim_or_hand_over(context);
  auto app = builder.build(std::move(context));
  trace_startup("app_built");
  if (!app) stop("error while building the application: " + app.error());
  shell::AppHandle handle = app->handle();
  reclaim_platform_error_handling();

  if (auto signals = exit_on_termination_signals(handle); !signals) stop(signals.error().display());

  const int code = app->run([&instance](shell::AppHandle& running, shell::RunEvent& event) {
    if (event.kind() == shell::RunEventKind::Ready && instance) {
      auto served = instance->serve([running] { open_shelf_for_later_start(running); });
      if (!served) std::cerr << "instance_serve_failed: " << served.error().message() << std::endl;
    }
    handle_run_event(running, event);
  });
  close_store_and_exit(handle, code);
}

}  // namespace quorvane::app
