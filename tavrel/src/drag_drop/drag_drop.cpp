/*
 * Registers the two grab tools, one for nodes and one for slots, each with a setup on entering its
 * tool state, an update while it lasts and a cleanup on leaving. Both sets run after
 * `SystemPhase::Setup`, in which the camera plugin moves the cursor entity, so a drag follows this
 * frame's cursor.
 */
#include "drag_drop/grab_edge_systems.hpp"
#include "drag_drop/grab_node_systems.hpp"
#include "tavrel/drag_drop/node.hpp"
#include "tavrel/system_phase.hpp"

namespace tavrel::drag_drop {

void DragDropPlugin::build(ecs::App& app) const {
  const ToolState grab_node = ToolState::Grab(GrabToolType::Node);
  ecs::SystemSet nodes;
  nodes.after(SystemPhase::Setup).in_ambiguity_set(AmbiguitySet{});
  // The edge update is chained behind the node update because it depends on what that has just
  // done.
  nodes.with_system(ECS_SYSTEM(drag_drop::node::grab_node_setup).on_enter(grab_node))
      .with_system(ECS_SYSTEM(drag_drop::node::grab_node_update)
                       .chain(ECS_SYSTEM(drag_drop::node::grab_node_update_edge))
                       .on_update(grab_node))
      .with_system(
          ecs::SystemConfig(ECS_EXCLUSIVE_SYSTEM(drag_drop::node::grab_node_cleanup))
              .on_exit(grab_node));
  app.add_system_set(std::move(nodes));

  const ToolState grab_slot = ToolState::Grab(GrabToolType::Slot);
  ecs::SystemSet edges;
  edges.after(SystemPhase::Setup).in_ambiguity_set(AmbiguitySet{});
  edges
      .with_system(
          ECS_SYSTEM(drag_drop::edge::grab_tool_slot_setup).on_enter(grab_slot))
      .with_system(ECS_SYSTEM(drag_drop::edge::grab_edge_update).on_update(grab_slot))
      .with_system(ECS_SYSTEM(drag_drop::edge::grab_edge_cleanup).on_exit(grab_slot));
  app.add_system_set(std::move(edges));
}

}  // namespace tavrel::drag_drop
