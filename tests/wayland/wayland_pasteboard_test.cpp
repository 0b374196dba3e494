// The Wayland pasteboard against a real compositor: run inside a headless sway by run_under_sway.sh, with
// wl-copy and wl-paste as the other clients.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "platform/wayland/wayland_globals.h"
#include "platform/wayland/wayland_pasteboard.h"

namespace quorvane::platform::wayland {
namespace {

using Strings = std::vector<std::string>;

// Runs a shell command; its standard output, with `input` on its standard input when given.
std::string run(const std::string& command, const std::string* input = nullptr) {
  // popen opens a pipe in one direction, so a call either feeds the command or reads it. With
  // input, the command's own output is not captured and the result is empty.
  if (input != nullptr) {
    FILE* pipe = popen(command.c_str(), "w");
    std::fwrite(input->data(), 1, input->size(), pipe);
    pclose(pipe);
    return {};
  }
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  // The exit status is dropped, so a command that fails shows up as missing or short output in the
  // caller's comparison.
  pclose(pipe);
  return out;
}

// The MIME type is placed between single quotes in the shell command, so it must not contain one.
// The bytes go through the pipe instead and need no quoting.
void copy(const std::string& mime_type, const std::string& bytes) {
  run("wl-copy --type '" + mime_type + "' >/dev/null 2>&1", &bytes);
}

// --no-newline keeps the output byte for byte comparable, and the timeout ends a read that gets no
// answer within five seconds; the caller then compares whatever had arrived.
std::string paste(const std::string& mime_type) {
  return run("timeout 5 wl-paste --no-newline --type '" + mime_type + "' 2>/dev/null");
}

// Polls `condition` for up to five seconds.
bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Checked once more after the deadline, so a condition that came true during the last 20 ms
  // sleep still counts.
  return condition();
}

// Opens a new pasteboard for each test. A failed ASSERT in SetUp makes GoogleTest skip the test
// body, so the tests use pasteboard_ without checking it for null.
class WaylandPasteboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto globals = announced_globals();
    ASSERT_TRUE(globals.has_value()) << globals.error().display();
    auto interface = data_control_interface(*globals);
    ASSERT_TRUE(interface.has_value()) << "the compositor offers no data control";
    auto opened = WaylandPasteboard::open({}, *interface);
    ASSERT_TRUE(opened.has_value()) << opened.error().display();
    pasteboard_ = std::move(*opened);
  }
  std::unique_ptr<WaylandPasteboard> pasteboard_;
};

