// The page's command client and the dispatcher must know the same commands: a name in only one of them is a
// call that can never be answered, or a command the page cannot reach.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "commands/dispatcher.h"

namespace quorvane::commands {
namespace {

// Commands the page already names whose bodies are still being built. Take a name out when its command lands in
// the dispatcher.
const std::set<std::string> kNotYetBuilt = {};

// The keys of `export interface Commands { ... }` in the command client: the names at its first indentation.
std::set<std::string> client_command_names() {
  std::ifstream in(std::string(QUORVANE_SOURCE_DIR) + "/web/src/api/commands.ts");
  EXPECT_TRUE(in) << "web/src/api/commands.ts is missing";
  const std::regex key(R"(^  ([A-Za-z_][A-Za-z0-9_]*)\s*:)");
  std::set<std::string> names;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (!inside) {
      inside = line.starts_with("export interface Commands {");
      continue;
    }
    if (line.starts_with("}")) break;
    if (std::smatch match; std::regex_search(line, match, key)) names.insert(match[1]);
  }
  return names;
}

TEST(CommandNames, TheClientAndTheDispatcherNameTheSameCommands) {
  const std::set<std::string> client = client_command_names();
  ASSERT_FALSE(client.empty()) << "no command names found in web/src/api/commands.ts";

  std::set<std::string> native;
  for (const auto name : command_names()) {
    EXPECT_TRUE(native.insert(std::string(name)).second) << "the dispatcher lists " << name << " twice";
  }
  for (const auto& name : kNotYetBuilt) {
    EXPECT_FALSE(native.contains(name)) << name << " is built now: take it out of kNotYetBuilt";
    native.insert(name);
  }
  for (const auto& name : client) EXPECT_TRUE(native.contains(name)) << name << " is only in commands.ts";
  for (const auto& name : native) EXPECT_TRUE(client.contains(name)) << name << " is only in the dispatcher";
}

}  // namespace
}  // namespace quorvane::commands
