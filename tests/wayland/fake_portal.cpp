// A stand-in for the desktop portal's GlobalShortcuts on a private session bus: owns
// org.freedesktop.portal.Desktop, agrees to every session and binding at once (printing "bound ID TRIGGER" for
// each shortcut bound), and presses the bound shortcuts on SIGUSR1 (Activated) and releases them on SIGUSR2
// (Deactivated). Prints "ready" once it owns its name. With --no-trigger it describes no trigger for what it binds,
// as a desktop does that leaves the key to the user's configuration.
// Usage: fake_portal [--no-trigger]   (DBUS_SESSION_BUS_ADDRESS or $XDG_RUNTIME_DIR/bus names the bus)
#include <gio/gio.h>
#include <glib-unix.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// GDBus checks incoming calls against this description and rejects unknown methods or wrong
// argument types itself, which is why on_call can treat whatever is not CreateSession as
// BindShortcuts.
constexpr const char* kIntrospection = R"xml(
<node>
  <interface name="org.freedesktop.portal.GlobalShortcuts">
    <method name="CreateSession">
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <method name="BindShortcuts">
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="a(sa{sv})" name="shortcuts" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="request_handle" direction="out"/>
    </method>
    <signal name="Activated">
      <arg type="o" name="session_handle"/><arg type="s" name="shortcut_id"/>
      <arg type="t" name="timestamp"/><arg type="a{sv}" name="options"/>
    </signal>
    <signal name="Deactivated">
      <arg type="o" name="session_handle"/><arg type="s" name="shortcut_id"/>
      <arg type="t" name="timestamp"/><arg type="a{sv}" name="options"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
</node>)xml";

constexpr const char* kPath = "/org/freedesktop/portal/desktop";

// State shared by the D-Bus and signal callbacks. They all run on the main loop's thread, so it
// needs no lock. There is room for one session: a later CreateSession replaces the handle, while
// `bound` keeps its IDs.
struct Portal {
  GDBusConnection* bus = nullptr;
  std::string session;
  std::vector<std::string> bound;
  bool describe_triggers = true;
};

// Turns a unique bus name into a single object path element, where colons and dots are not
// allowed: ":1.42" becomes "1_42".
std::string escaped_sender(const gchar* sender) {
  std::string name = sender[0] == ':' ? sender + 1 : sender;
  for (char& c : name) {
    if (c == '.') c = '_';
  }
  return name;
}

// A missing key, or a value that is not a string, gives an empty string. "&s" borrows the text
// from `options`; the returned std::string is a copy and outlives it.
std::string option(GVariant* options, const char* key) {
  const gchar* value = nullptr;
  return g_variant_lookup(options, key, "&s", &value) != 0 ? value : "";
}

// Answers a request at once: the call's reply, then the request's Response with `results`.
void answer(Portal& portal, GDBusMethodInvocation* invocation, const std::string& request, GVariant* results) {
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", request.c_str()));
  // "@a{sv}" takes over the floating `results`, so callers hand over what g_variant_builder_end
  // returns and do not unref it.
  g_dbus_connection_emit_signal(portal.bus, nullptr, request.c_str(), "org.freedesktop.portal.Request", "Response",
                                g_variant_new("(u@a{sv})", 0u, results), nullptr);
}

void on_call(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* method,
             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  auto& portal = *static_cast<Portal*>(data);
  // The request path follows from the caller's bus name and its handle_token, so a client can
  // subscribe to the Response before it calls. Sender ":1.42" with token "t1" gives
  // "/org/freedesktop/portal/desktop/request/1_42/t1".
  const std::string prefix = std::string(kPath) + "/request/" + escaped_sender(sender) + "/";
  GVariantBuilder results;
  g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
  if (g_strcmp0(method, "CreateSession") == 0) {
    GVariant* options = g_variant_get_child_value(parameters, 0);
    // Stored as well as returned, because emit_all has to put the same handle into the signals it
    // sends later.
    portal.session = std::string(kPath) + "/session/" + escaped_sender(sender) + "/" +
                     option(options, "session_handle_token");
    g_variant_builder_add(&results, "{sv}", "session_handle", g_variant_new_string(portal.session.c_str()));
    answer(portal, invocation, prefix + option(options, "handle_token"), g_variant_builder_end(&results));
    g_variant_unref(options);
    return;
  }
  // BindShortcuts
  GVariant* shortcuts = g_variant_get_child_value(parameters, 1);
  GVariant* options = g_variant_get_child_value(parameters, 3);
  // The reply's list of shortcuts, separate from portal.bound, which keeps just the IDs for
  // emit_all.
  GVariantBuilder bound;
  g_variant_builder_init(&bound, G_VARIANT_TYPE("a(sa{sv})"));
  GVariantIter iter;
  g_variant_iter_init(&iter, shortcuts);
  const gchar* id = nullptr;
  GVariant* properties = nullptr;
  // `id` is borrowed from `shortcuts` and needs no freeing, but "@a{sv}" hands out a new reference
  // to `properties` on each round, released at the end of the loop body.
  while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, &properties)) {
    const std::string trigger = option(properties, "preferred_trigger");
    std::printf("bound %s %s\n", id, trigger.c_str());
    std::fflush(stdout);
    portal.bound.emplace_back(id);
    GVariantBuilder description;
    g_variant_builder_init(&description, G_VARIANT_TYPE_VARDICT);
    // The trigger is still printed when it is not described, so a test can see what was asked for
    // in both modes.
    if (portal.describe_triggers) {
      g_variant_builder_add(&description, "{sv}", "trigger_description", g_variant_new_string(trigger.c_str()));
    }
    // Passing the builder's address for the a{sv} part ends the builder and consumes its content,
    // so it needs no g_variant_builder_end.
    g_variant_builder_add(&bound, "(sa{sv})", id, &description);
    g_variant_unref(properties);
  }
  g_variant_builder_add(&results, "{sv}", "shortcuts", g_variant_builder_end(&bound));
  answer(portal, invocation, prefix + option(options, "handle_token"), g_variant_builder_end(&results));
  g_variant_unref(options);
  g_variant_unref(shortcuts);
}

