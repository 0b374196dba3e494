/*
 * Stores rows directly, asks for them through list_history, list_pinned and get_item, and checks
 * which ids come back, in which order and with which keys. Both listings go newest first and
 * shorten long texts, while get_item gives one item whole. Expected lists therefore run against
 * the order of insertion, and a test that reads items by index relies on that. The tests that
 * poison the store lock do so as their last step, because the commands called after it answer only
 * the lock error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_fixture.h"

namespace quorvane::commands::testing {
namespace {

using nlohmann::json;

class HistoryCommands : public CommandTest {
 protected:
  // The ids that list_history gives for `args`, in answer order.
  std::vector<std::string> listed(const json& args, const char* command = "list_history") {
    auto answer = invoke(command, args);
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void. The
    // check two lines down does the early return instead, so an error text is never read as a
    // list.
    EXPECT_TRUE(answer.ok) << answer.json;
    std::vector<std::string> ids;
    if (!answer.ok) return ids;
    for (const auto& item : answer.value()) ids.push_back(item["id"].get<std::string>());
    return ids;
  }
  // Inserts `count` rows in one statement; `count` must be at least 1, since the recursion starts
  // with row 0. insert_texts(3, "t") gives t0000, t0001 and t0002 at 00:00:00, 00:00:01 and
  // 00:00:02 on 2024-01-01, so a higher number is newer. The prefix becomes part of the SQL text
  // and of the printf format, so it must hold no quote and no percent sign.
  void insert_texts(int count, const std::string& prefix, bool pinned = false) {
    exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " + std::to_string(count) +
         ") INSERT INTO clipboard_items (id, content_hash, kind, plain_text, created_at, last_copied_at, is_pinned) "
         "SELECT printf('" +
         prefix + "%04d', i), 'h', 'text', 'bulk', t, t, " + (pinned ? "1" : "0") +
         " FROM (SELECT i, strftime('%Y-%m-%dT%H:%M:%S.000Z', '2024-01-01', '+' || i || ' seconds') AS t FROM n)");
  }
};

TEST_F(HistoryCommands, SearchMatchesFourPlacesLiterallyWithAsciiCaseIgnored) {
  insert_item({.id = "percent", .plain_text = "save 50% today"});
  // The decoy for "50%": with the percent sign as a wildcard, that query would find this row too.
  insert_item({.id = "fifty", .plain_text = "save 50 euros"});
  // The decoy for "a_b", where an underscore taken as a wildcard would match the x.
  insert_item({.id = "axb", .plain_text = "axb"});
  insert_item({.id = "a_b", .plain_text = "a_b"});
  insert_item({.id = "backslash", .plain_text = R"(C:\Users)"});
  insert_item({.id = "upper", .plain_text = "HELLO World"});
  insert_item({.id = "umlaut", .plain_text = "ÄRGER"});
  // This row and the next two have the search word only in the recognized text, the application
  // name or the link title, one place each.
  insert_item({.id = "ocr", .kind = "image", .ocr_text = "invoice total"});
  insert_item({.id = "app", .kind = "image", .source_app_name = "Firefox"});
  insert_item({.id = "link", .kind = "url", .plain_text = "https://e.example/", .link_title = "Release notes"});

  struct Case {
    const char* query;
    std::vector<std::string> ids;
  };
  // The query is trimmed, so blanks and a line break around "world" do not matter. Case is ignored
  // for ASCII letters only: "hello" finds HELLO, but "ärger" does not find ÄRGER.
  const Case cases[] = {
      {"50%", {"percent"}}, {"a_b", {"a_b"}},      {R"(\U)", {"backslash"}},
      {"%", {"percent"}},   {"hello", {"upper"}},  {"  world\n", {"upper"}},
      {"ärger", {}},        {"ÄRGER", {"umlaut"}}, {"INVOICE", {"ocr"}},
      {"firefox", {"app"}}, {"release", {"link"}}, {"nothing like it", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(listed({{"query", c.query}}), c.ids);
  }
  // Blanks only, the empty text and null are no text filter: everything, newest first.
  const std::vector<std::string> all = {"link",      "app", "ocr", "umlaut", "upper",
                                        "backslash", "a_b", "axb", "fifty",  "percent"};
  for (const json& query : {json(" \t "), json(""), json(nullptr)}) EXPECT_EQ(listed({{"query", query}}), all);
}

// SQLite refuses LIKE patterns over 50,000 bytes; the capture keeps texts of up to 5,242,880.
TEST_F(HistoryCommands, AQueryAsLongAsTheLongestTextFindsItsMatchesAlike) {
  // Exactly 5,242,880 bytes: 3 for the percent sign, underscore and backslash, 5,242,872 for the
  // x's, and 5 for the ending, where Ä takes two bytes in UTF-8.
  const std::string longest = "%_\\" + std::string(5'242'880 - 8, 'x') + "ÄEnd";
  insert_item({.id = "longest", .plain_text = longest});
  // 60,000 bytes lie above the LIKE limit, so these rows and the queries of that size go beyond
  // what a pattern could hold.
  insert_item({.id = "other", .plain_text = std::string(60'000, 'y')});
  insert_item({.id = "ocr", .kind = "image", .ocr_text = std::string(60'000, 'z')});
  struct Case {
    std::string query;
    std::vector<std::string> ids;
  };
  // The query "%_" followed by x's finds nothing because a backslash comes after the underscore in
  // the stored text; as wildcards, the two signs would have matched. The last query is four bytes
  // longer than the longest text and so cannot occur in it.
  const Case cases[] = {
      {longest, {"longest"}},
      {std::string(60'000, 'X') + "ÄeND", {"longest"}},  // ASCII letters in any case, others exactly
      {std::string(60'000, 'x') + "äEnd", {}},
      {"%_\\" + std::string(60'000, 'x'), {"longest"}},
      {"%_" + std::string(60'000, 'x'), {}},  // a percent sign and an underscore match only themselves
      {std::string(60'000, 'Z'), {"ocr"}},
      {longest + "more", {}},
  };
  for (const auto& c : cases) {
    // Only the start and the size go into the trace, or a failure would print megabytes.
    SCOPED_TRACE(c.query.substr(0, 8) + "... of " + std::to_string(c.query.size()) + " bytes");
    EXPECT_EQ(listed({{"query", c.query}}), c.ids);
  }
}

TEST_F(HistoryCommands, FiltersAreTrimmedAndExact) {
  insert_item({.id = "phone", .plain_text = "from phone", .device_origin = "iphone"});
  insert_item({.id = "picture", .kind = "image", .image_path = "images/picture.png"});
  insert_item({.id = "member", .plain_text = "kept"});
  add_collection("work");
  add_collection("empty");
  add_member("work", "member");
  add_member("work", "phone");

  struct Case {
    json args;
    std::vector<std::string> ids;
  };
  // The kind is trimmed but then compared with its case, so " image " matches and "Image" does
  // not. An empty kind is no filter at all. An unknown collection gives an empty list like an
  // empty one, not an error, and a collection and a query must both match.
  const Case cases[] = {
      {{{"kind", " image "}}, {"picture"}},
      {{{"kind", "Image"}}, {}},
      {{{"kind", ""}}, {"member", "picture", "phone"}},
      {{{"origin", "iphone"}}, {"phone"}},
      {{{"origin", "iPhone"}}, {}},
      {{{"collectionId", "work"}}, {"member", "phone"}},
      {{{"collectionId", "work"}, {"query", "kept"}}, {"member"}},
      {{{"collectionId", "empty"}}, {}},
      {{{"collectionId", "no such collection"}}, {}},
      // Arguments that are not an object leave every filter absent.
      {json::array({"image"}), {"member", "picture", "phone"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.dump());
    EXPECT_EQ(listed(c.args), c.ids);
  }
}

TEST_F(HistoryCommands, LimitsAreHeldBetweenOneAndAThousand) {
  // More rows than the upper bound of 1000, so the answer to 5000 shows the bound and not a lack
  // of rows.
  insert_texts(1100, "t");
  struct Case {
    json limit;
    std::size_t count;
  };
  // Numbers out of range are moved to the nearest bound and not refused: 0 and -5 give 1, 5000
  // gives 1000. null counts as no limit given, which comes to 500 here.
  const Case cases[] = {{0, 1}, {-5, 1}, {1, 1}, {7, 7}, {5000, 1000}, {nullptr, 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit.dump());
    EXPECT_EQ(listed({{"limit", c.limit}}).size(), c.count);
  }
  // Without a limit argument the stored history limit applies, held to the same range; text that is not a number
  // gives 500.
  for (const auto& [stored, count] :
       std::vector<std::pair<std::string, std::size_t>>{{"20", 20}, {"5000", 1000}, {"lots", 500}, {"0", 1}}) {
    SCOPED_TRACE(stored);
    // A plain UPDATE is enough because a new store already has this row; without it nothing would
    // change and the count of 20 would fail.
    exec("UPDATE settings SET value = '" + stored + "' WHERE key = 'history_limit'");
    EXPECT_EQ(listed(json::object()).size(), count);
  }

  // A limit with a fraction is refused and not rounded. A wrong type is an error, unlike a number
  // out of range.
  const auto fraction = invoke("list_history", json{{"limit", 1.5}});
  EXPECT_EQ(fraction.error(),
            "invalid args `limit` for command `list_history`: invalid type: floating point `1.5`, expected i64");
  const auto text = invoke("list_history", json{{"query", 5}});
  EXPECT_EQ(text.error(),
            "invalid args `query` for command `list_history`: invalid type: integer `5`, expected a string");
}

TEST_F(HistoryCommands, ItemsCarryTwentyKeysOrTwentyOneWithAValidImagePath) {
  insert_item({.id = "text", .plain_text = "hello", .source_app_name = "Editor", .byte_size = 5});
  insert_item({.id = "image", .kind = "image", .image_path = "images/image.png", .ocr_text = "scan"});
  // The stored path begins with the images folder but leaves it again through the two dots.
  insert_item({.id = "climbing", .kind = "image", .image_path = "images/../../etc/passwd.png", .ocr_text = ""});
  insert_item({.id = "odd kind", .kind = "Text", .plain_text = "x"});

  const auto answer = invoke("list_history", json{{"query", nullptr}, {"limit", nullptr}});
  ASSERT_TRUE(answer.ok) << answer.json;
  const auto items = answer.value();
  // Fatal, because the lines below read items by index. Newest first means the reverse of the
  // insertions: 0 is "odd kind", 1 "climbing", 2 "image" and 3 "text".
  ASSERT_EQ(items.size(), 4u);

  // The keys are compared in the order of the answer. image_abs_path is the twenty-first and
  // stands right after image_path.
  std::vector<std::string> keys;
  for (const auto& [key, value] : items[2].items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"id",
                                            "content_hash",
                                            "kind",
                                            "plain_text",
                                            "rich_text",
                                            "image_path",
                                            "image_abs_path",
                                            "source_app_id",
                                            "source_app_name",
                                            "created_at",
                                            "last_copied_at",
                                            "copy_count",
                                            "is_pinned",
                                            "is_sensitive",
                                            "byte_size",
                                            "device_origin",
                                            "color_hex",
                                            "link_title",
                                            "secret_kind",
                                            "secret_expires_at",
                                            "ocr_text"}));
  EXPECT_EQ(items[2]["image_abs_path"], (paths_.data_dir / "images/image.png").string());
  EXPECT_EQ(items[2]["ocr_text"], "scan");
  EXPECT_EQ(items[1].size(), 20u);  // the path that climbs out of the images folder gets no absolute path
  EXPECT_FALSE(items[1].contains("image_abs_path"));
  EXPECT_EQ(items[1]["ocr_text"], nullptr) << "the empty text records a recognition that found none";
  // Kinds are matched with their case. A row with an unknown one is still listed, under this name.
  EXPECT_EQ(items[0]["kind"], "unsupported");

  // The whole text is compared, which also fixes the order of the keys and the form of numbers and
  // booleans. Absent values are written as null; only image_abs_path is left out altogether.
  EXPECT_EQ(items[3].dump(),
            R"({"id":"text","content_hash":"hash-text","kind":"text","plain_text":"hello","rich_text":null,)"
            R"("image_path":null,"source_app_id":null,"source_app_name":"Editor",)"
            R"("created_at":"2025-01-01T00:00:00.000Z","last_copied_at":"2025-01-01T00:00:00.000Z","copy_count":1,)"
            R"("is_pinned":false,"is_sensitive":false,"byte_size":5,"device_origin":null,"color_hex":null,)"
            R"("link_title":null,"secret_kind":null,"secret_expires_at":null,"ocr_text":null})");
}

TEST_F(HistoryCommands, PinnedItemsKeepTheirPlaceInTheHistoryAndListOnTheirOwn) {
  insert_item({.id = "old pin", .plain_text = "a", .pinned = true});
  insert_item({.id = "new", .plain_text = "b"});
  insert_item({.id = "new pin", .kind = "image", .image_path = "images/new pin.png", .pinned = true});
  // A pin does not lift an item to the top: "old pin" stays behind the newer unpinned row.
  EXPECT_EQ(listed(json::object()), (std::vector<std::string>{"new pin", "new", "old pin"}));
  EXPECT_EQ(listed(json::object(), "list_pinned"), (std::vector<std::string>{"new pin", "old pin"}));
  // The lower bound holds here too, so a limit of 0 gives one item.
  EXPECT_EQ(listed({{"limit", 0}}, "list_pinned"), (std::vector<std::string>{"new pin"}));
  EXPECT_TRUE(invoke("list_pinned").value()[0].contains("image_abs_path"));

  // Without a limit at most 500, whatever the history limit says.
  insert_texts(600, "p", /*pinned=*/true);
  // A history limit well below 500 would show in the next count if list_pinned used it.
  exec("UPDATE settings SET value = '50' WHERE key = 'history_limit'");
  EXPECT_EQ(listed({{"limit", nullptr}}, "list_pinned").size(), 500u);
  // All pinned rows: the 600 inserted in bulk and the two from the start. 5000 is held to 1000,
  // which still covers them.
  EXPECT_EQ(listed({{"limit", 5000}}, "list_pinned").size(), 602u);
}

