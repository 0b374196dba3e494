/*
 * Tests the include checker at three levels. The first test puts pairs of paths to the layer
 * rules, the second reads include directives out of a text, and the fixture's tests write small
 * source trees to a temporary folder and run the whole check over them. The tree tests compare
 * complete lists of formatted violations, so an extra, missing or reordered report fails as well
 * as a wrong wording.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "include_lines.h"
#include "include_tree.h"
#include "layer_table.h"
#include "support/temp_folder.h"

namespace quorvane::include_check {
namespace {

// The rules are tested on path strings alone: each path is mapped to its area, and the pair of
// areas decides. Direction matters, so shelf may include clipboard/monitor while
// clipboard/classify.cpp may not.
TEST(LayerTable, AllowsDownwardIncludesAndTheServicesAndRefusesTheRest) {
  struct Case {
    const char* includer;
    const char* included;
    bool allowed;
  };
  // Neighbouring rows often differ in one path only, to show which side decides. For example,
  // platform_services.cpp may include platform/x11, platform/xdg and platform/wayland but not
  // platform/shared, which x11 and wayland may include. The last row has an includer in a folder
  // without a layer: it is refused even src/core, which the layers may use, so a new folder needs
  // a rule of its own.
  const Case kCases[] = {
      {"src/app/setup.cpp", "src/commands/dispatcher.h", true},
      {"src/commands/dispatcher.cpp", "src/shelf/hover_state.h", true},
      {"src/shelf/x.cpp", "src/clipboard/monitor/capture_gate.h", true},
      {"src/clipboard/monitor/ocr_worker.cpp", "native/image_bridge.h", true},
      {"src/clipboard/classify.cpp", "src/clipboard/url/http_url.h", true},
      {"src/clipboard/pasteboard_snapshot.h", "src/platform/pasteboard.h", true},
      {"src/persistence/store.cpp", "src/core/result.h", true},
      {"src/shell/window.cpp", "src/core/ascii.h", true},
      {"src/platform/x11/x11_pasteboard.cpp", "src/platform/pasteboard.h", true},
      {"src/app/platform_services.cpp", "src/platform/x11/x11_keyboard.h", true},
      {"tests/commands/dispatcher_test.cpp", "src/platform/fake/fake_desktop.h", true},
      {"bench/native/native_bench.cpp", "src/platform/x11/x11_pasteboard.h", true},
      // upward
      {"src/persistence/app_settings.h", "src/platform/keyboard.h", false},
      {"src/persistence/repository.cpp", "src/clipboard/classify.h", false},
      {"src/core/uuid.cpp", "src/persistence/sqlite.h", false},
      {"src/clipboard/classify.cpp", "src/clipboard/monitor/capture_gate.h", false},
      {"src/clipboard/monitor/monitor_loop.cpp", "src/commands/dispatcher.h", false},
      {"src/commands/x.cpp", "src/app/setup.h", false},
      // the implementations of the platform and the tests' helpers
      {"src/commands/x.cpp", "src/platform/x11/x11_pasteboard.h", false},
      {"src/commands/x.cpp", "src/platform/xdg/xdg_autostart.h", false},
      {"src/app/platform_services.cpp", "src/platform/xdg/xdg_autostart.h", true},
      {"src/app/platform_services.cpp", "src/platform/wayland/wayland_pasteboard.h", true},
      {"src/commands/x.cpp", "src/platform/wayland/wayland_pasteboard.h", false},
      {"src/platform/x11/x.cpp", "src/platform/wayland/wayland_pasteboard.h", false},
      {"src/platform/wayland/x.cpp", "src/platform/shared/target_mapping.h", true},
      {"src/platform/x11/x.cpp", "src/platform/shared/target_mapping.h", true},
      {"src/app/platform_services.cpp", "src/platform/shared/target_mapping.h", false},
      {"src/app/setup.cpp", "src/platform/fake/fake_pasteboard.h", false},
      {"src/app/setup.cpp", "tests/support/x_session.h", false},
      // the shell's internals: the shell, its tests and the context generator only
      {"src/shell/window.cpp", "src/shell/detail/gtk_runtime.h", true},
      {"src/shell/detail/bridge.cpp", "src/shell/app_handle.h", true},
      {"tests/shell/responder_test.cpp", "src/shell/detail/responder_channel.h", true},
      {"tools/gen_app_context.cpp", "src/shell/detail/embedded_assets.h", true},
      {"src/commands/x.cpp", "src/shell/detail/gtk_runtime.h", false},
      {"src/app/run_app.cpp", "src/shell/detail/plugin.h", false},
      {"tests/commands/command_fixture.cpp", "src/shell/detail/responder_channel.h", false},
      {"bench/commands/commands_bench.cpp", "src/shell/detail/responder_channel.h", false},
      {"tools/include_check/main.cpp", "src/shell/detail/embedded_assets.h", false},
      {"src/shell/detail/bridge.cpp", "src/persistence/db_state.h", false},
      // services stay below every layer
      {"src/shell/app_handle.cpp", "src/persistence/db_state.h", false},
      {"src/platform/workspace.h", "src/shell/events.h", false},
      {"native/image_bridge.cpp", "src/clipboard/image/png_encode.h", false},
      {"src/somewhere/new.cpp", "src/core/result.h", false},
  };
  for (const auto& c : kCases) {
    // Names the pair in a failure, since the loop reports the same source line for every row.
    SCOPED_TRACE(std::string(c.includer) + " -> " + c.included);
    // include_violation gives a value only when the include is refused, so an empty result means
    // allowed.
    EXPECT_EQ(!include_violation(area_of(c.includer), area_of(c.included)).has_value(), c.allowed);
  }
}

TEST(IncludeLines, ReadsDirectivesAndSkipsCommentedOnes) {
  // The text has nine lines. The reader has to accept spaces around the hash and a trailing
  // comment, and skip directives in line comments, block comments and string literals.
  // Conditionals are not evaluated: the include inside "#if 0" still counts.
  std::istringstream source(
      "#include <gtk/gtk.h>\n"
      "  #  include \"core/result.h\"  // why\n"
      "// #include \"app/setup.h\"\n"
      "/* #include \"a.h\"\n"
      "   #include \"b.h\" */\n"
      "#if 0\n#include <X11/Xlib.h>\n#endif\n"
      "const char* text = \"#include <gtk/gtk.h>\";\n");
  const auto lines = read_include_lines(source);
  // Stops here on a wrong count, because the lines below index the vector.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].name, "gtk/gtk.h");
  EXPECT_TRUE(lines[0].system);
  EXPECT_EQ(lines[1].name, "core/result.h");
  // Line numbers start at 1.
  EXPECT_EQ(lines[1].line, 2);
  EXPECT_FALSE(lines[1].system);
  EXPECT_EQ(lines[2].name, "X11/Xlib.h");
  EXPECT_EQ(lines[2].line, 7);
}

