#pragma once
// The left button while no tool is active: a click selects and activates the node under the
// cursor (or a slot, or clears the selection); the start of a drag hands over to the edge
// drag, the node drag or the selection box.

#include "ecs/app.hpp"
#include "ecs/commands.hpp"
#include "ecs/query.hpp"
#include "ecs/resource.hpp"
#include "ecs/state.hpp"
#include "ecs/transform.hpp"
#include "shell/plugin.hpp"
#include "tavrel/hoverable.hpp"
#include "tavrel/mouse_interaction/select.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/sync_graph.hpp"
#include "tavrel/tool_state.hpp"
#include "tavrel/undo/undo_command_manager.hpp"
#include "tavrel/workspace.hpp"

namespace tavrel::mouse_interaction {

// The hovered node entities, with what tells the topmost of them.
using HoveredNodes =
    ecs::Query<ecs::Entity, const shared::NodeIdComponent&, const ecs::GlobalTransform&, ecs::With<hoverable::Hovered>>;
using SelectedHoveredNodes = ecs::Query<ecs::Entity, ecs::With<shared::NodeIdComponent>, ecs::With<select::Selected>,
                                        ecs::With<hoverable::Hovered>>;
// The hovered slot entities, with what tells the topmost of them.
using HoveredSlots =
    ecs::Query<ecs::Entity, const ecs::GlobalTransform&, ecs::With<sync_graph::Slot>, ecs::With<hoverable::Hovered>>;
using SelectedSlots = ecs::Query<ecs::Entity, ecs::With<sync_graph::Slot>, ecs::With<select::Selected>>;

void mouse_interaction(ecs::Commands commands, ecs::State<ToolState> tool_state,
                       ecs::ResMut<undo::UndoCommandManager> manager, ecs::Res<shell::MouseInput> mouse,
                       ecs::Res<workspace::Workspace> workspace, HoveredNodes hovered_nodes,
                       SelectedHoveredNodes selected_hovered_nodes, HoveredSlots hovered_slots,
                       SelectedSlots selected_slots);

struct MouseInteractionPlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::mouse_interaction
