#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace ostrel::shell {

// The fatal error of a second registration; {} is the type's name.
inline constexpr std::string_view STATE_ALREADY_MANAGED =
    "state for type '{}' is already being managed";
// The fatal error of a look-up of a type never registered; {} is the type's name.
inline constexpr std::string_view STATE_NOT_MANAGED = "state() called before manage() for {}";

// The readable name of a type, e.g. "ostrel::app::AgentBridge".
std::string type_name(const std::type_info& type);

// One value per type, registered once, found from any thread. Values are never removed or
// replaced, so references to them stay valid for the registry's life.
class StateRegistry {
 public:
  // A second registration of the type is fatal (STATE_ALREADY_MANAGED).
  template <typename T>
  void manage(T value) {
    if (!try_manage(std::move(value))) fatal_already_managed(typeid(T));
  }

  // False, keeping the earlier value, when the type is registered already.
  template <typename T>
  bool try_manage(T value) {
    return insert(typeid(T), std::make_shared<T>(std::move(value)));
  }

  // A type never registered is fatal (STATE_NOT_MANAGED).
  template <typename T>
  T& state() const {
    if (T* value = try_state<T>()) return *value;
    fatal_not_managed(typeid(T));
  }

  template <typename T>
  T* try_state() const {
    return static_cast<T*>(find(typeid(T)).get());
  }

 private:
  bool insert(std::type_index type, std::shared_ptr<void> value);
  std::shared_ptr<void> find(std::type_index type) const;
  [[noreturn]] static void fatal_already_managed(const std::type_info& type);
  [[noreturn]] static void fatal_not_managed(const std::type_info& type);

  mutable std::mutex mutex_;
  std::map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace ostrel::shell
