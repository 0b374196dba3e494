#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <functional>

#include "platform/x11/x11_pasteboard.h"
#include "test_owner.h"
#include "x11_fixture.h"

namespace quorvane::platform::testing {
namespace {

using x11::X11Pasteboard;
using Strings = std::vector<std::string>;

class PasteboardWriteTest : public X11Test {
 protected:
  void SetUp() override {
    X11Test::SetUp();
    if (IsSkipped()) return;
    require("xclip");
    if (IsSkipped()) return;
    auto opened = X11Pasteboard::open();
    ASSERT_TRUE(opened.has_value()) << opened.error().display();
    pasteboard_ = std::move(*opened);
  }
  std::unique_ptr<X11Pasteboard> pasteboard_;
};

TEST_F(PasteboardWriteTest, WritesAreServedByteExact) {
  const std::string small_png = "\x89PNG\r\n\x1a\n" + pattern_bytes(1000);
  const std::string large_png = "\x89PNG\r\n\x1a\n" + pattern_bytes(12 * 1024 * 1024);  // served through INCR
  struct Case {
    const char* name;
    std::function<bool(Pasteboard&)> write;
    std::vector<std::pair<std::string, std::string>> served;  // target, bytes
    Strings types;                                            // as the program itself reads them back
  };
  const Case cases[] = {
      {"latin-1 text",
       [](Pasteboard& p) { return p.write_string("h\xc3\xa9llo"); },
       {{"UTF8_STRING", "h\xc3\xa9llo"},
        {"text/plain;charset=utf-8", "h\xc3\xa9llo"},
        {"text/plain", "h\xc3\xa9llo"},
        {"STRING", "h\xe9llo"},
        {"TEXT", "h\xc3\xa9llo"},
        {"TARGETS", "TARGETS\nTIMESTAMP\nUTF8_STRING\ntext/plain;charset=utf-8\ntext/plain\nSTRING\nTEXT\n"}},
       {std::string(kStringType), "TEXT"}},
      {"text beyond latin-1 keeps its bytes in STRING",
       [](Pasteboard& p) { return p.write_string("\xe2\x9c\x93 ok"); },
       {{"UTF8_STRING", "\xe2\x9c\x93 ok"}, {"STRING", "\xe2\x9c\x93 ok"}},
       {std::string(kStringType), "TEXT"}},
      {"empty text",
       [](Pasteboard& p) { return p.write_string(""); },
       {{"UTF8_STRING", ""}},
       {std::string(kStringType), "TEXT"}},
      {"png",
       [&](Pasteboard& p) { return p.write_png(small_png); },
       {{"image/png", small_png}},
       {std::string(kPngType)}},
      {"12 MB png",
       [&](Pasteboard& p) { return p.write_png(large_png); },
       {{"image/png", large_png}},
       {std::string(kPngType)}},
      // Other clipboard managers keep no copy of a secret written back.
      {"concealed text",
       [](Pasteboard& p) { return p.write_concealed_string("hunter22"); },
       {{"UTF8_STRING", "hunter22"}, {"x-kde-passwordManagerHint", "secret"}},
       {std::string(kStringType), std::string(kConcealedType), "TEXT"}},
      {"concealed png",
       [&](Pasteboard& p) { return p.write_concealed_png(small_png); },
       {{"image/png", small_png}, {"x-kde-passwordManagerHint", "secret"}},
       {std::string(kPngType), std::string(kConcealedType)}},
      {"files",
       [](Pasteboard& p) {
         return p.write_file_urls({"/tmp/a b", "/tmp/\xc3\xbc"});
       },
       {{"text/uri-list", "file:///tmp/a%20b\r\nfile:///tmp/%C3%BC\r\n"},
        {"x-special/gnome-copied-files", "copy\nfile:///tmp/a%20b\nfile:///tmp/%C3%BC"},
        {"UTF8_STRING", "/tmp/a b\n/tmp/\xc3\xbc"},
        {"TEXT", "/tmp/a b\n/tmp/\xc3\xbc"}},
       {std::string(kFileUrlType), std::string(kStringType), "TEXT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = pasteboard_->change_count();
    ASSERT_TRUE(c.write(*pasteboard_));
    EXPECT_GT(pasteboard_->change_count(), before);
    for (const auto& [target, bytes] : c.served) {
      SCOPED_TRACE(target);
      const auto pasted = xclip_paste(target);
      EXPECT_EQ(pasted.exit_status, 0);
      EXPECT_TRUE(pasted.out == bytes) << "sizes " << pasted.out.size() << " and " << bytes.size();
    }
    EXPECT_EQ(pasteboard_->types(), c.types);
  }
  // The program reads its own large write back through INCR too.
  ASSERT_TRUE(pasteboard_->write_png(large_png));
  const auto data = pasteboard_->data_for_type(kPngType);
  ASSERT_TRUE(data.has_value());
  EXPECT_TRUE(*data == large_png);
}

TEST_F(PasteboardWriteTest, ChangeCountMovesOncePerReplacement) {
  auto count = pasteboard_->change_count();
  ASSERT_TRUE(pasteboard_->write_string("one"));
  EXPECT_EQ(pasteboard_->change_count(), count + 1);
  ASSERT_TRUE(pasteboard_->write_string("two"));
  EXPECT_EQ(pasteboard_->change_count(), count + 2);
  // A clear followed by a write replaces the contents once.
  pasteboard_->clear_contents();
  EXPECT_EQ(pasteboard_->change_count(), count + 2);
  ASSERT_TRUE(pasteboard_->write_string("three"));
  EXPECT_EQ(pasteboard_->change_count(), count + 3);
  EXPECT_EQ(pasteboard_->string_for_type(kStringType), "three");
  // Another client's copy in between counts on its own.
  pasteboard_->clear_contents();
  count = pasteboard_->change_count();
  xclip_copy(*pasteboard_, "UTF8_STRING", "theirs");
  ASSERT_TRUE(pasteboard_->write_string("ours"));
  EXPECT_EQ(pasteboard_->change_count(), count + 2);
  EXPECT_EQ(xclip_paste("UTF8_STRING").out, "ours");
  // A clear that no write follows (a file reference whose file is gone) pairs with no later write.
  pasteboard_->clear_contents();
  count = pasteboard_->change_count();
  ASSERT_TRUE(pasteboard_->write_string("later"));
  EXPECT_EQ(pasteboard_->change_count(), count + 1);
}

TEST_F(PasteboardWriteTest, ClearLeavesNothingToPaste) {
  ASSERT_TRUE(pasteboard_->write_string("before"));
  pasteboard_->clear_contents();
  EXPECT_EQ(pasteboard_->types(), Strings{});
  EXPECT_EQ(pasteboard_->string_for_type(kStringType), std::nullopt);
  EXPECT_NE(xclip_paste("UTF8_STRING").exit_status, 0);
}

TEST_F(PasteboardWriteTest, RefusesFileListsThatAreNotAbsolutePaths) {
  ASSERT_TRUE(pasteboard_->write_string("kept"));
  const auto count = pasteboard_->change_count();
  EXPECT_FALSE(pasteboard_->write_file_urls({}));
  EXPECT_FALSE(pasteboard_->write_file_urls({"/tmp/ok", "relative/path"}));
  EXPECT_EQ(pasteboard_->change_count(), count);
  EXPECT_EQ(pasteboard_->string_for_type(kStringType), "kept");
}

int other_handler_calls = 0;
int count_other_errors(Display*, XErrorEvent*) {
  ++other_handler_calls;
  return 0;
}

TEST_F(PasteboardWriteTest, RequestorThatVanishesDoesNotEndTheProcess) {
  const std::string large = pattern_bytes(1024 * 1024);
  ASSERT_TRUE(pasteboard_->write_png(large));
  request_from_vanishing_window("image/png");
  request_from_vanishing_window("TARGETS");
  // A read through the service thread, queued after both requests: served once they are.
  EXPECT_EQ(pasteboard_->types(), Strings{std::string(kPngType)});
  const auto pasted = xclip_paste("image/png");
  EXPECT_TRUE(pasted.out == large);
}

TEST_F(PasteboardWriteTest, ErrorsOnOtherConnectionsGoToTheOtherHandler) {
  // Another library's handler (GDK's), installed before the pasteboard opens or after it.
  for (const bool installed_before : {true, false}) {
    SCOPED_TRACE(installed_before ? "installed before" : "installed after");
    pasteboard_.reset();
    const XErrorHandler saved = installed_before ? XSetErrorHandler(count_other_errors) : nullptr;
    auto opened = X11Pasteboard::open();
    ASSERT_TRUE(opened.has_value()) << opened.error().display();
    pasteboard_ = std::move(*opened);
    const XErrorHandler replaced = installed_before ? nullptr : XSetErrorHandler(count_other_errors);
    other_handler_calls = 0;

    ASSERT_TRUE(pasteboard_->write_string("served"));
    request_from_vanishing_window("UTF8_STRING");
    // A read through the service thread: the request is served first, and the errors its answer causes come in
    // before the read's own answer.
    EXPECT_EQ(pasteboard_->string_for_type(kStringType), "served");
    EXPECT_EQ(other_handler_calls, 0) << "an error on the pasteboard's own connection went on";

    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XMapWindow(other, 0x7FFFFF);  // no such window
    XSync(other, False);
    XCloseDisplay(other);
    EXPECT_EQ(other_handler_calls, 1);
    pasteboard_.reset();
    XSetErrorHandler(installed_before ? saved : replaced);
  }
}

TEST_F(PasteboardWriteTest, LosingTheSelectionToAnotherClient) {
  ASSERT_TRUE(pasteboard_->write_string("ours"));
  xclip_copy(*pasteboard_, "text/html", "<p>theirs</p>");
  EXPECT_EQ(pasteboard_->types(), Strings{std::string(kHtmlType)});
  EXPECT_EQ(pasteboard_->string_for_type(kStringType), std::nullopt);
}

}  // namespace
}  // namespace quorvane::platform::testing
