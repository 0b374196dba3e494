/*
 * Parses one message from a page into its fields and arguments in a single pass. The JSON parser
 * calls the builder's handlers, which grow the value in place and stop at the first fault;
 * parse_bridge_message then reads what was built so far. A fault inside a command's arguments can
 * therefore still be reported to that command, provided "kind" and "command" came before it in the
 * text.
 */
#include "shell/detail/bridge_message.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace quorvane::shell {
namespace {

using nlohmann::json;

// Builds the message value as the parser reads it, refusing nesting beyond the limit and repeated keys, and
// remembers under which keys a fault happened.
class MessageBuilder final : public nlohmann::json_sax<json> {
 public:
  bool null() override { return add(nullptr); }
  bool boolean(bool value) override { return add(value); }
  bool number_integer(number_integer_t value) override { return add(value); }
  bool number_unsigned(number_unsigned_t value) override { return add(value); }
  bool number_float(number_float_t value, const string_t&) override { return add(value); }
  bool string(string_t& value) override { return add(std::move(value)); }
  bool binary(binary_t& value) override { return add(std::move(value)); }

  bool start_object(std::size_t) override { return open(json::object()); }
  bool start_array(std::size_t) override { return open(json::array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t& name) override {
    json& object = *open_.back();
    // Set before the check, so that the fault path includes the repeated key itself.
    keys_.back() = name;
    if (object.contains(name)) {
      fail("duplicate field `" + name + "`");
      // For a second top-level "args" the path would be just "args" and pass for a fault inside
      // the arguments, so it is emptied.
      if (open_.size() == 1) fault_path_.clear();  // a key of the message itself
      return false;
    }
    slot_ = &object[name];
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
    std::string_view text = error.what();
    // Drops the library's tag: "[json.exception.parse_error.101] parse error" becomes "parse
    // error".
    if (const auto end = text.find("] "); text.starts_with("[json.exception.") && end != std::string_view::npos) {
      text.remove_prefix(end + 2);
    }
    return fail(std::string(text));
  }

  json& root() { return root_; }
  bool faulted() const { return !fault_.empty(); }
  const std::string& fault() const { return fault_; }
  // The keys of the objects that were open when the fault happened, outermost first ("" for an array).
  const std::vector<std::string>& fault_path() const { return fault_path_; }

 private:
  template <class V>
  json* place(V&& value) {
    if (open_.empty()) {
      root_ = json(std::forward<V>(value));
      return &root_;
    }
    json& parent = *open_.back();
    if (parent.is_array()) {
      parent.emplace_back(std::forward<V>(value));
      return &parent.back();
    }
    *slot_ = json(std::forward<V>(value));
    return slot_;
  }

  template <class V>
  bool add(V&& value) {
    place(std::forward<V>(value));
    return true;
  }

  bool open(json empty) {
    // The message object is the first level, so containers up to the limit open and the next one
    // stops the parse.
    if (open_.size() >= static_cast<std::size_t>(kBridgeMessageDepthLimit)) {
      return fail("nesting deeper than " + std::to_string(kBridgeMessageDepthLimit) + " levels");
    }
    open_.push_back(place(std::move(empty)));
    keys_.emplace_back();
    return true;
  }

  bool close() {
    open_.pop_back();
    keys_.pop_back();
    return true;
  }

  bool fail(std::string message) {
    fault_ = std::move(message);
    fault_path_ = keys_;
    return false;
  }

  json root_;
  // The containers still being filled, outermost first, as pointers into root_. They stay valid
  // because a container gets no further element while one inside it is open, so no array above
  // moves its elements.
  std::vector<json*> open_;
  std::vector<std::string> keys_;
  // Where the value of the key read last goes; it holds null until place() fills it.
  json* slot_ = nullptr;
  std::string fault_;
  std::vector<std::string> fault_path_;
};

bool has_text(const json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string();
}

InvokePayload take_args(json& fields) {
  if (const auto bytes = fields.find("bytes"); bytes != fields.end() && bytes->is_array()) {
    std::vector<std::uint8_t> raw;
    raw.reserve(bytes->size());
    // An element that is not an unsigned number keeps its place as 0: [1, -2, 3] gives 1, 0, 3.
    for (const auto& b : *bytes) raw.push_back(b.is_number_unsigned() ? b.get<std::uint8_t>() : 0);
    fields.erase(bytes);
    return raw;
  }
  const auto args = fields.find("args");
  if (args == fields.end()) return json();
  json taken = std::move(*args);
  fields.erase(args);
  return taken;
}

}  // namespace

std::optional<BridgeMessage> parse_bridge_message(std::string_view text) {
  MessageBuilder builder;
  // Parsing is strict, so text after the closing brace is a fault too; no container is open by
  // then, which leaves the path empty and the message refused.
  const bool parsed = json::sax_parse(text, &builder, json::input_format_t::json, true, false);
  json& fields = builder.root();
  if (!fields.is_object() || !has_text(fields, "kind")) return std::nullopt;
  if (parsed && !builder.faulted()) {
    BridgeMessage message{std::move(fields), {}};
    message.args = take_args(message.fields);
    return message;
  }
  // Only a fault inside the arguments of a named command is the command's to answer.
  const auto& path = builder.fault_path();
  if (path.empty() || path[0] != "args" || fields["kind"] != "invoke" || !has_text(fields, "command")) {
    return std::nullopt;
  }
  fields.erase("args");
  // For {"id":1,"id":2} as arguments the path is "args", "id": the fault names "id" and carries
  // "duplicate field `id`".
  return BridgeMessage{std::move(fields), ArgumentsFault{path.size() > 1 ? path[1] : std::string(), builder.fault()}};
}

}  // namespace quorvane::shell
