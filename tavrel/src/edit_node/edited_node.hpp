#pragma once
// Which node the node editor edits: the active one, when it alone is.

#include <optional>

#include "ecs/query.hpp"
#include "tavrel/mouse_interaction/active.hpp"
#include "tavrel/shared.hpp"
#include "tavrel_core/tavrel_core.hpp"

namespace tavrel::edit_node {

// The entities that can be the edited node: one of them, alone, is.
using ActiveNodes = ecs::Query<const shared::NodeIdComponent&, ecs::With<mouse_interaction::active::Active>>;
// The edited node's id; none when no entity or several match.
std::optional<tavrel_core::NodeId> edited_node(ActiveNodes& nodes);

}  // namespace tavrel::edit_node
