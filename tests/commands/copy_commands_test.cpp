#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "clipboard/image/image_decode.h"
#include "clipboard/monitor/monitor_loop.h"
#include "commands/clipboard_keeper.h"
#include "commands/pasteboard_writer.h"
#include "desktop_fixture.h"

namespace quorvane::commands::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using platform::kFileUrlType;
using platform::kPngType;
using platform::kStringType;

class CopyCommands : public DesktopCommandTest {
 protected:
  std::string pasteboard_text() const { return pasteboard_data(kStringType).value_or("<no text>"); }
};

TEST_F(CopyCommands, CopyItemWritesEachKindAndDisarmsTheGateOnEveryFailureAfterTheLookup) {
  const auto image = test_image(4, 3);
  store_png("images/pic.png", image);
  std::ofstream(paths_.data_dir / "images/broken.png") << "not a png at all";
  const std::string file = (root_ / "report.txt").string();
  std::ofstream(file) << "words";
  const std::string folder = root_.path().string();
  insert_item({.id = "text", .plain_text = "plain words"});
  insert_item({.id = "rich", .kind = "rich_text", .plain_text = "Styled words", .rich_text = "<b>Styled</b> words"});
  insert_item({.id = "url", .kind = "url", .plain_text = "https://example.com/"});
  insert_item({.id = "color", .kind = "color", .plain_text = "#FF8000"});
  insert_item({.id = "empty", .plain_text = ""});
  insert_item({.id = "nothing"});
  insert_item({.id = "pic", .kind = "image", .plain_text = "Image 4×3", .image_path = "images/pic.png"});
  insert_item({.id = "pic-no-path", .kind = "image", .plain_text = "Image 4×3"});
  insert_item({.id = "pic-outside", .kind = "image", .image_path = "../pic.png"});
  insert_item({.id = "pic-gone", .kind = "image", .image_path = "images/gone.png"});
  insert_item({.id = "pic-broken", .kind = "image", .image_path = "images/broken.png"});
  insert_item({.id = "file", .kind = "file_reference", .plain_text = file});
  insert_item({.id = "folder", .kind = "file_reference", .plain_text = folder});
  insert_item({.id = "file-gone", .kind = "file_reference", .plain_text = file + ".gone"});
  insert_item({.id = "file-empty", .kind = "file_reference", .plain_text = ""});
  insert_item({.id = "file-nul", .kind = "file_reference", .plain_text = file + std::string("\0.gone", 6)});
  insert_item({.id = "file-no-path", .kind = "file_reference"});

  auto text_is = [this](std::string text) {
    return [this, text] {
      EXPECT_EQ(pasteboard_types(), std::vector<std::string>{std::string(kStringType)});
      EXPECT_EQ(pasteboard_text(), text);
    };
  };
  auto file_url_is = [this](std::string path) {
    return [this, path] { EXPECT_EQ(pasteboard_data(kFileUrlType), "file://" + path); };
  };
  auto untouched = text_is("before");
  auto cleared = [this] { EXPECT_EQ(pasteboard_types(), std::vector<std::string>{}); };
  struct Case {
    std::string id;
    std::string error;  // empty: the item is the answer
    bool gate_armed;    // the gate is armed before every call
    std::function<void()> pasteboard;
  };
  const Case cases[] = {
      {"text", "", true, text_is("plain words")},
      {"rich", "", true, text_is("Styled words")},
      {"url", "", true, text_is("https://example.com/")},
      {"color", "", true, text_is("#FF8000")},
      {"empty", "", true, text_is("")},
      {"nothing", "unsupported clipboard payload", false, untouched},
      {"pic", "", true,
       [&] {
         const auto png = pasteboard_data(kPngType).value_or("");
         EXPECT_EQ(clipboard::decode_png(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size())),
                   image);
       }},
      {"pic-no-path", "unsupported clipboard payload", false, untouched},
      {"pic-outside", "invalid input: invalid image path", false, untouched},
      {"pic-gone", "item not found", false, untouched},
      {"pic-broken", "unsupported clipboard payload", false, untouched},
      {"file", "", true, file_url_is(file)},
      {"folder", "", true, file_url_is(folder)},
      {"file-gone", "clipboard unavailable", false, cleared},
      {"file-empty", "clipboard unavailable", false, cleared},
      {"file-nul", "clipboard unavailable", false, cleared},
      {"file-no-path", "unsupported clipboard payload", false, untouched},
      {" \t", "invalid input: id required", true, untouched},
      {" text", "item not found", true, untouched},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    pasteboard_->set_text("before");
    gate_->skip_next = true;
    const std::string row_before = copy_state(c.id);
    auto answer = invoke("copy_item_to_clipboard", {{"id", c.id}});
    EXPECT_EQ(answer.ok, c.error.empty());
    if (c.error.empty()) {
      EXPECT_EQ(answer.value()["id"], c.id);
      EXPECT_EQ(answer.value().size(), 20u);
    } else {
      EXPECT_EQ(answer.error(), c.error);
    }
    EXPECT_EQ(gate_->skip_next.load(), c.gate_armed);
    c.pasteboard();
    EXPECT_EQ(copy_state(c.id), row_before) << "the store does not change";
  }

  pasteboard_->fail_writes(true);
  EXPECT_EQ(invoke("copy_item_to_clipboard", {{"id", "text"}}).error(), "clipboard unavailable");
  EXPECT_FALSE(gate_->skip_next.load());
  poison_lock();
  EXPECT_EQ(invoke("copy_item_to_clipboard", {{"id", "text"}}).error(), "internal error: database lock poisoned");
}

