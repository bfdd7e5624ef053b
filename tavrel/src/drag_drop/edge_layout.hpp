#pragma once
// Laying edge sprites from their ends, shared by the two drag tools.

#include <vector>

#include "tavrel/drag_drop/node.hpp"

namespace tavrel::drag_drop {

// The sprite's transform and size for an edge from `start` to `end`.
void lay_edge(ecs::Mut<ecs::Transform>& transform, ecs::Mut<shell::Sprite>& sprite, ecs::Vec2 start, ecs::Vec2 end);

// Every edge touching the node gets the end at each of the node's slots moved to `base` plus
// the slot's own translation, and is laid again.
void relay_node_edges(tavrel_core::NodeId node_id, ecs::Vec2 base, const ecs::Children* children,
                      node::SlotTransforms& slots, node::EdgeSprites& edges);

}  // namespace tavrel::drag_drop
