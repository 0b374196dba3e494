#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <tuple>

#include <nlohmann/json.hpp>

#include "commands/arg_reader.h"
#include "commands/command_error.h"
#include "core/result.h"
#include "shell/invoke.h"
#include "shell/managed_state.h"

namespace quorvane::commands {

// One request on its way through a command: its arguments, its state and its one answer. The readers answer a
// failure themselves and then give nothing, so a command body stops at the first empty read.
class CommandCall {
 public:
  CommandCall(shell::InvokeRequest& request, shell::Responder& responder, shell::ManagedState& state)
      : request_(request), responder_(responder), state_(state), args_(request.command, request.payload) {}

  const ArgReader& args() const { return args_; }
  const shell::AppHandle& app() const { return request_.app; }
  std::string_view command() const { return request_.command; }

  // The window whose web view sent the request; answers "window `<label>` not found" when it has none.
  std::optional<shell::Window> calling_window();

  // The managed state registered under T; answers "state not managed for field <field> ..." when there is none.
  template <class T>
  std::shared_ptr<T> state(std::string_view field) {
    auto found = state_.get<T>(field, request_.command);
    if (!found) {
      reject(found.error());
      return nullptr;
    }
    return *found;
  }

  // The managed states registered under each of Ts, looked up in order as state() does with the field named in
  // the same place; the first one missing answers its text and the rest are not looked up.
  //   auto states = call.states<DbState, CaptureGate>("db", "gate");
  //   if (!states) return;
  //   auto [db, gate] = *std::move(states);
  template <class... Ts, class... Fields>
  std::optional<std::tuple<std::shared_ptr<Ts>...>> states(const Fields&... fields) {
    auto found = state_.get_all<Ts...>(request_.command, fields...);
    if (!found) {
      reject(found.error());
      return std::nullopt;
    }
    return *std::move(found);
  }

  // The managed state registered under T, or nullptr; answers nothing.
  template <class T>
  std::shared_ptr<T> try_state() const {
    return state_.try_get<T>();
  }

  // The argument's value; answers the argument error when it cannot be read.
  template <class T>
  std::optional<T> arg(ArgResult<T> read) {
    if (!read) {
      reject(read.error());
      return std::nullopt;
    }
    return std::move(*read);
  }

  // Answers with the JSON text of `result`, keeping the key order of an ordered object.
  void resolve(const nlohmann::ordered_json& result);
  void resolve(const nlohmann::json& result);
  // Answers with JSON text already written; it must be one valid JSON value.
  void resolve_json_text(std::string json_text) { responder_.resolve_json_text(std::move(json_text)); }
  void reject(const std::string& error) { responder_.reject(error); }
  // The request's answer, for a command that answers later from another thread.
  shell::Responder responder() const { return responder_; }
  void fail(const AppError& error) { reject(command_error_to_invoke(error)); }

  // Answers null on success, else the error's text.
  void answer(const Result<void>& result) {
    if (result) {
      resolve(nlohmann::json(nullptr));
    } else {
      fail(result.error());
    }
  }

  template <class T, class Write>
  void answer(const Result<T>& result, Write write) {
    if (result) {
      resolve(write(*result));
    } else {
      fail(result.error());
    }
  }

 private:
  shell::InvokeRequest& request_;
  shell::Responder& responder_;
  shell::ManagedState& state_;
  ArgReader args_;
};

}  // namespace quorvane::commands
