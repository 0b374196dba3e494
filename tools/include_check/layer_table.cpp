/*
 * Decides by table lookup whether one file may include another and whether an area may see a
 * restricted system header. A repository path becomes an area and a header name becomes a family,
 * both by first matching prefix, and the rules then work on those enum values alone. The include
 * rules are a chain of early returns: special folders first, then services, then the ranked
 * layers, where the included file may not rank above its includer. A refusal comes back as its
 * reason in words, a permission as an empty optional. Nothing is kept between calls.
 */
#include "layer_table.h"

#include <array>
#include <utility>

namespace quorvane::include_check {

namespace {

struct Prefix {
  std::string_view path;
  Area area;
};

// Longest prefixes first: the first match wins.
constexpr std::array<Prefix, 22> kPrefixes{{
    {"src/clipboard/monitor/", Area::ClipboardMonitor},
    {"src/platform/shared/", Area::PlatformShared},
    {"src/platform/wayland/", Area::PlatformWayland},
    {"src/platform/x11/", Area::PlatformX11},
    {"src/platform/xdg/", Area::PlatformXdg},
    {"src/platform/fake/", Area::PlatformFake},
    {"src/persistence/", Area::Persistence},
    {"src/clipboard/", Area::Clipboard},
    {"src/commands/", Area::Commands},
    {"src/platform/", Area::Platform},
    {"src/shelf/", Area::Shelf},
    {"src/shell/detail/", Area::ShellDetail},
    {"src/shell/", Area::Shell},
    {"src/core/", Area::Core},
    {"src/app/", Area::App},
    {"native/", Area::Native},
    {"tools/gen_app_context.cpp", Area::ContextGenerator},
    {"tools/", Area::Tools},
    {"tests/shell/", Area::ShellTests},
    {"tests/", Area::Tests},
    {"bench/", Area::Tests},
    {"", Area::Unknown},
}};

// Rank of the ordered layers; services and the rest have none.
std::optional<int> rank(Area area) {
  // Equal ranks may include each other, as Tools and ContextGenerator do at 7. ClipboardMonitor at
  // 3 may include Clipboard at 2, but not the reverse.
  switch (area) {
    case Area::Core:
      return 0;
    case Area::Persistence:
      return 1;
    case Area::Clipboard:
      return 2;
    case Area::ClipboardMonitor:
      return 3;
    case Area::Shelf:
      return 4;
    case Area::Commands:
      return 5;
    case Area::App:
      return 6;
    case Area::Tools:
    case Area::ContextGenerator:
      return 7;
    default:
      return std::nullopt;
  }
}

// Must stay in step with rank(): an area that is neither ranked, a service, a test area nor
// Unknown would reach the dereferences of rank() in include_violation while it is empty, which is
// undefined behaviour.
bool is_service(Area area) {
  return area == Area::Shell || area == Area::ShellDetail || area == Area::Platform || area == Area::PlatformX11 ||
         area == Area::PlatformXdg || area == Area::PlatformWayland || area == Area::PlatformShared ||
         area == Area::PlatformFake || area == Area::Native;
}

// What each service may include besides Core and itself.
bool service_may_include(Area service, Area included) {
  if (included == Area::Core || included == service) return true;
  const bool shell = service == Area::Shell || service == Area::ShellDetail;
  // Shell and ShellDetail may include each other; returning here keeps both away from the platform
  // rules below.
  if (shell) return included == Area::Shell || included == Area::ShellDetail;
  const bool desktop = service == Area::PlatformX11 || service == Area::PlatformWayland;
  // The implementations of the platform build on its interfaces; the desktop ones share the clipboard formats.
  if (desktop && included == Area::PlatformShared) return true;
  // Platform and Native match none of these, so they are left with Core and themselves.
  return (desktop || service == Area::PlatformXdg || service == Area::PlatformFake ||
          service == Area::PlatformShared) &&
         included == Area::Platform;
}

struct HeaderPrefix {
  std::string_view prefix;
  Family family;
};

// No prefix here begins another, so the order is free. The slash matters: "gtk/" does not catch
// "gtk-layer-shell/", while "cairo" without one catches both "cairo.h" and "cairo/cairo.h". Keep
// the array size equal to the number of entries: a larger size adds value-initialised ones, whose
// empty prefix matches every header name.
constexpr std::array<HeaderPrefix, 20> kRestrictedHeaders{{
    {"gtk/", Family::Display},
    {"gdk/", Family::Display},
    {"webkit2/", Family::Display},
    {"webkit/", Family::Display},
    {"JavaScriptCore/", Family::Display},
    {"jsc/", Family::Display},
    {"X11/", Family::Display},
    {"gdk-pixbuf/", Family::ImageLibraries},
    {"poppler", Family::ImageLibraries},
    {"cairo", Family::ImageLibraries},
    {"glib.h", Family::GLib},
    {"glib/", Family::GLib},
    {"glib-object.h", Family::GLib},
    {"gobject/", Family::GLib},
    {"gio/", Family::GLib},
    {"tesseract/", Family::ImageLibraries},
    {"leptonica/", Family::ImageLibraries},
    {"wayland-", Family::Wayland},
    {"xkbcommon/", Family::Wayland},
    {"gtk-layer-shell/", Family::Wayland},
}};

}  // namespace

bool is_test(Area area) { return area == Area::Tests || area == Area::ShellTests; }

Area area_of(std::string_view repo_path) {
  // The comparison is plain text, so the path needs forward slashes and no leading "./". For
  // example, "src/clipboard/monitor/a.cpp" stops at the monitor entry and never reaches
  // "src/clipboard/".
  for (const auto& prefix : kPrefixes) {
    if (repo_path.starts_with(prefix.path)) return prefix.area;
  }
  return Area::Unknown;
}

std::string_view area_name(Area area) {
  switch (area) {
    case Area::Core:
      return "core";
    case Area::Persistence:
      return "persistence";
    case Area::Clipboard:
      return "clipboard";
    case Area::ClipboardMonitor:
      return "clipboard/monitor";
    case Area::Shelf:
      return "shelf";
    case Area::Commands:
      return "commands";
    case Area::App:
      return "app";
    case Area::Tools:
      return "tools";
    case Area::ContextGenerator:
      return "the context generator";
    case Area::Shell:
      return "shell";
    case Area::ShellDetail:
      return "shell/detail";
    case Area::Platform:
      return "platform";
    case Area::PlatformX11:
      return "platform/x11";
    case Area::PlatformXdg:
      return "platform/xdg";
    case Area::PlatformWayland:
      return "platform/wayland";
    case Area::PlatformShared:
      return "platform/shared";
    case Area::PlatformFake:
      return "platform/fake";
    case Area::Native:
      return "native";
    case Area::Tests:
      return "tests";
    case Area::ShellTests:
      return "tests/shell";
    case Area::Unknown:
      break;
  }
  return "a folder outside the layer table";
}

std::optional<std::string> include_violation(Area includer, Area included) {
  // Has to come before the exemption for tests, or files in tests/ and bench/ could include
  // shell/detail as well.
  if (included == Area::ShellDetail && includer != Area::Shell && includer != Area::ShellDetail &&
      includer != Area::ShellTests && includer != Area::ContextGenerator) {
    return "only the shell, its tests and the context generator include shell/detail";
  }
  if (is_test(includer)) return std::nullopt;
  // Unknown has no rank, so it must be turned away before the comparisons at the end.
  if (includer == Area::Unknown || included == Area::Unknown) {
    return "the file is in a folder outside the layer table";
  }
  if (is_test(included)) return "only tests include test helpers";
  // Stricter than the ranks: Tools stands above App at 7, yet is refused here.
  if ((included == Area::PlatformX11 || included == Area::PlatformXdg || included == Area::PlatformWayland) &&
      includer != Area::App && includer != included) {
    return "only src/app and tests include " + std::string(area_name(included));
  }
  if (included == Area::PlatformFake && includer != Area::PlatformFake) return "only tests include platform/fake";
  if (included == Area::PlatformShared && includer != Area::PlatformX11 && includer != Area::PlatformWayland &&
      includer != included) {
    return "only platform/x11, platform/wayland and tests include platform/shared";
  }

  // From here on a service never reaches the rank comparisons, so one that includes a ranked layer
  // other than Core is refused whatever that layer's rank.
  if (is_service(includer)) {
    if (service_may_include(includer, included)) return std::nullopt;
    return std::string(area_name(includer)) + " is a service and includes only itself and core";
  }
  if (is_service(included)) {
    // The includer is ranked by now, since tests, Unknown and services have all returned.
    // Clipboard has rank 2, so Core at 0 and Persistence at 1 are refused, and ContextGenerator at
    // 7 may include shell/detail.
    if (*rank(includer) >= *rank(Area::Clipboard)) return std::nullopt;
    return std::string(area_name(includer)) + " knows nothing of the platform, the shell or native";
  }
  // Both sides are ranked here. Shelf at 4 may include Persistence at 1; Clipboard at 2 including
  // ClipboardMonitor at 3 yields "clipboard/monitor is above clipboard".
  if (*rank(included) <= *rank(includer)) return std::nullopt;
  return std::string(area_name(included)) + " is above " + std::string(area_name(includer));
}

std::optional<Family> family_of_system_header(std::string_view name) {
  for (const auto& header : kRestrictedHeaders) {
    if (name.starts_with(header.prefix)) return header.family;
  }
  return std::nullopt;
}

// These sentences restate in words what may_use decides, so the two have to change together.
std::string_view family_rule(Family family) {
  switch (family) {
    case Family::Display:
      return "GTK, WebKit and X11 headers are seen only by the shell and platform/x11";
    case Family::ImageLibraries:
      return "GdkPixbuf, poppler, cairo, Tesseract and Leptonica headers are seen only by native, the shell and "
             "platform/x11";
    case Family::Wayland:
      return "Wayland, xkbcommon and gtk-layer-shell headers are seen only by the shell and platform/wayland";
    case Family::GLib:
      return "GLib headers are seen only by native, the shell, platform/x11 and platform/wayland";
  }
  return "";
}

bool may_use(Area area, Family family) {
  // Areas not listed get no restricted family at all, App, Platform and PlatformXdg among them. A
  // new Family would be open at once to the tests, the shell and PlatformX11, and closed to the
  // others until added.
  switch (area) {
    case Area::Tests:
    case Area::ShellTests:
    case Area::Shell:
    case Area::ShellDetail:
      return true;
    case Area::PlatformX11:
      return family != Family::Wayland;
    case Area::Native:
      return family == Family::ImageLibraries || family == Family::GLib;
    case Area::PlatformWayland:
      return family == Family::Wayland || family == Family::GLib;
    default:
      return false;
  }
}

}  // namespace quorvane::include_check
