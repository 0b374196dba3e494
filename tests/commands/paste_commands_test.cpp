#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <thread>

#include "clipboard/monitor/monitor_loop.h"
#include "commands/synthetic_paste.h"
#include "desktop_fixture.h"
#include "shelf/previous_app.h"
#include "shelf/shelf_state.h"

namespace quorvane::commands::testing {
namespace {

using nlohmann::json;
using platform::kStringType;
using platform::PasteKeystroke;

// Answers are compared as text, so the order of the two keys is part of what is checked.
constexpr const char* kPasted = R"({"pasted":true,"error":null})";
constexpr const char* kCopiedOnly = R"({"pasted":false,"error":null})";

class PasteCommands : public DesktopCommandTest {
 protected:
  // The base fixture is set up first, since the rows need its database. Other tests count on these
  // four rows: one of each text kind used here, and "no-text", which has nothing to paste.
  void SetUp() override {
    DesktopCommandTest::SetUp();
    insert_item({.id = "a", .plain_text = "alpha"});
    insert_item({.id = "b", .kind = "url", .plain_text = "https://example.com/b"});
    insert_item({.id = "c", .kind = "rich_text", .plain_text = "gamma", .rich_text = "<b>gamma</b>"});
    insert_item({.id = "no-text", .kind = "unsupported"});
  }
  // A pasteboard without a string shows as "<no text>", which no test expects, so a comparison
  // against it fails readably.
  std::string pasteboard_text() const { return pasteboard_data(kStringType).value_or("<no text>"); }
  // The value is placed in the SQL as it stands, so it must not contain a single quote. An UPDATE
  // alone adds no row; the setting has to exist already.
  void set_paste_behavior(const std::string& value) {
    exec("UPDATE settings SET value = '" + value + "' WHERE key = 'paste_behavior';");
  }
};

TEST_F(PasteCommands, PasteItemWritesThenPostsTheKeystrokeAndTheRowStaysAsItWas) {
  // The row's state is taken before the paste and compared after it, and again after the monitor
  // has run, so neither may count the paste as a new copy of the item.
  const std::string before = copy_state("c");
  auto answer = invoke("paste_item", {{"id", "c"}});
  ASSERT_TRUE(answer.ok) << answer.json;
  EXPECT_EQ(answer.json, kPasted);
  EXPECT_EQ(pasteboard_text(), "gamma");
  EXPECT_EQ(pasteboard_types(), std::vector<std::string>{std::string(kStringType)}) << "no HTML is written";
  EXPECT_EQ(keyboard_->keystrokes(), 1);
  EXPECT_EQ(copy_state("c"), before);

  // The monitor skips the program's own write and takes up the user's next copy (rows of any age are kept).
  exec("UPDATE settings SET value = '0' WHERE key = 'retention_days';");
  clipboard::monitor::MonitorContext monitor{*pasteboard_,
                                             *workspace_,
                                             *db_,
                                             paths_,
                                             *gate_,
                                             [](const auto&) {},
                                             [](std::string, std::vector<std::uint8_t>) {},
                                             [](std::string_view) {}};
  // Sets the remembered change count back, so that the first poll sees the paste's write as a
  // change and has to use up `skip_next` rather than find nothing new.
  gate_->last_change_count = 0;
  clipboard::monitor::poll_once(monitor);
  EXPECT_FALSE(gate_->skip_next.load());
  EXPECT_EQ(copy_state("c"), before);
  // Still the four rows of SetUp. The user's copy that follows is the fifth, which shows that the
  // skip held for one change only.
  EXPECT_EQ(row_count(), 4);
  pasteboard_->set_text("the user's own copy");
  clipboard::monitor::poll_once(monitor);
  EXPECT_EQ(row_count(), 5);
}

TEST_F(PasteCommands, EveryKeystrokeFailureIsAnOutcomeAfterTheWrite) {
  struct Case {
    bool trusted;
    PasteKeystroke keystroke;
    const char* outcome;
    int keystrokes;
  };
  // Without the permission no keystroke is tried, hence a count of 0 even though the keyboard
  // would have posted one. The other failures come from the attempt itself, which counts as 1.
  const Case cases[] = {
      {false, PasteKeystroke::Posted, R"({"pasted":false,"error":"accessibility_permission_required"})", 0},
      {true, PasteKeystroke::EventSourceFailed, R"({"pasted":false,"error":"event_source_failed"})", 1},
      {true, PasteKeystroke::KeyDownFailed, R"({"pasted":false,"error":"key_down_failed"})", 1},
      {true, PasteKeystroke::KeyUpFailed, R"({"pasted":false,"error":"key_up_failed"})", 1},
      // A stock xterm in front: no key pastes its clipboard.
      {true, PasteKeystroke::NoPasteKey, R"({"pasted":false,"error":"paste_target_unavailable"})", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome);
    keyboard_->set_trusted(c.trusted);
    keyboard_->set_keystroke_result(c.keystroke);
    const int before = keyboard_->keystrokes();
    // Replaces what the previous case left, so the first command of this case must write "alpha"
    // itself.
    pasteboard_->set_text("other");
    for (const auto& [command, args] :
         {std::pair{"paste_item", json{{"id", "a"}}}, std::pair{"paste_items_joined", json{{"ids", {"a"}}}},
          std::pair{"paste_items_one_by_one", json{{"ids", {"a"}}}}}) {
      SCOPED_TRACE(command);
      auto answer = invoke(command, args);
      ASSERT_TRUE(answer.ok) << answer.json;
      EXPECT_EQ(answer.json, c.outcome);
      EXPECT_EQ(pasteboard_text(), "alpha");
    }
    // Three commands ran in this case, each with one attempt or none.
    EXPECT_EQ(keyboard_->keystrokes() - before, 3 * c.keystrokes);
  }
}

TEST_F(PasteCommands, CopyOnlyWritesAndPostsNothing) {
  set_paste_behavior("copy_only");
  // In a real paste the missing permission would give an error; here the answer's error must stay
  // null, so copy-only ends before the permission matters.
  keyboard_->set_trusted(false);
  // A remembered application is set so that a wrongly started activation would show in
  // activated_windows().
  shelf::PREVIOUS_APP_PID = 4242;
  // The queue holds only "b" for paste_next_queued. That command must run before
  // paste_items_one_by_one, which replaces the queue with the rest of its own ids.
  queue_->replace({"b"});
  for (const auto& [command, args, text] : {std::tuple{"paste_item", json{{"id", "a"}}, "alpha"},
                                            std::tuple{"paste_items_joined", json{{"ids", {"a", "c"}}}, "alpha\ngamma"},
                                            std::tuple{"paste_next_queued", json::object(), "https://example.com/b"},
                                            std::tuple{"paste_items_one_by_one", json{{"ids", {"c", "a"}}}, "gamma"}}) {
    SCOPED_TRACE(command);
    auto answer = invoke(command, args);
    ASSERT_TRUE(answer.ok) << answer.json;
    EXPECT_EQ(answer.json, kCopiedOnly);
    EXPECT_EQ(pasteboard_text(), text);
  }
  EXPECT_EQ(keyboard_->keystrokes(), 0);
  EXPECT_TRUE(workspace_->activated_windows().empty()) << "nothing activated";
  // Any other value pastes.
  set_paste_behavior("Copy_Only");
  // The setting is compared with its case, so "Copy_Only" pastes. For that the permission is
  // needed again, and -1 clears the remembered application so that no window has to come forward.
  keyboard_->set_trusted(true);
  shelf::PREVIOUS_APP_PID = -1;
  EXPECT_EQ(invoke("paste_item", {{"id", "a"}}).json, kPasted);
}

TEST_F(PasteCommands, KeysGoOnlyIntoTheRememberedWindowOnceItIsInFront) {
  using Clock = std::chrono::steady_clock;
  using std::chrono::milliseconds;
  // The three windows differ in process and id. The shelf's window has this process's own pid,
  // which is how the program's own window can be told from others.
  const platform::FrontWindow editor{4242, 0x1a00007};
  const platform::FrontWindow own_shelf{::getpid(), 0x3e00003};
  const platform::FrontWindow other{99, 0x2c00001};
  const std::string unavailable = R"({"pasted":false,"error":"paste_target_unavailable"})";
  shelf::PREVIOUS_APP_PID = editor.pid;
  shelf::PREVIOUS_APP_WINDOW = editor.window;
  struct Case {
    const char* what;
    std::vector<platform::FrontWindow> windows;  // what activation may bring forward
    platform::FrontWindow front;                 // in front when the paste begins
    bool slow;                                   // the desktop leaves the front window as it was
    std::string outcome;
  };
  // Process and window id must both match the remembered pair: the same id under pid 99 fails, and
  // so does another window of pid 4242. Only the first case posts a key.
  const Case cases[] = {
      {"brought forward", {editor}, own_shelf, false, kPasted},
      // The remembered window closed while the shelf was open: the keys would land in the shelf's search box.
      {"closed", {}, own_shelf, false, unavailable},
      {"its id now another process's", {platform::FrontWindow{99, editor.window}}, own_shelf, false, unavailable},
      {"another window of its process", {platform::FrontWindow{editor.pid, 0x1a00042}}, own_shelf, false, unavailable},
      // Another window took the focus and the desktop never brought the remembered one forward.
      {"another window keeps the focus", {editor}, other, true, unavailable},
  };
  int keystrokes = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    workspace_->set_windows(c.windows);
    workspace_->set_front_window(c.front);
    workspace_->set_slow_to_bring_forward(c.slow);
    // Overwritten each round, so "alpha" afterwards proves that this round's paste wrote it, even
    // where no key was posted.
    pasteboard_->set_text("before");
    const auto started = Clock::now();
    EXPECT_EQ(invoke("paste_item", {{"id", "a"}}).json, c.outcome);
    // Failures wait as well: a paste with a remembered window never answers sooner than this,
    // whether or not the window came forward.
    EXPECT_GE(Clock::now() - started, milliseconds(120));
    EXPECT_EQ(pasteboard_text(), "alpha") << "the item stays on the clipboard";
    // A running total, since the keyboard counts over the whole test; refused rounds must leave it
    // unchanged.
    if (c.outcome == kPasted) ++keystrokes;
    EXPECT_EQ(keyboard_->keystrokes(), keystrokes);
  }
  workspace_->set_slow_to_bring_forward(false);

