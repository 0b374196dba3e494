/*
 * Runs the snippet and collection commands through the dispatcher, so that argument checks, stored
 * rows and JSON answers are tested together. Most tests compare an answer or error text and then
 * look again through a list command or a query, to see that a refused call left nothing behind and
 * an accepted one changed only what it should. Rows with fixed timestamps are inserted by SQL
 * where the order of a list matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_fixture.h"

namespace quorvane::commands::testing {
namespace {

using nlohmann::json;

class SnippetCommands : public CommandTest {};
class CollectionCommands : public CommandTest {};

// Keeps the order of the list, which lets one comparison check both its content and its sorting. A
// value that is no string throws and fails the test.
std::vector<std::string> field_of_each(const nlohmann::ordered_json& list, const char* key) {
  std::vector<std::string> values;
  for (const auto& entry : list) values.push_back(entry[key].get<std::string>());
  return values;
}

TEST_F(SnippetCommands, CreationTrimsBothAndRefusesBlanks) {
  struct Case {
    json draft;
    std::string error;
  };
  const std::string prefix = "invalid args `draft` for command `create_snippet`: ";
  const Case cases[] = {
      {{{"title", " \n"}, {"body", "text"}}, "invalid input: snippet title and body required"},
      {{{"title", "Title"}, {"body", "\u3000"}}, "invalid input: snippet title and body required"},
      {{{"title", "Title"}}, prefix + "missing field `body`"},
      {{{"title", 1}, {"body", "b"}}, prefix + "invalid type: integer `1`, expected a string"},
      {json("draft"), prefix + "invalid type: string \"draft\", expected struct SnippetDraft"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.draft.dump());
    EXPECT_EQ(invoke("create_snippet", json{{"draft", c.draft}}).error(), c.error);
  }
  // No refused draft left a row.
  EXPECT_EQ(query("SELECT count(*) FROM snippets"), (Rows{{"0"}}));

  // The unknown key x is ignored, not refused.
  auto created =
      invoke("create_snippet", json{{"draft", {{"title", "  Sign-off "}, {"body", "\tRegards\n"}, {"x", 1}}}});
  ASSERT_TRUE(created.ok) << created.json;
  const auto snippet = created.value();
  std::vector<std::string> keys;
  // The answer is ordered JSON, so its keys come in the order the command wrote them; a plain json
  // would sort them and hide a change.
  for (const auto& [key, value] : snippet.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "title", "body", "created_at", "updated_at"}));
  EXPECT_EQ(snippet["title"], "Sign-off");
  EXPECT_EQ(snippet["body"], "Regards");
  EXPECT_EQ(snippet["created_at"], snippet["updated_at"]);
  EXPECT_EQ(snippet["id"].get<std::string>().size(), 36u);
  EXPECT_EQ(invoke("list_snippets").value(), nlohmann::ordered_json::array({snippet}));
}

TEST_F(SnippetCommands, UpdatesKeepTheBodyAsGivenAndMoveTheSnippetToTheFront) {
  // Fixed times a month apart make the first order certain: the snippet updated last comes first.
  exec(
      "INSERT INTO snippets VALUES ('old', 'Old', 'o', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z');"
      "INSERT INTO snippets VALUES ('new', 'New', 'n', '2024-02-01T00:00:00.000Z', '2024-02-01T00:00:00.000Z');");
  EXPECT_EQ(field_of_each(invoke("list_snippets").value(), "id"), (std::vector<std::string>{"new", "old"}));

  // An update is more lenient than creation: the title is trimmed but may end up empty, and the
  // body keeps its spaces.
  auto updated = invoke("update_snippet", json{{"id", "old"}, {"draft", {{"title", "   "}, {"body", "  spaced  "}}}});
  ASSERT_TRUE(updated.ok) << updated.json;
  EXPECT_EQ(updated.value()["title"], "");
  EXPECT_EQ(updated.value()["body"], "  spaced  ");
  EXPECT_EQ(updated.value()["created_at"], "2024-01-01T00:00:00.000Z");
  // The new updated_at is what moves "old" ahead of "new" in the next list, while created_at
  // stays.
  EXPECT_NE(updated.value()["updated_at"], "2024-01-01T00:00:00.000Z");
  EXPECT_EQ(field_of_each(invoke("list_snippets").value(), "id"), (std::vector<std::string>{"old", "new"}));

  const json draft = {{"title", "t"}, {"body", "b"}};
  // Ids are not trimmed: "old " with a space at its end matches no snippet, though "old" exists.
  EXPECT_EQ(invoke("update_snippet", json{{"id", "old "}, {"draft", draft}}).error(), "item not found");
  EXPECT_EQ(invoke("delete_snippet", json{{"id", "nope"}}).error(), "item not found");
  EXPECT_EQ(invoke("delete_snippet", json{{"id", "new"}}).json, "null");
  EXPECT_EQ(field_of_each(invoke("list_snippets").value(), "id"), (std::vector<std::string>{"old"}));
}

TEST_F(CollectionCommands, CreationTrimsTheNameAndKeepsTheColourAsGiven) {
  struct Case {
    json draft;
    std::string name;
    std::string color;
  };
  // A missing colour and a null one both get the default. An empty string counts as given and is
  // stored empty, and spaces around a colour stay.
  const Case cases[] = {
      {{{"name", "  Work "}}, "Work", "#3EE8F4"},
      {{{"name", "Null"}, {"color", nullptr}}, "Null", "#3EE8F4"},
      {{{"name", "Empty"}, {"color", ""}}, "Empty", ""},
      {{{"name", "Given"}, {"color", " #ff00aa "}}, "Given", " #ff00aa "},
  };
  std::vector<std::string> names;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.draft.dump());
    auto created = invoke("create_collection", json{{"draft", c.draft}});
    ASSERT_TRUE(created.ok) << created.json;
    EXPECT_EQ(created.value()["name"], c.name);
    EXPECT_EQ(created.value()["color"], c.color);
    // A new collection answers with a count of 0, the same shape that list_collections gives.
    EXPECT_EQ(created.value()["item_count"], 0);
    names.push_back(c.name);
  }
  const auto listed = invoke("list_collections").value();
  EXPECT_EQ(field_of_each(listed, "name"), names);  // oldest first
  std::vector<std::string> keys;
  for (const auto& [key, value] : listed[0].items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "color", "created_at", "item_count"}));

  const std::string prefix = "invalid args `draft` for command `create_collection`: ";
  EXPECT_EQ(invoke("create_collection", json{{"draft", {{"name", "\t"}}}}).error(),
            "invalid input: collection name required");
  EXPECT_EQ(invoke("create_collection", json{{"draft", {{"color", "#fff"}}}}).error(), prefix + "missing field `name`");
  EXPECT_EQ(invoke("create_collection", json{{"draft", {{"name", "n"}, {"color", 3}}}}).error(),
            prefix + "invalid type: integer `3`, expected a string");
  // Still the four from the cases: the three refused drafts added nothing.
  EXPECT_EQ(invoke("list_collections").value().size(), 4u);
}

TEST_F(CollectionCommands, MembershipIsKeptOnceAndUnknownIdsFail) {
  insert_item({.id = "a", .plain_text = "a"});
  insert_item({.id = "b", .plain_text = "b"});
  add_collection("c");
  const auto add = [&](const char* collection, const char* item) {
    return invoke("add_to_collection", json{{"collectionId", collection}, {"itemId", item}});
  };
  EXPECT_EQ(add("c", "a").json, "null");
  // The time of the first adding is kept to show that adding again succeeds but leaves the
  // existing row alone and doesn't replace it.
  const auto first_added = query("SELECT added_at FROM collection_items");
  EXPECT_TRUE(add("c", "a").ok);
  EXPECT_EQ(query("SELECT added_at FROM collection_items"), first_added);
  EXPECT_TRUE(add("c", "b").ok);
  EXPECT_EQ(invoke("list_collections").value()[0]["item_count"], 2);

  // An unknown item or collection is refused by the store itself, so the answer is the general
  // text and not "item not found".
  EXPECT_EQ(add("c", "nope").error(), "database error");
  EXPECT_EQ(add("nope", "a").error(), "database error");
  // Arguments are named in camel case; with snake case both are missing, and the error names
  // collectionId.
  EXPECT_EQ(invoke("add_to_collection", json{{"collection_id", "c"}, {"item_id", "a"}}).error(),
            "invalid args `collectionId` for command `add_to_collection`: command add_to_collection missing required "
            "key collectionId");

  // Deleting an item takes it out of its collections.
  EXPECT_TRUE(invoke("delete_item", json{{"id", "b"}}).ok);
  EXPECT_EQ(invoke("list_collections").value()[0]["item_count"], 1);

  // Removing what was never a member is no error, unlike deleting an unknown collection further
  // down.
  const json missing = {{"collectionId", "c"}, {"itemId", "never added"}};
  EXPECT_EQ(invoke("remove_from_collection", missing).json, "null");
  EXPECT_EQ(invoke("remove_from_collection", json{{"collectionId", "c"}, {"itemId", "a"}}).json, "null");
  EXPECT_EQ(invoke("list_collections").value()[0]["item_count"], 0);

  EXPECT_EQ(invoke("delete_collection", json{{"id", "nope"}}).error(), "item not found");
  // Item a is added again so that the collection has a member when it is deleted. The membership
  // must go with it and the item itself must stay.
  EXPECT_TRUE(add("c", "a").ok);
  EXPECT_EQ(invoke("delete_collection", json{{"id", "c"}}).json, "null");
  EXPECT_EQ(query("SELECT id FROM clipboard_items"), (Rows{{"a"}}));
  EXPECT_EQ(query("SELECT count(*) FROM collection_items"), (Rows{{"0"}}));
}

// None of the ids used here was ever inserted, yet each command answers with the lock's text, so
// the lock is checked before a row is looked for. The arguments are well formed because a bad one
// would give its own error.
TEST_F(CollectionCommands, APoisonedLockChangesNothing) {
  poison_lock();
  const json id = {{"id", "x"}};
  const json member = {{"collectionId", "c"}, {"itemId", "a"}};
  for (const auto& [command, args] : std::vector<std::pair<std::string, json>>{
           {"list_collections", {}},
           {"create_collection", {{"draft", {{"name", "n"}}}}},
           {"delete_collection", id},
           {"add_to_collection", member},
           {"remove_from_collection", member},
           {"list_snippets", {}},
           {"create_snippet", {{"draft", {{"title", "t"}, {"body", "b"}}}}},
           {"update_snippet", {{"id", "x"}, {"draft", {{"title", "t"}, {"body", "b"}}}}},
           {"delete_snippet", id}}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(invoke(command, args).error(), "internal error: database lock poisoned");
  }
}

}  // namespace
}  // namespace quorvane::commands::testing