// A small tree: each file's text, then the violations expected of it.
class IncludeTree : public ::testing::Test {
 protected:
  // The folders are made first, because an ofstream does not create them and would fail without a
  // word. The stream is a temporary, so the text is flushed and the file closed before write
  // returns and check can read it.
  void write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories((folder_ / path).parent_path());
    std::ofstream(folder_ / path) << text;
  }
  // Runs the checker over everything written so far and returns its reports as text, in the
  // checker's own order.
  std::vector<std::string> check() {
    std::vector<std::string> lines;
    for (const auto& violation : check_includes(folder_.path())) lines.push_back(format_violation(violation));
    return lines;
  }

  // Each test gets its own fixture object and so its own folder; files of one test do not show up
  // in another.
  test_support::TempFolder folder_;
};

// Covers system headers included directly and those that arrive through project headers. An
// indirect one is reported at the project include that brings it in, not at the system include
// further down.
TEST_F(IncludeTree, SystemHeadersReachOnlyTheFilesAllowedToSeeThem) {
  write("src/core/result.h", "#pragma once\n");
  // A header of the shell may hold GTK types as long as only the shell includes it.
  write("src/shell/gtk_runtime.h", "#include <gtk/gtk.h>\n#include \"core/result.h\"\n");
  // Allowed twice over: the shell may include WebKit itself and may reach GTK through its own
  // header.
  write("src/shell/window.cpp", "#include \"shell/gtk_runtime.h\"\n#include <webkit2/webkit2.h>\n");
  // This header passes, being in the shell, but it hands GTK on to whoever includes it. That makes
  // the chain two headers deep for the next file: events.cpp, shell/events.h, shell/gtk_runtime.h,
  // gtk/gtk.h.
  write("src/shell/events.h", "#include \"shell/gtk_runtime.h\"\n");
  write("src/commands/events.cpp", "#include <vector>\n#include \"shell/events.h\"\n");
  // Two faults in one file, from different header groups, must give two reports in line order.
  write("src/clipboard/bad.cpp", "#include <X11/Xlib.h>\n#include <tesseract/baseapi.h>\n");
  write("native/ocr.cpp", "#include <tesseract/baseapi.h>\n#include <gdk/gdk.h>\n#include \"ocr.h\"\n");
  write("native/ocr.h", "#include <leptonica/allheaders.h>\n");
  // No ocr.h lies beside this file, so the name resolves to native/ocr.h, which brings in
  // Leptonica. The second name resolves nowhere, which is a fault of its own under src/.
  write("src/clipboard/monitor/ocr.cpp", "#include \"ocr.h\"\n#include \"missing.h\"\n");
  // GLib (D-Bus through GIO) is the desktop platforms' too.
  write("src/platform/wayland/portal.cpp", "#include <gio/gio.h>\n");
  // The same family of headers that the Wayland platform file above may use is refused in the
  // clipboard layer.
  write("src/clipboard/loop.cpp", "#include <glib.h>\n");
  // The reports come sorted by path and then by line, not in the order in which the files were
  // written.
  EXPECT_EQ(check(), (std::vector<std::string>{
                         "native/ocr.cpp:2: #include <gdk/gdk.h>: GTK, WebKit and X11 headers are seen only by the "
                         "shell and platform/x11",
                         "src/clipboard/bad.cpp:1: #include <X11/Xlib.h>: GTK, WebKit and X11 headers are seen only "
                         "by the shell and platform/x11",
                         "src/clipboard/bad.cpp:2: #include <tesseract/baseapi.h>: GdkPixbuf, poppler, cairo, "
                         "Tesseract and Leptonica headers are seen only by native, the shell and platform/x11",
                         "src/clipboard/loop.cpp:1: #include <glib.h>: GLib headers are seen only by native, the "
                         "shell, platform/x11 and platform/wayland",
                         "src/clipboard/monitor/ocr.cpp:1: #include \"ocr.h\": it brings in system headers: GdkPixbuf, "
                         "poppler, cairo, Tesseract and Leptonica headers are seen only by native, the shell and "
                         "platform/x11",
                         "src/clipboard/monitor/ocr.cpp:2: #include \"missing.h\": no such file beside it, in src/ or "
                         "in native/",
                         "src/commands/events.cpp:2: #include \"shell/events.h\": it brings in system headers: GTK, "
                         "WebKit and X11 headers are seen only by the shell and platform/x11",
                     }));
}

