#pragma once
// The selection box: a left drag from empty workspace draws a translucent green rectangle,
// and the release selects exactly the nodes touching it, as one undo step.

#include "ecs/app.hpp"
#include "ecs/commands.hpp"
#include "ecs/math.hpp"
#include "ecs/query.hpp"
#include "ecs/resource.hpp"
#include "ecs/state.hpp"
#include "ecs/transform.hpp"
#include "shell/sprite.hpp"
#include "tavrel/mouse_interaction/select.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/tool_state.hpp"
#include "tavrel/undo/undo_command_manager.hpp"
#include "tavrel/workspace.hpp"

namespace tavrel::box_select {

// The rectangle's entity: where the drag began and where the cursor is now.
struct BoxSelect {
  ecs::Vec2 start;
  ecs::Vec2 end;
};

// In front of the nodes and the edges.
inline constexpr float kBoxZ = 10.0f;

// Whether a node at `centre` of `size` touches the box between the corners `min` and `max`;
// edges that only meet count.
bool touches(ecs::Vec2 min, ecs::Vec2 max, ecs::Vec2 centre, ecs::Vec2 size);

// The rectangle's entity, and the nodes it may touch.
using Boxes = ecs::Query<ecs::Mut<BoxSelect>, ecs::Mut<ecs::Transform>, ecs::Mut<shell::Sprite>,
                         ecs::Without<shared::NodeIdComponent>>;
using CandidateNodes = ecs::Query<const shared::NodeIdComponent&, const ecs::GlobalTransform&, const shell::Sprite&,
                                  ecs::Option<const mouse_interaction::select::Selected&>>;

// Enter: the rectangle, empty, at the origin.
void box_select_setup(ecs::Commands commands);
// Update: the rectangle follows the cursor; the release queues the selection change and a
// `Checkpoint`, and ends the tool.
void box_select(ecs::Res<workspace::Workspace> workspace, ecs::ResMut<undo::UndoCommandManager> manager,
                ecs::State<ToolState> tool_state, Boxes boxes, CandidateNodes nodes);
// Exit: the rectangle goes.
void box_select_cleanup(ecs::Commands commands, ecs::Query<ecs::Entity, ecs::With<BoxSelect>> boxes);

struct BoxSelectPlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::box_select