TEST_F(WaylandPasteboardTest, CopiesOfOtherClientsWakeTheWatcherAndReadAsPasteboardTypes) {
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300000, '\x7f');  // beyond a pipe's buffer
  struct Case {
    const char* name;
    std::string mime_type;
    std::string bytes;
    std::string type;  // the pasteboard type it reads as
    std::function<void(Pasteboard&)> check;
  };
  // The file list case covers decoding: %20 becomes a space and the closing CRLF adds no second
  // entry, so the list holds the one path /tmp/a b.txt. For the password hint, the presence of the
  // type is all that is checked.
  const Case cases[] = {
      {"text", "text/plain;charset=utf-8", "h\xc3\xa9llo", std::string(kStringType),
       [](Pasteboard& p) { EXPECT_EQ(p.string_for_type(kStringType), "h\xc3\xa9llo"); }},
      {"html", "text/html", "<b>bold</b>", std::string(kHtmlType),
       [](Pasteboard& p) { EXPECT_EQ(p.string_for_type(kHtmlType), "<b>bold</b>"); }},
      {"png", "image/png", png, std::string(kPngType),
       [&](Pasteboard& p) { EXPECT_EQ(p.data_for_type(kPngType), png); }},
      {"file list", "text/uri-list", "file:///tmp/a%20b.txt\r\n", std::string(kFileUrlType),
       [](Pasteboard& p) {
         auto list = p.property_list_for_type("NSFilenamesPboardType");
         ASSERT_TRUE(list.has_value());
         ASSERT_EQ(list->array.size(), 1u);
         EXPECT_EQ(list->array[0].string, "/tmp/a b.txt");
       }},
      {"password hint", "x-kde-passwordManagerHint", "secret", std::string(kConcealedType), [](Pasteboard&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken anew for each case, because the copy of the case before has already moved the count.
    const auto before = pasteboard_->change_count();
    pasteboard_->wait_for_change(std::chrono::milliseconds(0));  // forget earlier changes
    copy(c.mime_type, c.bytes);
    EXPECT_TRUE(pasteboard_->wait_for_change(std::chrono::seconds(5)));
    // The comparison is exact: a count that has already gone past before + 1 keeps the poll false
    // until it times out.
    ASSERT_TRUE(eventually([&] { return pasteboard_->change_count() == before + 1; }));
    auto types = pasteboard_->types();
    ASSERT_TRUE(types.has_value());
    EXPECT_NE(std::find(types->begin(), types->end(), c.type), types->end()) << ::testing::PrintToString(*types);
    // An ASSERT that fails inside check returns from the lambda alone, so the loop still goes on
    // to the next case.
    c.check(*pasteboard_);
  }
}

TEST_F(WaylandPasteboardTest, WritesServeTheFormatsOfTheX11Pasteboard) {
  struct Case {
    const char* name;
    std::function<bool(Pasteboard&)> write;
    std::vector<std::pair<std::string, std::string>> served;  // MIME type, bytes
  };
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200000, 'p');
  // STRING is expected in Latin-1, where the accented letter is the single byte e9 instead of the
  // UTF-8 pair c3 a9. The URI list escapes the space as %20 and ends every line with CRLF, while
  // the GNOME list starts with the word copy, separates with a bare newline and has none at the
  // end.
  const Case cases[] = {
      {"text",
       [](Pasteboard& p) { return p.write_string("h\xc3\xa9llo"); },
       {{"UTF8_STRING", "h\xc3\xa9llo"},
        {"text/plain;charset=utf-8", "h\xc3\xa9llo"},
        {"text/plain", "h\xc3\xa9llo"},
        {"STRING", "h\xe9llo"},
        {"TEXT", "h\xc3\xa9llo"}}},
      {"png", [&](Pasteboard& p) { return p.write_png(png); }, {{"image/png", png}}},
      // Other clipboard managers keep no copy of a secret written back.
      {"concealed text",
       [](Pasteboard& p) { return p.write_concealed_string("hunter22"); },
       {{"text/plain", "hunter22"}, {"x-kde-passwordManagerHint", "secret"}}},
      {"concealed png",
       [&](Pasteboard& p) { return p.write_concealed_png(png); },
       {{"image/png", png}, {"x-kde-passwordManagerHint", "secret"}}},
      {"files",
       [](Pasteboard& p) { return p.write_file_urls({"/tmp/a b.txt", "/tmp/c"}); },
       {{"text/uri-list", "file:///tmp/a%20b.txt\r\nfile:///tmp/c\r\n"},
        {"x-special/gnome-copied-files", "copy\nfile:///tmp/a%20b.txt\nfile:///tmp/c"},
        {"text/plain;charset=utf-8", "/tmp/a b.txt\n/tmp/c"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.write(*pasteboard_));
    // This thread is blocked while wl-paste reads, so the pasteboard has to serve the bytes
    // without any further call from here. The 200008 byte PNG also has to arrive whole.
    for (const auto& [type, bytes] : c.served) EXPECT_EQ(paste(type), bytes) << type;
  }
  // An empty list and a path that is not absolute are both refused.
  EXPECT_FALSE(pasteboard_->write_file_urls({}));
  EXPECT_FALSE(pasteboard_->write_file_urls({"relative/path"}));
}

TEST_F(WaylandPasteboardTest, OwnWritesCountOnceAndReadBackWithoutTheirMarker) {
  const auto before = pasteboard_->change_count();
  ASSERT_TRUE(pasteboard_->write_string("mine"));
  // Counted before the write returns; the selection event that follows is recognised as the program's own.
  EXPECT_EQ(pasteboard_->change_count(), before + 1);
  ASSERT_TRUE(eventually([&] { return pasteboard_->string_for_type(kStringType) == "mine"; }));
  // Compares the whole list, order included, so a leftover marker type would fail here.
  EXPECT_EQ(pasteboard_->types(), (Strings{std::string(kStringType), "TEXT"}));  // as the X11 pasteboard reads it
  EXPECT_EQ(paste("text/plain"), "mine");
  EXPECT_EQ(pasteboard_->change_count(), before + 1);
  pasteboard_->clear_contents();
  // An empty list is expected, not an absent one: an optional without a value does not compare
  // equal to Strings{}.
  ASSERT_TRUE(eventually([&] { return pasteboard_->types() == Strings{}; }));
  // Clearing is not counted as a change, which is why the foreign copy below is expected to bring
  // the count to before + 2.
  EXPECT_EQ(pasteboard_->change_count(), before + 1);
  // Another client's copy after the program's own is counted again.
  copy("text/plain", "theirs");
  ASSERT_TRUE(eventually([&] { return pasteboard_->change_count() == before + 2; }));
  EXPECT_EQ(pasteboard_->string_for_type(kStringType), "theirs");
}

}  // namespace
}  // namespace quorvane::platform::wayland
