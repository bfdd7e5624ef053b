/*
 * Renders an entity as a debug tuple around its id.
 */
#include "ecs/entity.hpp"

#include "texts/texts.hpp"

namespace ecs {

std::string debug_text(const Entity& entity) { return texts::debug_tuple("Entity", entity.id); }

}  // namespace ecs
