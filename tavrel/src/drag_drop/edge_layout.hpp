#pragma once
// Laying edge sprites from their ends, shared by the two drag tools.

#include "ecs/hierarchy.hpp"
#include "ecs/math.hpp"
#include "ecs/query.hpp"
#include "ecs/transform.hpp"
#include "shell/sprite.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/sync_graph.hpp"

namespace tavrel::drag_drop::node {

using EdgeSprites = ecs::Query<ecs::Mut<sync_graph::Edge>, ecs::Mut<ecs::Transform>, ecs::Mut<shell::Sprite>,
                               ecs::Without<shared::NodeIdComponent>>;
using SlotTransforms = ecs::Query<const sync_graph::Slot&, const ecs::Transform&>;

}  // namespace tavrel::drag_drop::node

namespace tavrel::drag_drop {

// The sprite's transform and size for an edge from `start` to `end`.
void lay_edge(ecs::Mut<ecs::Transform>& transform, ecs::Mut<shell::Sprite>& sprite, ecs::Vec2 start, ecs::Vec2 end);

// Every edge touching the node gets the end at each of the node's slots moved to `base` plus
// the slot's own translation, and is laid again.
void relay_node_edges(tavrel_core::NodeId node_id, ecs::Vec2 base, const ecs::Children* children,
                      node::SlotTransforms& slots, node::EdgeSprites& edges);

}  // namespace tavrel::drag_drop
