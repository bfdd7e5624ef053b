/*
 * Turns the two ends of an edge into its sprite's position, rotation and size, and brings a node's
 * edges along when the node moves. relay_node_edges first collects the node's slots with their
 * offsets, then corrects the ends of the touching edges and hands them to lay_edge.
 */
#include "drag_drop/edge_layout.hpp"

#include <utility>
#include <vector>

namespace tavrel::drag_drop {

void lay_edge(ecs::Mut<ecs::Transform>& transform, ecs::Mut<shell::Sprite>& sprite, ecs::Vec2 start, ecs::Vec2 end) {
  const sync_graph::EdgeGeometry geometry = sync_graph::edge_geometry(start, end);
  ecs::Transform& t = transform.get_mut();
  t.translation = geometry.transform.translation;
  t.rotation = geometry.transform.rotation;
  sprite.get_mut().custom_size = geometry.size;
}

void relay_node_edges(tavrel_core::NodeId node_id, ecs::Vec2 base, const ecs::Children* children,
                      node::SlotTransforms& slots, node::EdgeSprites& edges) {
  std::vector<std::pair<sync_graph::Slot, ecs::Vec2>> node_slots;
  if (children != nullptr) {
    for (const ecs::Entity child : children->entities) {
      if (auto item = slots.get(child))
        node_slots.emplace_back(std::get<0>(*item), std::get<1>(*item).translation.truncate());
    }
  }
  for (auto [edge, transform, sprite] : edges) {
    if (edge->output_slot.node_id != node_id && edge->input_slot.node_id != node_id) continue;
    sync_graph::Edge laid = *edge;
    // The loop runs on after a match, since both ends of an edge may lie on this node.
    for (const auto& [slot, offset] : node_slots) {
      if (slot == laid.output_slot) {
        // With base (100, 50) and a slot offset of (8, -4), the end goes to (108, 46).
        laid.start = base + offset;
      } else if (slot == laid.input_slot) {
        laid.end = base + offset;
      }
    }
    // Written back only when an end changed; the sprite is laid either way.
    if (!(laid == *edge)) edge.set(laid);
    lay_edge(transform, sprite, laid.start, laid.end);
  }
}

}  // namespace tavrel::drag_drop
