#include "platform/wayland/shortcuts_portal.h"

#include <gio/gio.h>
#include <pthread.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

namespace quorvane::platform::wayland {

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kShortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
constexpr const char* kShortcutId = "open-shelf";
constexpr int kCallTimeoutMs = 3000;
// How long the binding may take: a desktop may show the user a dialog first.
constexpr guint kAnswerWaitMs = 5000;

// A session bus is there to be reached: named by the environment or at its usual place. Without one GIO would
// try to start a bus of its own.
bool session_bus_known() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return false;
  std::error_code error;
  return std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
}

std::string error_text(GError* error) {
  std::string text = error != nullptr ? error->message : "unknown error";
  g_clear_error(&error);
  return text;
}

// One portal request's answer: its Response signal's code and results.
struct Answer {
  bool answered = false;
  guint32 code = 2;
  GVariant* results = nullptr;

  ~Answer() {
    if (results != nullptr) g_variant_unref(results);
  }
};

// Whether the answer to BindShortcuts lists our shortcut with a trigger: a desktop that binds no key to it (one
// that leaves the binding to the user's configuration) describes none.
bool has_trigger(GVariant* results) {
  GVariant* shortcuts = g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})"));
  if (shortcuts == nullptr) return false;
  bool found = false;
  GVariantIter iter;
  g_variant_iter_init(&iter, shortcuts);
  const gchar* id = nullptr;
  GVariant* properties = nullptr;
  while (!found && g_variant_iter_next(&iter, "(&s@a{sv})", &id, &properties)) {
    const gchar* trigger = nullptr;
    found = g_strcmp0(id, kShortcutId) == 0 && g_variant_lookup(properties, "trigger_description", "&s", &trigger) != 0 &&
            *trigger != '\0';
    g_variant_unref(properties);
  }
  g_variant_unref(shortcuts);
  return found;
}

void on_response(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                 gpointer data) {
  auto* answer = static_cast<Answer*>(data);
  if (answer->answered) return;
  answer->answered = true;
  g_variant_get(parameters, "(u@a{sv})", &answer->code, &answer->results);
}

}  // namespace

struct ShortcutsPortal::Connection {
  GDBusConnection* bus = nullptr;
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  std::thread thread;
  std::string session;
  guint activated = 0;
  guint deactivated = 0;
  std::mutex mutex;  // guards `handler`
  HotKeys::Handler handler;
  int tokens = 0;

  ~Connection() {
    if (thread.joinable()) {
      g_main_loop_quit(loop);
      thread.join();
    }
    if (activated != 0) g_dbus_connection_signal_unsubscribe(bus, activated);
    if (deactivated != 0) g_dbus_connection_signal_unsubscribe(bus, deactivated);
    if (!session.empty()) {
      g_dbus_connection_call(bus, kPortalName, session.c_str(), "org.freedesktop.portal.Session", "Close", nullptr,
                             nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
      g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }
    // Callbacks of the subscriptions just ended may still sit in the context: let them run before it goes.
    while (g_main_context_iteration(context, FALSE) != 0) {}
    g_main_loop_unref(loop);
    g_main_context_unref(context);
    g_object_unref(bus);
  }

  // A fresh handle token and the request path the portal will answer on (its documented form).
  std::pair<std::string, std::string> next_request() {
    std::string token = "quorvane" + std::to_string(++tokens);
    std::string sender = g_dbus_connection_get_unique_name(bus);
    if (!sender.empty() && sender.front() == ':') sender.erase(0, 1);
    for (char& c : sender) {
      if (c == '.') c = '_';
    }
    return {token, std::string(kPortalPath) + "/request/" + sender + "/" + token};
  }

  // Calls `method` of the shortcuts interface and waits for its request's Response (the caller has `context`
  // pushed as its thread's default). Gives the results of code 0, else the error.
  Result<GVariant*> request(const char* method, GVariant* parameters, const std::string& path, Answer& answer) {
    const guint subscription = g_dbus_connection_signal_subscribe(
        bus, kPortalName, "org.freedesktop.portal.Request", "Response", path.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, on_response, &answer, nullptr);
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus, kPortalName, kPortalPath, kShortcutsInterface, method,
                                                  parameters, G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE,
                                                  kCallTimeoutMs, nullptr, &error);
    if (reply == nullptr) {
      g_dbus_connection_signal_unsubscribe(bus, subscription);
      return fail(AppError::internal(std::string(method) + ": " + error_text(error)));
    }
    g_variant_unref(reply);
    bool timed_out = false;
    GSource* timeout = g_timeout_source_new(kAnswerWaitMs);
    g_source_set_callback(
        timeout,
        [](gpointer flag) {
          *static_cast<bool*>(flag) = true;
          return G_SOURCE_REMOVE;
        },
        &timed_out, nullptr);
    g_source_attach(timeout, context);
    while (!answer.answered && !timed_out) g_main_context_iteration(context, TRUE);
    g_source_destroy(timeout);
    g_source_unref(timeout);
    g_dbus_connection_signal_unsubscribe(bus, subscription);
    if (!answer.answered) return fail(AppError::internal(std::string(method) + ": the portal did not answer"));
    if (answer.code != 0) {
      return fail(AppError::internal(std::string(method) + (answer.code == 1 ? ": refused" : ": failed")));
    }
    return answer.results;
  }