  // Never opened: the keystroke goes at once to the window in front, nothing is activated; never into the
  // program's own window.
  shelf::PREVIOUS_APP_PID = -1;
  shelf::PREVIOUS_APP_WINDOW = 0;
  // Taken after the cases above, which did activate windows, so that the two pastes below can be
  // shown to add none.
  const auto activations = workspace_->activated_windows().size();
  workspace_->set_front_window(other);
  const auto started = Clock::now();
  EXPECT_EQ(invoke("paste_item", {{"id", "a"}}).json, kPasted);
  // Below the 120 ms lower bound of the cases above, so no activation wait can have taken place.
  EXPECT_LT(Clock::now() - started, milliseconds(100));
  workspace_->set_front_window(own_shelf);
  EXPECT_EQ(invoke("paste_item", {{"id", "a"}}).json, unavailable);
  EXPECT_EQ(workspace_->activated_windows().size(), activations);
  // Two pastes but one more keystroke: the second had the shelf's own window in front and posted
  // nothing.
  EXPECT_EQ(keyboard_->keystrokes(), keystrokes + 1);
}

TEST_F(PasteCommands, ThePasteWaitsOffTheCallingThreadAndPostsOnceTheShelfHasHidden) {
  const platform::FrontWindow editor{4242, 0x1a00007};
  workspace_->set_windows({editor});
  workspace_->set_front_window(platform::FrontWindow{::getpid(), 0x3e00003});
  shelf::PREVIOUS_APP_PID = editor.pid;
  shelf::PREVIOUS_APP_WINDOW = editor.window;
  shelf::SHELF_CLOSING = true;  // closed, not hidden yet

  for (const char* command : {"paste_item", "paste_snippet"}) {
    SCOPED_TRACE(command);
    // Set again in each round, because the round before cleared it to let its paste finish.
    shelf::SHELF_CLOSING = true;
    // The snippet is added in the second round only; adding the same id twice would break the
    // insert.
    if (std::string_view(command) == "paste_snippet") {
      exec(
          "INSERT INTO snippets (id, title, body, created_at, updated_at) VALUES ('s', 'S', 'body', "
          "'2025-01-01T00:00:00.000Z', '2025-01-01T00:00:00.000Z')");
    }
    const int keystrokes = keyboard_->keystrokes();
    // start() returns without waiting for the answer, unlike invoke(), so the test can look at the
    // paste while it is held up.
    const PendingAnswer pending = start(command, json{{"id", std::string_view(command) == "paste_item" ? "a" : "s"}});
    // The command has returned, and the paste waits for the shelf to hide before it posts the keys.
    EXPECT_FALSE(pending.answered());
    // Sleeping past the activation wait rules that wait out as the reason: if no key has been
    // posted by now, it is the closing shelf that holds the paste back.
    std::this_thread::sleep_for(kActivationWait + std::chrono::milliseconds(50));
    EXPECT_EQ(keyboard_->keystrokes(), keystrokes);
    // Clearing the flag stands for the shelf having hidden; only then may the answer and the
    // single keystroke come.
    shelf::SHELF_CLOSING = false;
    EXPECT_EQ(pending.wait().json, kPasted);
    EXPECT_EQ(keyboard_->keystrokes(), keystrokes + 1);
  }
}

TEST_F(PasteCommands, JoinedTextsUseTheExactSeparator) {
  struct Case {
    json args;
    std::string text;
  };
  // Separator names are matched with their case, and an unknown one, null or none at all falls
  // back to a newline, so "Comma" joins with "\n". Ids that are missing or without text are left
  // out together with their separator, and a repeated id is pasted again: a, missing, no-text, a
  // gives "alpha\nalpha".
  const Case cases[] = {
      {{{"ids", {"a", "b", "c"}}, {"separator", "comma"}}, "alpha, https://example.com/b, gamma"},
      {{{"ids", {"a", "b"}}, {"separator", "tab"}}, "alpha\thttps://example.com/b"},
      {{{"ids", {"a", "b"}}, {"separator", "space"}}, "alpha https://example.com/b"},
      {{{"ids", {"a", "b"}}, {"separator", "Comma"}}, "alpha\nhttps://example.com/b"},
      {{{"ids", {"a", "b"}}, {"separator", "newline"}}, "alpha\nhttps://example.com/b"},
      {{{"ids", {"a", "b"}}, {"separator", nullptr}}, "alpha\nhttps://example.com/b"},
      {{{"ids", {"a", "missing", "no-text", "a"}}}, "alpha\nalpha"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.dump());
    pasteboard_->set_text("before");
    // Cleared first, so that finding it set afterwards shows this paste did it.
    gate_->skip_next = false;
    auto answer = invoke("paste_items_joined", c.args);
    ASSERT_TRUE(answer.ok) << answer.json;
    EXPECT_EQ(answer.json, kPasted);
    EXPECT_EQ(pasteboard_text(), c.text);
    EXPECT_TRUE(gate_->skip_next.load());
  }
}

TEST_F(PasteCommands, RefusedInputAndFailedWritesAnswerTheErrorWithoutAKeystroke) {
  struct Case {
    const char* command;
    json args;
    std::string answer;
  };
  // Ids are not trimmed here: " a" is not "a", so that selection finds nothing. When no text is
  // left to join, one item found without text is enough to change the answer from "item not found"
  // to "unsupported clipboard payload".
  const Case cases[] = {
      {"paste_item", {{"id", " "}}, "invalid input: id required"},
      {"paste_item", {{"id", "missing"}}, "item not found"},
      {"paste_item", {{"id", "no-text"}}, "unsupported clipboard payload"},
      {"paste_items_joined", {{"ids", json::array()}}, "invalid input: nothing selected"},
      // Nothing to paste: the clipboard keeps what it holds.
      {"paste_items_joined", {{"ids", {"missing", " a"}}}, "item not found"},
      {"paste_items_joined",
       {{"ids", {"missing", "no-text"}}, {"separator", "comma"}},
       "unsupported clipboard payload"},
      {"paste_items_one_by_one", {{"ids", json::array()}}, "invalid input: nothing selected"},
      {"paste_items_one_by_one", {{"ids", {"missing", "a"}}}, "item not found"},
      {"paste_items_joined",
       {{"ids", {"a"}}, {"separator", 5}},
       "invalid args `separator` for command `paste_items_joined`: invalid type: integer `5`, expected a string"},
      {"paste_items_one_by_one",
       {{"ids", "a"}},
       "invalid args `ids` for command `paste_items_one_by_one`: invalid type: string \"a\", expected a sequence"},
  };
  // The queue and the pasteboard get known contents, so the checks after the loop can show that
  // none of the refused commands touched them.
  queue_->replace({"c"});
  pasteboard_->set_text("before");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + (" " + c.args.dump()));
    auto answer = invoke(c.command, c.args);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error(), c.answer);
  }
  EXPECT_EQ(keyboard_->keystrokes(), 0);
  EXPECT_EQ(pasteboard_text(), "before");
  EXPECT_FALSE(gate_->skip_next.load());
  EXPECT_EQ(queue_->take_first(), "c") << "a failed one-by-one paste leaves the queue as it was";

  pasteboard_->fail_writes(true);
  for (const auto& [command, args] :
       {std::pair{"paste_item", json{{"id", "a"}}}, std::pair{"paste_items_joined", json{{"ids", {"a"}}}}}) {
    // Set beforehand to show that a failed write ends with it cleared. Left set, it would make the
    // monitor skip the user's next copy.
    gate_->skip_next = true;
    EXPECT_EQ(invoke(command, args).error(), "clipboard unavailable");
    EXPECT_FALSE(gate_->skip_next.load());
  }
  pasteboard_->fail_writes(false);

  // These two steps cannot be undone within the test, so they come last. The poisoned lock is
  // reported ahead of the missing table, because the lock is needed before any query runs.
  exec("DROP TABLE clipboard_items;");
  EXPECT_EQ(invoke("paste_items_joined", {{"ids", {"a"}}}).error(), "database error");
  poison_lock();
  EXPECT_EQ(invoke("paste_items_joined", {{"ids", {"a"}}}).error(), "internal error: database lock poisoned");
  EXPECT_EQ(keyboard_->keystrokes(), 0);
}