TEST_F(HistoryCommands, ListingsCarryTheStartOfLongTextsAndGetItemGivesTheWholeItem) {
  // Two-byte characters, so that a cut by bytes would split one; the search word lies beyond the listed start.
  std::string long_text;
  // 5000 characters, which are 10,000 bytes in UTF-8.
  for (int i = 0; i < 5000; ++i) long_text += "\u00e9";
  // The listed text ends long before this word, so finding it shows that the search reads the
  // stored text and not the shortened one.
  long_text += " needle";
  const std::string html = "<p>" + long_text + "</p>";
  const std::string long_ocr(3000, 'o');
  // The size is deliberately not the length of the text, which is 10,007 bytes, so the listing
  // must pass on the stored number and not count again. The item is pinned so that both listings
  // contain it.
  insert_item({.id = "long", .kind = "rich_text", .plain_text = long_text, .rich_text = html, .pinned = true,
               .byte_size = 20000});
  insert_item({.id = "scan", .kind = "image", .image_path = "images/scan.png", .ocr_text = long_ocr});

  // The cut counts characters: 2048 of them are 4096 bytes here, while a cut at 2048 bytes would
  // leave only 1024.
  std::string listed_start;
  for (int i = 0; i < 2048; ++i) listed_start += "\u00e9";
  for (const char* command : {"list_history", "list_pinned"}) {
    SCOPED_TRACE(command);
    const auto answer = invoke(command, json{{"query", "needle"}});
    ASSERT_TRUE(answer.ok) << answer.json.substr(0, 200);
    const auto items = answer.value();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["plain_text"], listed_start);
    // A listing gives null for the formatted text even where one is stored, and get_item below
    // returns it. The key itself stays, which keeps the count at 20.
    EXPECT_TRUE(items[0]["rich_text"].is_null());
    EXPECT_EQ(items[0]["byte_size"], 20000);
    EXPECT_EQ(items[0].size(), 20u);
  }
  // Without a query the newer "scan" comes first. Recognized text is cut at the same 2048
  // characters.
  EXPECT_EQ(invoke("list_history").value()[0]["ocr_text"], long_ocr.substr(0, 2048));

  const auto whole = invoke("get_item", json{{"id", "long"}});
  ASSERT_TRUE(whole.ok) << whole.json.substr(0, 200);
  EXPECT_EQ(whole.value()["plain_text"], long_text);
  EXPECT_EQ(whole.value()["rich_text"], html);
  const auto image = invoke("get_item", json{{"id", "scan"}}).value();
  EXPECT_EQ(image["ocr_text"], long_ocr);
  EXPECT_EQ(image["image_abs_path"], (paths_.data_dir / "images/scan.png").string());

  EXPECT_EQ(invoke("get_item", json{{"id", "gone"}}).error(), "item not found");
  // Comes last because the lock stays poisoned; the same id was answered in full above.
  poison_lock();
  EXPECT_EQ(invoke("get_item", json{{"id", "long"}}).error(), "internal error: database lock poisoned");
}

TEST_F(HistoryCommands, StoreFailuresAndAPoisonedLockAnswerTheirTexts) {
  // Without this table the collection filter makes the query fail. The page gets a short fixed
  // text with no detail from SQLite.
  exec("DROP TABLE collection_items");
  EXPECT_EQ(invoke("list_history", json{{"collectionId", "x"}}).error(), "database error");
  // Only after the database error has been seen, since a poisoned lock would answer first and hide
  // it.
  poison_lock();
  EXPECT_EQ(invoke("list_history").error(), "internal error: database lock poisoned");
  EXPECT_EQ(invoke("list_pinned").error(), "internal error: database lock poisoned");
}

}  // namespace
}  // namespace quorvane::commands::testing
