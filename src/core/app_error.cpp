#include "core/app_error.h"

namespace quorvane {

AppError AppError::database(int sqlite_code, std::string sqlite_message) {
  return AppError(Kind::Database, std::move(sqlite_message), sqlite_code);
}
AppError AppError::clipboard_unavailable() { return AppError(Kind::ClipboardUnavailable, {}); }
AppError AppError::unsupported_payload() { return AppError(Kind::UnsupportedPayload, {}); }
AppError AppError::not_found() { return AppError(Kind::NotFound, {}); }
AppError AppError::invalid_input(std::string message) { return AppError(Kind::InvalidInput, std::move(message)); }
AppError AppError::internal(std::string message) { return AppError(Kind::Internal, std::move(message)); }
AppError AppError::lock_poisoned() { return internal("database lock poisoned"); }

AppError AppError::in_step(std::string step) const {
  AppError copy = *this;
  copy.step_ = std::move(step);
  return copy;
}

std::string AppError::display() const {
  switch (kind_) {
    case Kind::Database:
      return "database error";
    case Kind::ClipboardUnavailable:
      return "clipboard unavailable";
    case Kind::UnsupportedPayload:
      return "unsupported clipboard payload";
    case Kind::NotFound:
      return "item not found";
    case Kind::InvalidInput:
      return "invalid input: " + message_;
    case Kind::Internal:
      return "internal error: " + message_;
  }
  return "internal error: " + message_;
}

}  // namespace quorvane
