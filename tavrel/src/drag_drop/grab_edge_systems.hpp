#pragma once
// The edge drag's systems, registered by the drag-drop plugin.

#include "ecs/commands.hpp"
#include "ecs/query.hpp"
#include "ecs/resource.hpp"
#include "ecs/state.hpp"
#include "ecs/transform.hpp"
#include "shell/plugin.hpp"
#include "shell/sprite.hpp"
#include "tavrel/camera.hpp"
#include "tavrel/drag_drop.hpp"
#include "tavrel/drag_drop/edge.hpp"
#include "tavrel/mouse_interaction/select.hpp"
#include "tavrel/scan_code_input.hpp"
#include "tavrel/sync_graph.hpp"
#include "tavrel/tool_state.hpp"
#include "tavrel/undo/undo_command_manager.hpp"

namespace tavrel::drag_drop::edge {

inline constexpr float kLineSide = 5.0f;

// The slots selected when the drag starts, and the lines that follow the cursor.
using SelectedSlots = ecs::Query<ecs::Entity, const sync_graph::Slot&, const ecs::GlobalTransform&,
                                 ecs::With<mouse_interaction::select::Selected>>;
using GrabbedLines = ecs::Query<const GrabbedEdge&, ecs::Option<const SourceSlot&>, ecs::Mut<ecs::Transform>,
                                ecs::Mut<shell::Sprite>, ecs::Without<camera::Cursor>>;

// Enter: a line per selected slot, or with Ctrl the slot's edges hidden and picked up; with
// no slot selected, back to no tool.
void grab_tool_slot_setup(ecs::Commands commands, ecs::State<ToolState> tool_state, ecs::Res<ScanCodeInput> keys,
                          SelectedSlots selected,
                          ecs::Query<const sync_graph::Slot&, const ecs::GlobalTransform&> slots,
                          ecs::Query<const sync_graph::Edge&, ecs::Mut<shell::Visibility>> edges);
// Update: the lines follow the cursor; the release queues the removals and connections with
// a `Checkpoint` and ends the tool, using the release up.
void grab_edge_update(ecs::State<ToolState> tool_state, ecs::ResMut<undo::UndoCommandManager> manager,
                      ecs::ResMut<shell::MouseInput> mouse,
                      ecs::Query<const ecs::Transform&, ecs::With<camera::Cursor>> cursors, GrabbedLines lines,
                      ecs::Query<const sync_graph::Slot&, const ecs::GlobalTransform&, const shell::Sprite&> slots,
                      ecs::Query<const sync_graph::Edge&> edges);
// Exit, however the tool ended: the lines go, and every edge is shown again.
void grab_edge_cleanup(ecs::Commands commands, ecs::Query<ecs::Entity, ecs::With<GrabbedEdge>> lines,
                       ecs::Query<ecs::Entity, ecs::With<Dragged>> dragged,
                       ecs::Query<ecs::Mut<shell::Visibility>, ecs::With<sync_graph::Edge>> edges);

}  // namespace tavrel::drag_drop::edge