  void hand_over(GVariant* parameters, HotKeyState state) {
    const gchar* session_handle = nullptr;
    const gchar* id = nullptr;
    g_variant_get(parameters, "(&o&sta{sv})", &session_handle, &id, nullptr, nullptr);
    if (session != session_handle || std::string(id) != kShortcutId) return;
    HotKeys::Handler run;
    {
      std::lock_guard lock(mutex);
      run = handler;
    }
    if (run) run(state);
  }
};

namespace {

void on_activated(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                  gpointer data) {
  static_cast<ShortcutsPortal::Connection*>(data)->hand_over(parameters, HotKeyState::Pressed);
}

void on_deactivated(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                    gpointer data) {
  static_cast<ShortcutsPortal::Connection*>(data)->hand_over(parameters, HotKeyState::Released);
}

}  // namespace

std::string portal_trigger(const HotKey& key) {
  std::string trigger;
  if (key.control) trigger += "CTRL+";
  if (key.alt) trigger += "ALT+";
  if (key.shift) trigger += "SHIFT+";
  return trigger + static_cast<char>(std::tolower(static_cast<unsigned char>(key.letter)));
}

std::unique_ptr<ShortcutsPortal> ShortcutsPortal::open() {
  if (!session_bus_known()) return nullptr;
  // A connection of its own, which does not end the program when the bus goes away (the shared one would).
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (address == nullptr) return nullptr;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  g_free(address);
  if (bus == nullptr) return nullptr;
  GVariant* version = g_dbus_connection_call_sync(
      bus, kPortalName, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", kShortcutsInterface, "version"), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
      kCallTimeoutMs, nullptr, nullptr);
  if (version == nullptr) {
    g_object_unref(bus);
    return nullptr;
  }
  g_variant_unref(version);
  auto connection = std::make_unique<Connection>();
  connection->bus = bus;
  connection->context = g_main_context_new();
  connection->loop = g_main_loop_new(connection->context, FALSE);
  return std::unique_ptr<ShortcutsPortal>(new ShortcutsPortal(std::move(connection)));
}

ShortcutsPortal::ShortcutsPortal(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}
ShortcutsPortal::~ShortcutsPortal() = default;

Result<void> ShortcutsPortal::bind(const HotKey& key, const std::string& description, HotKeys::Handler handler) {
  Connection& c = *connection_;
  if (c.thread.joinable() || !c.session.empty()) return fail(AppError::internal("the portal's shortcut is bound"));
  {
    std::lock_guard lock(c.mutex);
    c.handler = std::move(handler);
  }
  // Until the portal's thread runs, this thread waits for the answers in the portal's own context; the
  // subscriptions made meanwhile are served there afterwards.
  g_main_context_push_thread_default(c.context);
  Result<void> bound = [&]() -> Result<void> {
    const std::string session_token = c.next_request().first;
    auto [create_token, create_path] = c.next_request();
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(create_token.c_str()));
    g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string(session_token.c_str()));
    Answer created;
    auto results = c.request("CreateSession", g_variant_new("(a{sv})", &options), create_path, created);
    if (!results) return fail(std::move(results.error()));
    const gchar* session = nullptr;
    if (g_variant_lookup(*results, "session_handle", "&s", &session) == 0 &&
        g_variant_lookup(*results, "session_handle", "&o", &session) == 0) {
      return fail(AppError::internal("CreateSession: no session handle"));
    }
    c.session = session;
    c.activated = g_dbus_connection_signal_subscribe(c.bus, kPortalName, kShortcutsInterface, "Activated",
                                                     kPortalPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_activated,
                                                     &c, nullptr);
    c.deactivated = g_dbus_connection_signal_subscribe(c.bus, kPortalName, kShortcutsInterface, "Deactivated",
                                                       kPortalPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                       on_deactivated, &c, nullptr);

    auto [bind_token, bind_path] = c.next_request();
    GVariantBuilder shortcut;
    g_variant_builder_init(&shortcut, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&shortcut, "{sv}", "description", g_variant_new_string(description.c_str()));
    g_variant_builder_add(&shortcut, "{sv}", "preferred_trigger", g_variant_new_string(portal_trigger(key).c_str()));
    GVariantBuilder shortcuts;
    g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
    g_variant_builder_add(&shortcuts, "(sa{sv})", kShortcutId, &shortcut);
    GVariantBuilder bind_options;
    g_variant_builder_init(&bind_options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&bind_options, "{sv}", "handle_token", g_variant_new_string(bind_token.c_str()));
    Answer bound_answer;
    auto bound_results =
        c.request("BindShortcuts", g_variant_new("(oa(sa{sv})sa{sv})", c.session.c_str(), &shortcuts, "", &bind_options),
                  bind_path, bound_answer);
    if (!bound_results) return fail(std::move(bound_results.error()));
    if (!has_trigger(*bound_results)) return fail(AppError::internal("BindShortcuts: the desktop gave it no key"));
    return {};
  }();
  g_main_context_pop_thread_default(c.context);
  if (!c.session.empty()) {
    try {
      c.thread = std::thread([&c] {
        pthread_setname_np(pthread_self(), "quorvane-portal");
        g_main_context_push_thread_default(c.context);
        g_main_loop_run(c.loop);
        g_main_context_pop_thread_default(c.context);
      });
    } catch (const std::system_error& error) {
      return fail(AppError::internal(std::string("no thread for the portal's shortcut: ") + error.what()));
    }
  }
  return bound;
}

}  // namespace quorvane::platform::wayland