TEST_F(CopyCommands, SecretsGoBackConcealedAndEverythingElsePlainly) {
  const auto image = test_image(2, 2);
  store_png("images/token.png", image);
  insert_item({.id = "token", .plain_text = "ghp_0123456789abcdefghijklmnopqrstuvwxyzAB", .sensitive = true});
  insert_item({.id = "shot",
               .kind = "image",
               .plain_text = "Image 2×2",
               .image_path = "images/token.png",
               .ocr_text = "ghp_0123456789abcdefghijklmnopqrstuvwxyzAB",
               .sensitive = true});
  insert_item({.id = "words", .plain_text = "plain words"});
  const std::string concealed(platform::kConcealedType);
  struct Case {
    const char* command;
    json args;
    std::vector<std::string> types;
  };
  const Case cases[] = {
      {"copy_item_to_clipboard", {{"id", "token"}}, {std::string(kStringType), concealed}},
      {"copy_item_to_clipboard", {{"id", "shot"}}, {std::string(platform::kPngType), concealed}},
      {"copy_ocr_text", {{"id", "shot"}}, {std::string(kStringType), concealed}},
      {"paste_item", {{"id", "token"}}, {std::string(kStringType), concealed}},
      // One secret among the joined items conceals the whole text.
      {"paste_items_joined", {{"ids", {"words", "token"}}}, {std::string(kStringType), concealed}},
      {"paste_items_joined", {{"ids", {"words", "words"}}}, {std::string(kStringType)}},
      {"copy_item_to_clipboard", {{"id", "words"}}, {std::string(kStringType)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    ASSERT_TRUE(invoke(c.command, c.args).ok);
    EXPECT_EQ(pasteboard_types(), c.types);
  }
}

TEST_F(CopyCommands, ACopyWhoseOwnerLeftIsWrittenBackOnlyWhileNewestAndNotAnExpiredSecret) {
  struct Case {
    const char* name;
    const char* newest_sql;  // applied to the newest row before the call
    std::string id;
    bool written;
  };
  const Case kCases[] = {
      {"the newest item", "", "newest", true},
      {"an older item", "", "older", false},
      {"a secret not yet expired", "is_sensitive = 1, secret_expires_at = '2999-01-01T00:00:00.000Z'", "newest", true},
      {"a secret past its expiry", "is_sensitive = 1, secret_expires_at = '2001-01-01T00:00:00.000Z'", "newest", false},
      {"an item no longer stored", "id = 'replaced'", "newest", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM clipboard_items");
    insert_item({.id = "older", .plain_text = "older words"});
    insert_item({.id = "newest", .plain_text = "newest words"});
    if (*c.newest_sql != '\0') exec(std::string("UPDATE clipboard_items SET ") + c.newest_sql + " WHERE id = 'newest'");
    const std::string before = copy_state(c.id);
    pasteboard_->set_text("before");
    gate_->skip_next = false;
    auto written = keep_copy_after_owner_left(c.id, *db_, paths_, *gate_, *pasteboard_);
    ASSERT_TRUE(written) << written.error().display();
    EXPECT_EQ(*written, c.written);
    EXPECT_EQ(pasteboard_text(), c.written ? "newest words" : "before");
    EXPECT_EQ(gate_->skip_next.load(), c.written) << "the monitor skips the write back";
    EXPECT_EQ(copy_state(c.id), before) << "nothing is recorded";
  }
}

// A secret that the store lets go (purged by the user, or at its expiry) leaves the pasteboard with it, but only
// while the pasteboard still holds the program's own write of it.
TEST_F(CopyCommands, APurgedSecretLeavesThePasteboardWhileTheProgramsOwnWriteHoldsIt) {
  exec("UPDATE settings SET value = '0' WHERE key = 'retention_days';");  // rows of any age are kept
  std::vector<std::string> events;
  clipboard::monitor::MonitorContext monitor{*pasteboard_,
                                             *workspace_,
                                             *db_,
                                             paths_,
                                             *gate_,
                                             [&](const auto& payload) { events.push_back(payload.dump()); },
                                             [](std::string, std::vector<std::uint8_t>) {},
                                             [](std::string_view) {}};
  monitor.own_secret_purged = [&] { ASSERT_TRUE(clear_purged_secrets(*gate_, *db_, *pasteboard_)); };
  // Every step is followed by the monitor's poll, which passes the program's own writes by.
  const auto copy = [&](const char* id) { ASSERT_TRUE(invoke("copy_item_to_clipboard", {{"id", id}}).ok); };
  const auto join = [&] { ASSERT_TRUE(invoke("paste_items_joined", {{"ids", {"words", "token"}}}).ok); };
  const auto purge = [&] { ASSERT_TRUE(invoke("purge_secrets").ok); };
  const auto theirs = [&] { pasteboard_->set_text("theirs"); };
  const auto none = [] {};
  struct Case {
    const char* name;
    const char* expires_at;  // of both secrets
    std::vector<std::function<void()>> steps;
    const char* text;    // on the pasteboard afterwards, "<no text>" once cleared
    const char* rows;    // the texts left, in order
    std::size_t events;  // history events of the monitor
  };
  const char* later = "2999-01-01T00:00:00.000Z";
  const char* past = "2001-01-01T00:00:00.000Z";
  const Case kCases[] = {
      {"copied, then purged", later, {[&] { copy("token"); }, purge}, "<no text>", "ghp_pinned|plain words", 0},
      {"joined, then purged", later, {join, purge}, "<no text>", "ghp_pinned|plain words", 0},
      {"copied, then expired", past, {[&] { copy("token"); }, none}, "<no text>", "plain words", 1},
      {"another owner took it",
       later,
       {[&] { copy("token"); }, theirs, purge},
       "theirs",
       "ghp_pinned|plain words|theirs",
       1},
      {"the program wrote another item since",
       later,
       {[&] { copy("token"); }, [&] { copy("words"); }, purge},
       "plain words",
       "ghp_pinned|plain words",
       0},
      {"the secret stays stored", later, {[&] { copy("pinned"); }, purge}, "ghp_pinned", "ghp_pinned|plain words", 0},
      // Both changes before one poll: the expiry finds the pasteboard changed and leaves it.
      {"another owner took it before the expiry",
       past,
       {[&] {
         copy("token");
         theirs();
       }},
       "theirs",
       "ghp_0123456789abcdefghijklmnopqrstuvwxyzAB|ghp_pinned|plain words",
       0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM clipboard_items");
    insert_item({.id = "token", .plain_text = "ghp_0123456789abcdefghijklmnopqrstuvwxyzAB", .sensitive = true});
    insert_item({.id = "pinned", .plain_text = "ghp_pinned", .pinned = true, .sensitive = true});
    insert_item({.id = "words", .plain_text = "plain words"});
    exec(std::string("UPDATE clipboard_items SET secret_expires_at = '") + c.expires_at + "' WHERE is_sensitive = 1");
    gate_->last_change_count = pasteboard_->change_count();
    events.clear();
    for (const auto& step : c.steps) {
      step();
      clipboard::monitor::poll_once(monitor);
    }
    EXPECT_EQ(pasteboard_text(), c.text);
    std::string rows;
    for (const auto& row : query("SELECT plain_text FROM clipboard_items ORDER BY plain_text")) {
      rows += (rows.empty() ? "" : "|") + row[0];
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(events.size(), c.events);
  }
}

TEST_F(CopyCommands, CopyOcrTextWritesTheRecognisedTextOnly) {
  insert_item({.id = "shot",
               .kind = "image",
               .plain_text = "Image 2×2",
               .image_path = "images/shot.png",
               .ocr_text = "Quorvane reads\nthis picture"});
  insert_item({.id = "blank", .kind = "image", .plain_text = "Image 2×2", .image_path = "images/blank.png"});
  // Recognition ran and found no text.
  insert_item({.id = "wordless", .kind = "image", .image_path = "images/wordless.png", .ocr_text = ""});
  pasteboard_->set_text("before");
  const std::string row_before = copy_state("shot");

  auto copied = invoke("copy_ocr_text", {{"id", "shot"}});
  ASSERT_TRUE(copied.ok) << copied.json;
  EXPECT_EQ(copied.json, "null");
  EXPECT_EQ(pasteboard_text(), "Quorvane reads\nthis picture");
  EXPECT_TRUE(gate_->skip_next.load());
  EXPECT_EQ(copy_state("shot"), row_before);

  struct Case {
    std::string id;
    std::string answer;
  };
  const Case cases[] = {
      {"blank", "unsupported clipboard payload"},
      {"wordless", "unsupported clipboard payload"},
      {"   ", "item not found"},
      {" shot", "item not found"},
  };
  pasteboard_->set_text("before");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    gate_->skip_next = false;
    auto refused = invoke("copy_ocr_text", {{"id", c.id}});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error(), c.answer);
    EXPECT_FALSE(gate_->skip_next.load()) << "the gate is not armed for a refused copy";
    EXPECT_EQ(pasteboard_text(), "before");
  }

  pasteboard_->fail_writes(true);
  gate_->skip_next = false;
  EXPECT_EQ(invoke("copy_ocr_text", {{"id", "shot"}}).error(), "clipboard unavailable");
  EXPECT_FALSE(gate_->skip_next.load()) << "a failed write disarms the gate";

  poison_lock();
  EXPECT_EQ(invoke("copy_ocr_text", {{"id", "shot"}}).error(), "internal error: database lock poisoned");
}

TEST_F(CopyCommands, SnippetsAreCopiedAndPastedByTheirBody) {
  exec(
      "INSERT INTO snippets (id, title, body, created_at, updated_at) VALUES ('greeting', 'Greeting', "
      "'  Dear team,\n', '2025-01-01T00:00:00.000Z', '2025-01-02T00:00:00.000Z');");
  auto copied = invoke("copy_snippet", {{"id", "greeting"}});
  ASSERT_TRUE(copied.ok) << copied.json;
  EXPECT_EQ(copied.json,
            R"({"id":"greeting","title":"Greeting","body":"  Dear team,\n","created_at":"2025-01-01T00:00:00.000Z",)"
            R"("updated_at":"2025-01-02T00:00:00.000Z"})");
  EXPECT_EQ(pasteboard_text(), "  Dear team,\n");
  EXPECT_TRUE(gate_->skip_next.load());
  EXPECT_EQ(query("SELECT updated_at FROM snippets").front().front(), "2025-01-02T00:00:00.000Z");

  pasteboard_->set_text("before");
  EXPECT_EQ(invoke("paste_snippet", {{"id", "greeting"}}).json, R"({"pasted":true,"error":null})");
  EXPECT_EQ(pasteboard_text(), "  Dear team,\n");
  EXPECT_EQ(keyboard_->keystrokes(), 1);

  pasteboard_->set_text("before");
  for (const char* command : {"copy_snippet", "paste_snippet"}) {
    for (const char* id : {"unknown", "  ", " greeting"}) {
      SCOPED_TRACE(std::string(command) + " [" + id + "]");
      gate_->skip_next = false;
      EXPECT_EQ(invoke(command, {{"id", id}}).error(), "item not found");
      EXPECT_FALSE(gate_->skip_next.load());
    }
  }
  EXPECT_EQ(pasteboard_text(), "before");
  EXPECT_EQ(keyboard_->keystrokes(), 1) << "a failed snippet paste posts nothing";

  pasteboard_->fail_writes(true);
  EXPECT_EQ(invoke("paste_snippet", {{"id", "greeting"}}).error(), "clipboard unavailable");
  EXPECT_FALSE(gate_->skip_next.load());
  poison_lock();
  EXPECT_EQ(invoke("copy_snippet", {{"id", "greeting"}}).error(), "internal error: database lock poisoned");
}

}  // namespace
}  // namespace quorvane::commands::testing
