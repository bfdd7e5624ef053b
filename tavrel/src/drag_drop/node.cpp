/*
 * Drags the selected nodes by making them children of the cursor, and moves nodes when a drag is
 * undone or redone. grab_node_setup keeps each node's world position in Dragged and makes its
 * translation relative to the cursor; during the drag, grab_node_update_edge adds the cursor's
 * position back to lay the edges. The release queues a MoveNodeUndo per node and takes Dragged
 * off, so a node that grab_node_cleanup still finds with Dragged belongs to a cancelled drag and
 * is put back. A node's translation is thus no world position while the cursor is its parent.
 */
#include "tavrel/drag_drop/node.hpp"

#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "drag_drop/edge_layout.hpp"
#include "drag_drop/grab_node_systems.hpp"
#include "texts/texts.hpp"

namespace tavrel::drag_drop::node {

using tavrel_core::NodeId;

std::string MoveNodeUndo::debug_text() const {
  return texts::DebugStruct("MoveNodeUndo").field("node_id", node_id).field("from", from).field("to", to).finish();
}

namespace {

// Re-lays the edge sprites of the node from its translation and its slots' own translations.
void update_node_edges(ecs::World& world, NodeId node_id) {
  const std::optional<ecs::Entity> node = sync_graph::node_entity(world, node_id);
  if (!node) return;
  auto found = world.query<const ecs::Transform&, ecs::Option<const ecs::Children&>>().get(*node);
  if (!found) return;
  auto [transform, children] = *found;
  SlotTransforms slots = world.query<const sync_graph::Slot&, const ecs::Transform&>();
  EdgeSprites edges = world.query<ecs::Mut<sync_graph::Edge>, ecs::Mut<ecs::Transform>, ecs::Mut<shell::Sprite>,
                                  ecs::Without<shared::NodeIdComponent>>();
  // The node's own translation serves as the base, so the node must not be a child of the cursor
  // when this runs.
  relay_node_edges(node_id, transform.translation.truncate(), children, slots, edges);
}

// Sets x and y only, so the node keeps its depth. The edges come last because they are laid from
// the translation just written; an id without an entity changes nothing.
void move_to(ecs::World& world, NodeId node_id, ecs::Vec2 at) {
  if (const std::optional<ecs::Entity> node = sync_graph::node_entity(world, node_id)) {
    if (auto found = world.query<ecs::Mut<ecs::Transform>>().get(*node)) {
      ecs::Transform& t = std::get<0>(*found).get_mut();
      t.translation.x = at.x;
      t.translation.y = at.y;
    }
  }
  update_node_edges(world, node_id);
}

// The cursor has no parent, so its own translation is its world translation, and it is
// already this frame's.
template <class Cursors>
std::optional<ecs::Vec2> cursor_at(Cursors& cursors) {
  // Returns at the first match; with no cursor the callers fall back to the zero vector.
  for (auto item : cursors) return std::get<const ecs::Transform&>(item).translation.truncate();
  return std::nullopt;
}

}  // namespace

void MoveNodeUndo::forward(ecs::World& world, undo::UndoCommandManager&) { move_to(world, node_id, to); }
void MoveNodeUndo::backward(ecs::World& world, undo::UndoCommandManager&) { move_to(world, node_id, from); }

void grab_node_setup(ecs::Commands commands, ecs::State<ToolState> tool_state,
                     ecs::Query<ecs::Entity, const ecs::Transform&, ecs::With<camera::Cursor>> cursors,
                     ecs::Query<ecs::Entity, ecs::Mut<ecs::Transform>, const ecs::GlobalTransform&,
                                ecs::With<shared::NodeIdComponent>, ecs::With<mouse_interaction::select::Selected>>
                         selected) {
  auto cursor = cursors.single();
  bool any = false;
  if (cursor) {
    const ecs::Entity cursor_entity = std::get<0>(*cursor);
    const ecs::Vec2 c = std::get<1>(*cursor).translation.truncate();
    for (auto [entity, transform, global] : selected) {
      any = true;
      const ecs::Vec2 p = global.translation.truncate();
      commands.entity(entity).insert(Dragged{p}).set_parent(cursor_entity);
      ecs::Transform& t = transform.get_mut();
      // Parent plus child must give the old place: a node at (100, 40) under a cursor at (90, 50)
      // gets (10, -10), and when the cursor reaches (200, 50) the node stands at (210, 40).
      t.translation.x = p.x - c.x;
      t.translation.y = p.y - c.y;
    }
  }
  // Also reached without a cursor, as any then stays false.
  if (!any) (void)tool_state.replace(ToolState::None);
}

void grab_node_update(ecs::Commands commands, ecs::State<ToolState> tool_state,
                      ecs::ResMut<undo::UndoCommandManager> manager, ecs::ResMut<shell::MouseInput> mouse,
                      ecs::Query<const ecs::Transform&, ecs::With<camera::Cursor>> cursors, DraggedNodes dragged) {
  if (!mouse->just_released(shell::MouseButton::Left)) return;
  const ecs::Vec2 c = cursor_at(cursors).value_or(ecs::Vec2{});
  undo::UndoCommandManager& m = manager.get_mut();
  for (auto [entity, id, transform, drag, children] : dragged) {
    // Where the node is drawn at the end of this frame.
    const ecs::Vec2 to = c + transform.translation.truncate();
    // drag.start is the world position from before the drag, so both ends of the command are in
    // world coordinates, as move_to expects.
    m.push_back(std::make_unique<MoveNodeUndo>(id.id, drag.start, to));
    commands.entity(entity).remove_parent().remove<Dragged>();
  }
  m.push_back(std::make_unique<undo::Checkpoint>());
  (void)tool_state.replace(ToolState::None);
  // The release ended the drag: the return to no tool later this frame takes it for no click.
  mouse.get_mut().clear();
}

void grab_node_update_edge(ecs::Query<const ecs::Transform&, ecs::With<camera::Cursor>> cursors, DraggedNodes dragged,
                           EdgeSprites edges, SlotTransforms slots) {
  const ecs::Vec2 c = cursor_at(cursors).value_or(ecs::Vec2{});
  for (auto [entity, id, transform, drag, children] : dragged) {
    relay_node_edges(id.id, c + transform.translation.truncate(), children, slots, edges);
  }
}

void grab_node_cleanup(ecs::World& world) {
  // Collected first, because the second loop removes parents and components, which should not
  // happen while the query is being walked.
  std::vector<std::pair<ecs::Entity, NodeId>> left;
  for (auto [entity, id, drag, transform] :
       world.query<ecs::Entity, const shared::NodeIdComponent&, const Dragged&, ecs::Mut<ecs::Transform>>()) {
    ecs::Transform& t = transform.get_mut();
    t.translation.x = drag.start.x;
    t.translation.y = drag.start.y;
    left.emplace_back(entity, id.id);
  }
  for (const auto& [entity, id] : left) {
    world.remove_parent(entity);
    world.remove<Dragged>(entity);
    // Comes after the translation is restored and the parent removed, since the edges are laid
    // from the node's own translation.
    update_node_edges(world, id);
  }
}

}  // namespace tavrel::drag_drop::node