TEST_F(PasteCommands, OneByOneQueuesTheRestAndTheQueueRunsDry) {
  // Leftovers of an earlier selection must be replaced, not added to: neither of these ids may
  // turn up in the pastes below.
  queue_->replace({"left", "over"});
  ASSERT_EQ(invoke("paste_items_one_by_one", {{"ids", {"a", "b", "c"}}}).json, kPasted);
  EXPECT_EQ(pasteboard_text(), "alpha");
  EXPECT_EQ(invoke("paste_next_queued").json, kPasted);
  EXPECT_EQ(pasteboard_text(), "https://example.com/b");
  EXPECT_EQ(invoke("paste_next_queued").json, kPasted);
  EXPECT_EQ(pasteboard_text(), "gamma");
  // Asked twice, since an empty queue has to answer the same way again; it is an outcome, not an
  // error, and leaves the pasteboard as it was.
  for (int round = 0; round < 2; ++round) {
    auto empty = invoke("paste_next_queued");
    ASSERT_TRUE(empty.ok);
    EXPECT_EQ(empty.json, R"({"pasted":false,"error":"queue_empty"})");
  }
  EXPECT_EQ(pasteboard_text(), "gamma");
  // One for each of a, b and c; the two calls on the empty queue posted none.
  EXPECT_EQ(keyboard_->keystrokes(), 3);

  // One id leaves nothing queued; a queued id that is gone fails and is not put back.
  ASSERT_EQ(invoke("paste_items_one_by_one", {{"ids", {"a"}}}).json, kPasted);
  EXPECT_EQ(invoke("paste_next_queued").json, R"({"pasted":false,"error":"queue_empty"})");
  // "a" is pasted at once, leaving "gone" and "b" queued. The call that fails on "gone" has
  // already taken it out, so the next call reaches "b" instead of failing again.
  ASSERT_EQ(invoke("paste_items_one_by_one", {{"ids", {"a", "gone", "b"}}}).json, kPasted);
  EXPECT_EQ(invoke("paste_next_queued").error(), "item not found");
  EXPECT_EQ(invoke("paste_next_queued").json, kPasted);
  EXPECT_EQ(pasteboard_text(), "https://example.com/b");
}

}  // namespace
}  // namespace quorvane::commands::testing