// The interface declares a single property, `version`, so the property name is not looked at.
GVariant* on_get(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**, gpointer) {
  return g_variant_new_uint32(1);
}

// Sends one signal per bound ID, in the order of binding, and none before the first BindShortcuts.
// The timestamp is monotonic time cut from microseconds to milliseconds: 5250900 becomes 5250.
void emit_all(Portal& portal, const char* signal) {
  for (const std::string& id : portal.bound) {
    g_dbus_connection_emit_signal(portal.bus, nullptr, kPath, "org.freedesktop.portal.GlobalShortcuts", signal,
                                  g_variant_new("(ost@a{sv})", portal.session.c_str(), id.c_str(),
                                                static_cast<guint64>(g_get_monotonic_time() / 1000),
                                                g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
                                  nullptr);
  }
  // Emitting merely queues the messages; the flush blocks until they are written to the bus.
  g_dbus_connection_flush_sync(portal.bus, nullptr, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  GError* error = nullptr;
  Portal portal;
  // The option is recognised only as the sole argument.
  portal.describe_triggers = !(argc == 2 && g_strcmp0(argv[1], "--no-trigger") == 0);
  portal.bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (portal.bus == nullptr) {
    std::fprintf(stderr, "fake_portal: no session bus: %s\n", error->message);
    return 1;
  }
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, &error);
  static const GDBusInterfaceVTable kVtable = {on_call, on_get, nullptr, {}};
  // Registered before the name is requested, so a client that sees the name appear finds the
  // object already there. Calls that come in before the main loop runs wait for it.
  if (g_dbus_connection_register_object(portal.bus, kPath, node->interfaces[0], &kVtable, &portal, nullptr,
                                        &error) == 0) {
    std::fprintf(stderr, "fake_portal: %s\n", error->message);
    return 1;
  }
  GVariant* owned = g_dbus_connection_call_sync(
      portal.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
      nullptr, &error);
  if (owned == nullptr) {
    std::fprintf(stderr, "fake_portal: %s\n", error->message);
    return 1;
  }
  g_variant_unref(owned);
  std::printf("ready\n");
  // Stdout is usually fully buffered on a pipe, so without the flush a waiting test would not see
  // the line.
  std::fflush(stdout);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  // GLib runs these callbacks from the main loop rather than inside a signal handler, so they may
  // allocate and use D-Bus. G_SOURCE_CONTINUE keeps the source, so a test can press and release
  // repeatedly.
  g_unix_signal_add(SIGUSR1, [](gpointer data) -> gboolean {
    emit_all(*static_cast<Portal*>(data), "Activated");
    return G_SOURCE_CONTINUE;
  }, &portal);
  g_unix_signal_add(SIGUSR2, [](gpointer data) -> gboolean {
    emit_all(*static_cast<Portal*>(data), "Deactivated");
    return G_SOURCE_CONTINUE;
  }, &portal);
  // Ends the loop instead of the process, so that main goes on to its cleanup and returns 0.
  g_unix_signal_add(SIGTERM, [](gpointer running) -> gboolean {
    g_main_loop_quit(static_cast<GMainLoop*>(running));
    return G_SOURCE_REMOVE;
  }, loop);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  g_dbus_node_info_unref(node);
  g_object_unref(portal.bus);
  return 0;
}
