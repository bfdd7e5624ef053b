#include "ecs/entity.hpp"

#include "tavrel_core/text.hpp"

namespace ecs {

std::string debug_text(const Entity& entity) { return tavrel_core::debug_tuple("Entity", entity.id); }

}  // namespace ecs
