/*
 * Runs the commands that change stored items (pinning, deleting, clearing, purging and editing
 * text) and checks the answer against what is then in the tables and the images folder. Rows,
 * collections and files are put in place directly, so each test starts from a known state and
 * reads the result back with its own SQL. Refused calls are checked for their exact error text,
 * and several also for leaving the store as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clipboard/content_hash.h"
#include "command_fixture.h"

namespace quorvane::commands::testing {
namespace {

using nlohmann::json;

class ItemCommands : public CommandTest {
 protected:
  // Sorted by id, so the expected rows do not depend on the order of insertion. Each row is a list
  // of column texts, in which numbers are text as well.
  Rows ids() { return query("SELECT id FROM clipboard_items ORDER BY id"); }
};

TEST_F(ItemCommands, PinningFindsTheIdExactlyAndAnswersTheStoredItem) {
  insert_item({.id = "a", .plain_text = "alpha"});
  struct Case {
    json args;
    bool ok;
    std::string error;
  };
  // Trimming serves only to detect a blank id. The lookup takes the id as sent, so "a " is not
  // found although "a" exists.
  const Case cases[] = {
      {{{"id", " \t"}, {"pinned", true}}, false, "invalid input: id required"},
      {{{"id", "a "}, {"pinned", true}}, false, "item not found"},
      {{{"id", "missing"}, {"pinned", true}}, false, "item not found"},
      {{{"id", "a"}, {"pinned", "true"}},
       false,
       "invalid args `pinned` for command `set_item_pinned`: invalid type: string \"true\", expected a boolean"},
      {{{"id", "a"}},
       false,
       "invalid args `pinned` for command `set_item_pinned`: command set_item_pinned missing "
       "required key pinned"},
      {{{"id", "a"}, {"pinned", true}}, true, ""},
      // Pinning a pinned item again is fine.
      {{{"id", "a"}, {"pinned", true}}, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.dump());
    auto answer = invoke("set_item_pinned", c.args);
    EXPECT_EQ(answer.ok, c.ok) << answer.json;
    // Checked for successes too, where the error text is empty.
    EXPECT_EQ(answer.error(), c.error);
    if (answer.ok) {
      EXPECT_EQ(answer.value()["is_pinned"], true);
      EXPECT_EQ(answer.value().size(), 20u);
    }
  }
  EXPECT_EQ(invoke("set_item_pinned", json{{"id", "a"}, {"pinned", false}}).value()["is_pinned"], false);
  // The answer alone could be right without a write, so the column is read back.
  EXPECT_EQ(query("SELECT is_pinned FROM clipboard_items"), (Rows{{"0"}}));
}

TEST_F(ItemCommands, DeletingRemovesTheRowItsMembershipsAndThenItsFile) {
  insert_item({.id = "img", .kind = "image", .image_path = "images/img.png"});
  insert_item({.id = "gone", .kind = "image", .image_path = "images/gone.png"});
  // Leads out of the images folder to the database file, which must still be there at the end.
  insert_item({.id = "bad", .kind = "image", .image_path = "images/../quorvane.sqlite3"});
  // Only this file is created; "images/gone.png" never exists, for the case further down.
  write_file("images/img.png");
  add_collection("c1");
  add_collection("c2");
  add_member("c1", "img");
  add_member("c2", "img");

  EXPECT_EQ(invoke("delete_item", json{{"id", ""}}).error(), "invalid input: id required");
  auto deleted = invoke("delete_item", json{{"id", "img"}});
  EXPECT_TRUE(deleted.ok);
  EXPECT_EQ(deleted.json, "null");
  EXPECT_FALSE(file_exists("images/img.png"));
  // Both memberships went with the item, one in each collection.
  EXPECT_EQ(query("SELECT count(*) FROM collection_items"), (Rows{{"0"}}));
  EXPECT_EQ(invoke("delete_item", json{{"id", "img"}}).error(), "item not found");

  // A file that is already gone is no error; a stored path that fails the check is, though the row is gone.
  EXPECT_TRUE(invoke("delete_item", json{{"id", "gone"}}).ok);
  EXPECT_EQ(invoke("delete_item", json{{"id", "bad"}}).error(), "invalid input: invalid image path");
  EXPECT_TRUE(ids().empty());
  EXPECT_TRUE(file_exists("quorvane.sqlite3"));
  // An array carries no named arguments, so the id counts as missing even though it stands in the
  // array.
  EXPECT_EQ(invoke("delete_item", json::array({"img"})).error(),
            "invalid args `id` for command `delete_item`: command delete_item missing required key id");
}

TEST_F(ItemCommands, ClearingKeepsPinnedAndCollectedItemsAndPurgingTakesUnpinnedSecrets) {
  insert_item({.id = "plain", .kind = "image", .image_path = "images/plain.png"});
  insert_item({.id = "pinned", .plain_text = "p", .pinned = true});
  insert_item({.id = "member", .kind = "image", .image_path = "images/member.png"});
  insert_item({.id = "secret member", .plain_text = "s", .sensitive = true});
  insert_item({.id = "pinned secret", .plain_text = "s", .pinned = true, .sensitive = true});
  insert_item({.id = "secret", .plain_text = "s", .sensitive = true});
  for (const char* file : {"images/plain.png", "images/member.png"}) write_file(file);
  add_collection("c");
  add_member("c", "member");
  add_member("c", "secret member");

  auto purged = invoke("purge_secrets");
  // "secret" and "secret member": a collection does not protect a secret from purging, but a pin
  // does, so "pinned secret" stays.
  EXPECT_EQ(purged.json, "2");
  EXPECT_EQ(ids(), (Rows{{"member"}, {"pinned"}, {"pinned secret"}, {"plain"}}));
  EXPECT_EQ(query("SELECT item_id FROM collection_items"), (Rows{{"member"}}));

  auto cleared = invoke("clear_unpinned_history");
  // Of the four rows left, only "plain" is neither pinned nor in a collection. Its file goes with
  // it, while the file of "member" stays.
  EXPECT_EQ(cleared.json, "1");
  EXPECT_EQ(ids(), (Rows{{"member"}, {"pinned"}, {"pinned secret"}}));
  EXPECT_FALSE(file_exists("images/plain.png"));
  EXPECT_TRUE(file_exists("images/member.png"));
  // Nothing left to clear is a success with the count 0, not an error.
  EXPECT_EQ(invoke("clear_unpinned_history", json(nullptr)).json, "0");

  // A collection's items lose their protection with it.
  EXPECT_TRUE(invoke("delete_collection", json{{"id", "c"}}).ok);
  // "member" was kept only by its collection, so now its row and its file go. The two pinned rows
  // are not counted.
  EXPECT_EQ(invoke("clear_unpinned_history").json, "1");
  EXPECT_FALSE(file_exists("images/member.png"));
}

TEST_F(ItemCommands, TextUpdatesHashTheKindAndCountBytes) {
  insert_item({.id = "rich", .kind = "rich_text", .plain_text = "old", .rich_text = "<b>old</b>", .byte_size = 3});
  insert_item({.id = "link", .kind = "url", .plain_text = "https://a.example/", .link_title = "A"});

  struct Case {
    std::string id;
    std::string text;
    std::string kind;
  };
  // The first text has 9 characters but 15 bytes in UTF-8, so the size check tells the two counts
  // apart. The second shows that a single blank is accepted as text; only the empty text is
  // refused.
  const Case cases[] = {{"rich", "Grüße, 世界", "rich_text"}, {"link", " ", "url"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    auto answer = invoke("update_item_text", json{{"id", c.id}, {"text", c.text}});
    ASSERT_TRUE(answer.ok) << answer.json;
    const auto item = answer.value();
    EXPECT_EQ(item["plain_text"], c.text);
    EXPECT_EQ(item["byte_size"], c.text.size());
    EXPECT_EQ(item["kind"], c.kind);
    // The stored HTML still held the old text, so it is dropped, yet the kind stays rich_text.
    EXPECT_EQ(item["rich_text"], nullptr);
    // The hash covers the kind together with the new text, so both must be the stored ones.
    EXPECT_EQ(item["content_hash"], clipboard::compute_content_hash(c.kind, c.text));
  }
  EXPECT_EQ(invoke("update_item_text", json{{"id", "rich"}}).error(),
            "invalid args `text` for command `update_item_text`: command update_item_text missing required key text");
}

TEST_F(ItemCommands, TextUpdateRefusalsChangeNothing) {
  insert_item({.id = "a", .plain_text = "keep"});
  EXPECT_EQ(invoke("update_item_text", json{{"id", "a"}, {"text", ""}}).error(), "invalid input: text required");
  EXPECT_EQ(invoke("update_item_text", json{{"id", "a "}, {"text", "x"}}).error(), "item not found");
  // This command has no check of its own for a blank id: it is looked up like any other and not
  // found, while pinning and deleting answer "id required".
  EXPECT_EQ(invoke("update_item_text", json{{"id", ""}, {"text", "x"}}).error(), "item not found");
  EXPECT_EQ(query("SELECT plain_text, link_title FROM clipboard_items"), (Rows{{"keep", "NULL"}}));

  poison_lock();
  // The first call also has an empty text, yet the lock error is expected: the lock is taken
  // before the text is checked.
  for (const auto& [command, args] :
       std::vector<std::pair<std::string, json>>{{"update_item_text", {{"id", "a"}, {"text", ""}}},
                                                 {"set_item_pinned", {{"id", "a"}, {"pinned", true}}},
                                                 {"delete_item", {{"id", "a"}}},
                                                 {"clear_unpinned_history", {}},
                                                 {"purge_secrets", {}}}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(invoke(command, args).error(), "internal error: database lock poisoned");
  }
}

}  // namespace
}  // namespace quorvane::commands::testing
