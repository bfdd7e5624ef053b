#pragma once
// The node drag's systems, registered by the drag-drop plugin.

#include "drag_drop/edge_layout.hpp"
#include "ecs/commands.hpp"
#include "ecs/hierarchy.hpp"
#include "ecs/query.hpp"
#include "ecs/resource.hpp"
#include "ecs/state.hpp"
#include "ecs/transform.hpp"
#include "ecs/world.hpp"
#include "shell/plugin.hpp"
#include "tavrel/camera.hpp"
#include "tavrel/drag_drop.hpp"
#include "tavrel/mouse_interaction/select.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/tool_state.hpp"
#include "tavrel/undo/undo_command_manager.hpp"

namespace tavrel::drag_drop::node {

using DraggedNodes = ecs::Query<ecs::Entity, const shared::NodeIdComponent&, const ecs::Transform&, const Dragged&,
                                ecs::Option<const ecs::Children&>>;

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
