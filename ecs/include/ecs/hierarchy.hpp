#pragma once
// Parent and child links. They are kept consistent by the world (`World::set_parent`,
// `World::remove_parent`, despawning); never insert or remove them directly.

#include <vector>

#include "ecs/entity.hpp"

namespace ecs {

struct Parent {
  Entity entity;
  bool operator==(const Parent&) const = default;
};

// In the order the children were attached.
struct Children {
  std::vector<Entity> entities;
  bool operator==(const Children&) const = default;
};

}  // namespace ecs
