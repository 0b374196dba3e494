// The page and the program must know the same commands, events and paste error codes: a name in only one of them
// is a call that can never be answered, a command the page cannot reach, an event that nobody hears, or a code
// the page cannot explain.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "commands/dispatcher.h"
#include "commands/paste_outcome.h"
#include "core/event_names.h"

namespace quorvane::commands {
namespace {

// Commands the page already names whose bodies are still being built. Take a name out when its command lands in
// the dispatcher.
const std::set<std::string> kNotYetBuilt = {};

// The names that `pattern` matches (its first group) in the lines of a page source file after the line that
// begins with `opening`, up to the first line for which `closes` holds.
std::set<std::string> page_names(const std::string& file, const std::string& opening,
                                 bool (*closes)(const std::string& line), const std::regex& pattern) {
  std::ifstream in(std::string(QUORVANE_SOURCE_DIR) + "/web/src/api/" + file);
  EXPECT_TRUE(in) << "web/src/api/" << file << " is missing";
  std::set<std::string> names;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (!inside) {
      inside = line.starts_with(opening);
      continue;
    }
    if (std::smatch match; std::regex_search(line, match, pattern)) names.insert(match[1]);
    if (closes(line)) break;
  }
  return names;
}

bool ends_interface(const std::string& line) { return line.starts_with("}"); }
bool ends_statement(const std::string& line) { return line.ends_with(";"); }

// The keys of `export interface Commands { ... }` in the command client: the names at its first indentation.
std::set<std::string> client_command_names() {
  return page_names("commands.ts", "export interface Commands {", ends_interface,
                    std::regex(R"(^  ([A-Za-z_][A-Za-z0-9_]*)\s*:)"));
}

template <class Names>
std::set<std::string> native_names(const Names& list, const char* where) {
  std::set<std::string> names;
  for (const auto name : list) {
    EXPECT_TRUE(names.insert(std::string(name)).second) << where << " lists " << name << " twice";
  }
  return names;
}

TEST(CommandNames, TheClientAndTheDispatcherNameTheSameCommands) {
  const std::set<std::string> client = client_command_names();
  ASSERT_FALSE(client.empty()) << "no command names found in web/src/api/commands.ts";

  std::set<std::string> native = native_names(command_names(), "the dispatcher");
  for (const auto& name : kNotYetBuilt) {
    EXPECT_FALSE(native.contains(name)) << name << " is built now: take it out of kNotYetBuilt";
    native.insert(name);
  }
  for (const auto& name : client) EXPECT_TRUE(native.contains(name)) << name << " is only in commands.ts";
  for (const auto& name : native) EXPECT_TRUE(client.contains(name)) << name << " is only in the dispatcher";
}

TEST(CommandNames, ThePageAndTheProgramNameTheSameEvents) {
  const std::set<std::string> page = page_names("events.ts", "export interface ShellEvents {", ends_interface,
                                                std::regex(R"re(^  "([a-z-]+)"\s*:)re"));
  ASSERT_FALSE(page.empty()) << "no event names found in web/src/api/events.ts";
  EXPECT_EQ(page, native_names(events::kAllEvents, "core/event_names.h"));
}

TEST(CommandNames, ThePageAndTheProgramKnowTheSamePasteErrorCodes) {
  const std::set<std::string> page =
      page_names("types.ts", "export type PasteErrorCode =", ends_statement, std::regex(R"re(^  \| "([a-z_]+)")re"));
  ASSERT_FALSE(page.empty()) << "no paste error codes found in web/src/api/types.ts";
  EXPECT_EQ(page, native_names(kPasteErrorCodes, "kPasteErrorCodes"));
}

}  // namespace
}  // namespace quorvane::commands
