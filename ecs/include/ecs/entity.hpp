#pragma once
// Entities are bare ids handed out in increasing order and never reused, so a stale id can
// never alias a newer entity, and sorting by id is sorting by spawn order.

#include <compare>
#include <cstdint>
#include <functional>
#include <string>

namespace ecs {

struct Entity {
  std::uint64_t id = 0;
  friend auto operator<=>(const Entity&, const Entity&) = default;
};

// "Entity(7)".
std::string debug_text(const Entity& entity);

}  // namespace ecs

template <>
struct std::hash<ecs::Entity> {
  std::size_t operator()(const ecs::Entity& e) const noexcept { return std::hash<std::uint64_t>{}(e.id); }
};
