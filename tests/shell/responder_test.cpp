/*
 * Checks that a command's caller gets one answer, whatever the handler does: answer twice, drop
 * the responder or answer from several threads. Responders write through a channel whose callback
 * appends to a `sent` list, and the tests then count and parse what arrived there.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "shell/detail/responder_channel.h"
#include "shell/invoke.h"

namespace quorvane::shell {
namespace {

struct Sent {
  bool ok;
  std::string json;
};

// The callback keeps a reference to `sent`, so the list must outlive the channel and every
// responder that uses it.
std::shared_ptr<Responder::Channel> channel_into(std::vector<Sent>& sent, std::string command = "list_history") {
  return std::make_shared<Responder::Channel>(std::move(command), [&sent](bool ok, std::string json) {
    sent.push_back({ok, json});
  });
}

TEST(Responder, TakesExactlyOneAnswer) {
  std::vector<Sent> sent;
  {
    Responder responder(channel_into(sent));
    EXPECT_FALSE(responder.answered());
    // Characters that are awkward inside a script must survive the trip; the check below compares
    // the parsed value, not how it was escaped.
    EXPECT_TRUE(responder.resolve(nlohmann::json{{"a", "</script>\"\u2028"}}));
    EXPECT_FALSE(responder.reject("late"));
    EXPECT_FALSE(responder.resolve(1));
    EXPECT_TRUE(responder.answered());
  }
  // Counted after the responder is gone, so this also shows that its destructor adds nothing once
  // an answer was given.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].ok);
  EXPECT_EQ(nlohmann::json::parse(sent[0].json)["a"], "</script>\"\u2028");
}

TEST(Responder, RejectionIsAJsonString) {
  std::vector<Sent> sent;
  Responder(channel_into(sent)).reject("invalid input: id required");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].ok);
  EXPECT_EQ(nlohmann::json::parse(sent[0].json), "invalid input: id required");
  EXPECT_EQ(command_not_found_text("List_history"), "Command List_history not found");

  // Invalid UTF-8 in an answer is replaced, not thrown.
  sent.clear();
  // The byte 0xff never occurs in valid UTF-8 and comes out as U+FFFD, the bytes ef bf bd. The
  // literal is split so that "b" is not read as another hex digit.
  Responder(channel_into(sent))
      .resolve(nlohmann::json(std::string("a\xff"
                                          "b")));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(sent[0].json),
            "a\xef\xbf\xbd"
            "b");
  sent.clear();
  // Ready-made JSON passes through unchanged. Parsing it into nlohmann::json and writing it again
  // would put "a" before "z".
  Responder(channel_into(sent)).resolve_json_text(R"({"z":1,"a":2})");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].json, R"({"z":1,"a":2})");
}

TEST(Responder, DroppedUnansweredAnswersOnceAndRacingAnswersYieldOne) {
  std::vector<Sent> sent;
  { Responder dropped(channel_into(sent, "paste_item")); }
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].ok);
  EXPECT_EQ(nlohmann::json::parse(sent[0].json), "Command paste_item gave no answer");

  sent.clear();
  std::mutex mutex;
  auto channel = std::make_shared<Responder::Channel>("x", [&](bool ok, std::string json) {
    std::lock_guard lock(mutex);
    sent.push_back({ok, json});
  });
  {
    Responder responder(channel);
    // From here only the responder and its copies keep the channel alive.
    channel.reset();
    std::vector<std::thread> threads;
    // Each thread answers through its own copy, and the copies share one channel.
    for (int i = 0; i < 8; ++i) threads.emplace_back([responder, i] { responder.resolve(i); });
    for (auto& t : threads) t.join();
  }
  // Which thread wins is open, so only the number of answers is checked.
  EXPECT_EQ(sent.size(), 1u);
}

}  // namespace
}  // namespace quorvane::shell