// Here the rule depends on who includes, not on what the header contains: gtk_runtime.h is empty
// of system headers, and is still refused to outsiders.
TEST_F(IncludeTree, ShellInternalsReachOnlyTheShellItsTestsAndTheContextGenerator) {
  write("src/shell/detail/gtk_runtime.h", "#pragma once\n");
  write("src/shell/window.cpp", "#include \"shell/detail/gtk_runtime.h\"\n");
  // Allowed as a test of the shell. "support/x.h" was never written, and under tests/ an
  // unresolved name gives no report.
  write("tests/shell/window_test.cpp", "#include \"shell/detail/gtk_runtime.h\"\n#include \"support/x.h\"\n");
  write("tools/gen_app_context.cpp", "#include \"shell/detail/gtk_runtime.h\"\n");
  write("src/commands/paste.cpp", "#include \"shell/detail/gtk_runtime.h\"\n");
  // A test elsewhere finds its helpers in its own folders (unresolved here, and not a fault), but not this.
  write("tests/commands/fixture.h", "#include \"support/temp_folder.h\"\n#include \"shell/detail/gtk_runtime.h\"\n");
  write("bench/commands/bench.cpp", "#include <gtk/gtk.h>\n#include \"shell/detail/gtk_runtime.h\"\n");
  // The three reports share this ending, so the list below differs only in file, line number and
  // include.
  const std::string reason = ": only the shell, its tests and the context generator include shell/detail";
  EXPECT_EQ(check(), (std::vector<std::string>{
                         "bench/commands/bench.cpp:2: #include \"shell/detail/gtk_runtime.h\"" + reason,
                         "src/commands/paste.cpp:1: #include \"shell/detail/gtk_runtime.h\"" + reason,
                         "tests/commands/fixture.h:2: #include \"shell/detail/gtk_runtime.h\"" + reason,
                     }));
}

}  // namespace
}  // namespace quorvane::include_check
