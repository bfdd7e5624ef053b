/*
 * Selects nodes by dragging out a rectangle. Entering the tool spawns a sprite entity, each update
 * stretches it between the start of the drag and the cursor and compares the nodes it touches with
 * the present selection, and leaving the tool despawns it. The selection itself stays unchanged
 * during the drag: only the release queues the differences, closed by a `Checkpoint`, so undo
 * takes them back together.
 */
#include "tavrel/box_select.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "ecs/commands.hpp"
#include "ecs/query.hpp"
#include "ecs/resource.hpp"
#include "ecs/state.hpp"
#include "ecs/transform.hpp"
#include "shell/sprite.hpp"
#include "tavrel/mouse_interaction/select.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/system_phase.hpp"
#include "tavrel/tool_state.hpp"
#include "tavrel/undo/undo_command_manager.hpp"
#include "tavrel/workspace.hpp"

namespace tavrel::box_select {

using workspace::DragState;

namespace {

// Whether a node at `centre` of `size` touches the box between the corners `min` and `max`;
// edges that only meet count.
bool touches(ecs::Vec2 min, ecs::Vec2 max, ecs::Vec2 centre, ecs::Vec2 size) {
  // Positions are centres, so half the size goes to each side: a node at x = 10 with width 4 spans
  // 8 to 12, and a box whose right edge is at 8 still touches it.
  const float left = centre.x - size.x / 2.0f;
  const float right = centre.x + size.x / 2.0f;
  const float bottom = centre.y - size.y / 2.0f;
  const float top = centre.y + size.y / 2.0f;
  return max.x >= left && right >= min.x && max.y >= bottom && top >= min.y;
}

// The rectangle's entity, and the nodes it may touch.
using Boxes = ecs::Query<ecs::Mut<BoxSelect>, ecs::Mut<ecs::Transform>, ecs::Mut<shell::Sprite>,
                         ecs::Without<shared::NodeIdComponent>>;
using CandidateNodes = ecs::Query<const shared::NodeIdComponent&, const ecs::GlobalTransform&, const shell::Sprite&,
                                  ecs::Option<const mouse_interaction::select::Selected&>>;

// Enter: the rectangle, empty, at the origin.
void box_select_setup(ecs::Commands commands) {
  commands.spawn(ecs::Transform{}, ecs::GlobalTransform{},
                 shell::Sprite{{}, shell::Color::rgba(0.0f, 1.0f, 0.0f, 0.3f), std::nullopt}, shell::Visibility{},
                 BoxSelect{});
}

// Update: the rectangle follows the cursor; the release queues the selection change and a
// `Checkpoint`, and ends the tool.
void box_select(ecs::Res<workspace::Workspace> workspace, ecs::ResMut<undo::UndoCommandManager> manager,
                ecs::State<ToolState> tool_state, Boxes boxes, CandidateNodes nodes) {
  // Without a single rectangle to stretch, the frame is skipped.
  auto one = boxes.single();
  if (!one) return;
  auto& [box, transform, sprite] = *one;
  BoxSelect rect = *box;
  // The start corner is set only in the frame the drag starts and kept in the component
  // afterwards, while the end corner follows the cursor on every update, the release included.
  if (workspace->drag == DragState::Starting) rect.start = workspace->cursor_world;
  rect.end = workspace->cursor_world;
  box.set(rect);

  // The drag may go in any direction, but `touches` needs ordered corners: start (5, 1) and end
  // (2, 7) give min (2, 1) and max (5, 7).
  const ecs::Vec2 min{std::min(rect.start.x, rect.end.x), std::min(rect.start.y, rect.end.y)};
  const ecs::Vec2 max{std::max(rect.start.x, rect.end.x), std::max(rect.start.y, rect.end.y)};
  std::vector<tavrel_core::NodeId> to_select;
  std::vector<tavrel_core::NodeId> to_deselect;
  for (auto [id, global, node_sprite, selected] : nodes) {
    // A node without an explicit size has no extent to test, so it enters neither list and keeps
    // its selection state.
    if (!node_sprite.custom_size) continue;
    const ecs::Vec2 size{node_sprite.custom_size->x, node_sprite.custom_size->y};
    const bool touching = touches(min, max, global.translation.truncate(), size);
    // Only differences are collected; a touched node that is already selected needs no command.
    // Selected nodes outside the box are dropped, so the box replaces the selection instead of
    // adding to it.
    if (touching && selected == nullptr) to_select.push_back(id.id);
    if (!touching && selected != nullptr) to_deselect.push_back(id.id);
  }

  if (workspace->drag == DragState::Dropped) {
    undo::UndoCommandManager& m = manager.get_mut();
    for (const tavrel_core::NodeId id : to_deselect) {
      m.push_back(std::make_unique<mouse_interaction::select::DeselectNode>(id));
    }
    for (const tavrel_core::NodeId id : to_select) {
      m.push_back(std::make_unique<mouse_interaction::select::SelectNode>(id));
    }
    // Queued even when both lists are empty; with nothing unsaved it makes no undo step.
    m.push_back(std::make_unique<undo::Checkpoint>());
    (void)tool_state.replace(ToolState::None);
  }

  ecs::Transform& t = transform.get_mut();
  // The sprite is placed by its centre, the midpoint of the corners: a drag from (0, 0) to (10, 4)
  // gives centre (5, 2) and size (-10, -4).
  t = ecs::Transform::from_xyz((rect.start.x + rect.end.x) / 2.0f, (rect.start.y + rect.end.y) / 2.0f, kBoxZ);
  // A negative size mirrors the sprite over the same footprint.
  sprite.get_mut().custom_size = shell::Vec2{rect.start.x - rect.end.x, rect.start.y - rect.end.y};
}

// Exit: the rectangle goes.
void box_select_cleanup(ecs::Commands commands, ecs::Query<ecs::Entity, ecs::With<BoxSelect>> boxes) {
  // The marker component finds the rectangle, so no entity id has to be kept between systems.
  for (auto [entity] : boxes) commands.entity(entity).despawn_recursive();
}

}  // namespace

void BoxSelectPlugin::build(ecs::App& app) const {
  app.add_system_set(
      phase_set(SystemPhase::Update)
          .with_system(
              ECS_SYSTEM(box_select::box_select_setup).on_enter(ToolState::BoxSelect))
          .with_system(ECS_SYSTEM(box_select::box_select).on_update(ToolState::BoxSelect))
          .with_system(
              ECS_SYSTEM(box_select::box_select_cleanup).on_exit(ToolState::BoxSelect)));
}

}  // namespace tavrel::box_select
