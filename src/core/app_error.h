#pragma once

#include <string>

namespace quorvane {

// The program's single error type. `display()` is the text a command replies with or a thread logs.
class AppError {
 public:
  enum class Kind { Database, ClipboardUnavailable, UnsupportedPayload, NotFound, InvalidInput, Internal };

  // Any failure of the SQLite layer; the code and message are kept for debugging and never displayed.
  static AppError database(int sqlite_code, std::string sqlite_message);
  static AppError clipboard_unavailable();
  static AppError unsupported_payload();
  static AppError not_found();
  static AppError invalid_input(std::string message);
  static AppError internal(std::string message);
  // The error every operation gives when it finds the DbState lock poisoned.
  static AppError lock_poisoned();

  Kind kind() const { return kind_; }
  // The carried message of InvalidInput and Internal; SQLite's message for Database; empty otherwise.
  const std::string& message() const { return message_; }
  // SQLite's extended result code for Database; 0 otherwise.
  int sqlite_code() const { return sqlite_code_; }

  // "database error", "clipboard unavailable", "unsupported clipboard payload", "item not found",
  // "invalid input: <message>" or "internal error: <message>".
  std::string display() const;

  // The same error, naming the step of a larger operation it came from ("read_image") for that operation's log
  // line. The display text does not change.
  AppError in_step(std::string step) const;
  // The step named with in_step(), or empty.
  const std::string& step() const { return step_; }

  bool operator==(const AppError&) const = default;

 private:
  AppError(Kind kind, std::string message, int sqlite_code = 0)
      : kind_(kind), message_(std::move(message)), sqlite_code_(sqlite_code) {}

  Kind kind_;
  std::string message_;
  int sqlite_code_;
  std::string step_;
};

}  // namespace quorvane
