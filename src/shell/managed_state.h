#pragma once

#include <array>
#include <cstddef>
#include <expected>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <typeindex>
#include <unordered_map>
#include <utility>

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

  // The objects registered under each of Ts, looked up in order with the field named in the same place; the
  // state-not-managed text of the first one missing (the rest are not looked up).
  template <class... Ts, class... Fields>
  std::expected<std::tuple<std::shared_ptr<Ts>...>, std::string> get_all(std::string_view command,
                                                                         const Fields&... fields) const {
    static_assert(sizeof...(Ts) == sizeof...(Fields), "one field name for each state");
    std::tuple<std::shared_ptr<Ts>...> found;
    const std::array<std::string_view, sizeof...(Ts)> names{fields...};
    std::string missing;
    if (!fill(found, names, command, missing, std::index_sequence_for<Ts...>{})) {
      return std::unexpected(std::move(missing));
    }
    return found;
  }

 private:
  // Fills `found` in order and stops at the first object that is missing, whose text goes to `missing`.
  template <class Tuple, std::size_t N, std::size_t... I>
  bool fill(Tuple& found, const std::array<std::string_view, N>& names, std::string_view command, std::string& missing,
            std::index_sequence<I...>) const {
    return (fill_one<I>(found, names[I], command, missing) && ...);
  }
  template <std::size_t I, class Tuple>
  bool fill_one(Tuple& found, std::string_view field, std::string_view command, std::string& missing) const {
    auto& slot = std::get<I>(found);
    slot = try_get<typename std::tuple_element_t<I, Tuple>::element_type>();
    if (!slot) missing = state_not_managed_text(field, command);
    return slot != nullptr;
  }

  mutable std::shared_mutex mutex_;  // guards `entries_`, not the objects they point to
  std::unordered_map<std::type_index, std::shared_ptr<void>> entries_;
};

}  // namespace quorvane::shell
