#pragma once

#include <expected>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace quorvane::shell {

// "state not managed for field <field> on command <command>, ..." with the advice to register the state.
std::string state_not_managed_text(std::string_view field, std::string_view command);

// Shared objects keyed by their type. Registration and lookup are safe from any thread; an object stays alive
// while the registry or any holder of its pointer keeps it.
class ManagedState {
 public:
  // Registers `value` under T. Returns false (and keeps the earlier one) when T is already registered.
  template <class T>
  bool manage(std::shared_ptr<T> value) {
    std::unique_lock lock(mutex_);
    return entries_.emplace(std::type_index(typeid(T)), std::shared_ptr<void>(std::move(value))).second;
  }

  // The object registered under T, or nullptr.
  template <class T>
  std::shared_ptr<T> try_get() const {
    std::shared_lock lock(mutex_);
    auto it = entries_.find(std::type_index(typeid(T)));
    if (it == entries_.end()) return nullptr;
    return std::static_pointer_cast<T>(it->second);
  }

  // The object registered under T, or the state-not-managed text naming `field` and `command`.
  template <class T>
  std::expected<std::shared_ptr<T>, std::string> get(std::string_view field, std::string_view command) const {
    if (auto value = try_get<T>()) return value;
    return std::unexpected(state_not_managed_text(field, command));
  }

 private:
  mutable std::shared_mutex mutex_;  // guards `entries_`, not the objects they point to
  std::unordered_map<std::type_index, std::shared_ptr<void>> entries_;
};

}  // namespace quorvane::shell
