#pragma once
// A label names a group of systems for ordering: any enumeration value, or an empty marker
// type such as an ambiguity set.

#include <cstdint>
#include <type_traits>
#include <typeindex>

namespace ecs {

class Label {
 public:
  template <class L>
    requires(std::is_enum_v<L> || (std::is_empty_v<L> && std::is_class_v<L>))
  Label(L value)  // NOLINT(google-explicit-constructor)
      : type_(typeid(L)), value_(to_int(value)) {}

  bool operator==(const Label&) const = default;

 private:
  template <class L>
  static std::int64_t to_int([[maybe_unused]] L value) {
    if constexpr (std::is_enum_v<L>) {
      return static_cast<std::int64_t>(value);
    } else {
      return 0;
    }
  }

  std::type_index type_;
  std::int64_t value_;
};

}  // namespace ecs
