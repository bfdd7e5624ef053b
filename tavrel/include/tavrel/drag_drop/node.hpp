#pragma once
// Dragging the selected nodes: they hang under the `Cursor` entity while the tool lasts, the
// edges touching them are re-laid every frame, and the release records every move as one
// undo step. Leaving the tool any other way puts them back.

#include <string>

#include "ecs/app.hpp"
#include "ecs/commands.hpp"
#include "ecs/hierarchy.hpp"
#include "ecs/math.hpp"
#include "ecs/query.hpp"
#include "ecs/resource.hpp"
#include "ecs/state.hpp"
#include "ecs/transform.hpp"
#include "shell/plugin.hpp"
#include "shell/sprite.hpp"
#include "tavrel/camera.hpp"
#include "tavrel/drag_drop.hpp"
#include "tavrel/mouse_interaction/select.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/sync_graph.hpp"
#include "tavrel/tool_state.hpp"
#include "tavrel/undo/undo_command_manager.hpp"

namespace tavrel::drag_drop {

// The node-drag and edge-drag systems, each tool's set gated on its grab state.
struct DragDropPlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::drag_drop

namespace tavrel::drag_drop::node {

// Stored: the node goes to `to`, and back to `from` when undone, its edges with it. A node
// that is gone is left alone.
class MoveNodeUndo final : public undo::StoredCommand {
 public:
  MoveNodeUndo(tavrel_core::NodeId id, ecs::Vec2 before, ecs::Vec2 after) : node_id(id), from(before), to(after) {}
  // "MoveNodeUndo { node_id: NodeId(1), from: Vec2 { ... }, to: Vec2 { ... } }"
  std::string debug_text() const override;
  void forward(ecs::World& world, undo::UndoCommandManager& manager) override;
  void backward(ecs::World& world, undo::UndoCommandManager& manager) override;
  tavrel_core::NodeId node_id;
  ecs::Vec2 from;
  ecs::Vec2 to;
};

// Re-lays the edge sprites of the node from its translation and its slots' own translations.
void update_node_edges(ecs::World& world, tavrel_core::NodeId node_id);

using DraggedNodes = ecs::Query<ecs::Entity, const shared::NodeIdComponent&, const ecs::Transform&, const Dragged&,
                                ecs::Option<const ecs::Children&>>;
using EdgeSprites = ecs::Query<ecs::Mut<sync_graph::Edge>, ecs::Mut<ecs::Transform>, ecs::Mut<shell::Sprite>,
                               ecs::Without<shared::NodeIdComponent>>;
using SlotTransforms = ecs::Query<const sync_graph::Slot&, const ecs::Transform&>;

// Enter: the selected nodes become children of the cursor where they stand; with none
// selected, back to no tool.
void grab_node_setup(ecs::Commands commands, ecs::State<ToolState> tool_state,
                     ecs::Query<ecs::Entity, const ecs::Transform&, ecs::With<camera::Cursor>> cursors,
                     ecs::Query<ecs::Entity, ecs::Mut<ecs::Transform>, const ecs::GlobalTransform&,
                                ecs::With<shared::NodeIdComponent>, ecs::With<mouse_interaction::select::Selected>>
                         selected);
// Update: on the left button's release, one `MoveNodeUndo` per node, a `Checkpoint`, and back
// to no tool; the release is used up.
void grab_node_update(ecs::Commands commands, ecs::State<ToolState> tool_state,
                      ecs::ResMut<undo::UndoCommandManager> manager, ecs::ResMut<shell::MouseInput> mouse,
                      ecs::Query<const ecs::Transform&, ecs::With<camera::Cursor>> cursors, DraggedNodes dragged);
// Update, right after: the edges of the dragged nodes follow them.
void grab_node_update_edge(ecs::Query<const ecs::Transform&, ecs::With<camera::Cursor>> cursors, DraggedNodes dragged,
                           EdgeSprites edges, SlotTransforms slots);
// Exit: nodes still dragged (the tool was cancelled) go back where they were, with their edges.
void grab_node_cleanup(ecs::World& world);

}  // namespace tavrel::drag_drop::node
