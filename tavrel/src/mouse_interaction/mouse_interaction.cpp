/*
 * Decides what a left click or the start of a drag means while no tool is active. It finds the
 * topmost hovered slot and node, and a slot takes precedence over a node. A click changes the
 * selection and the active node and ends with a checkpoint; a drag start switches to the grab tool
 * or to box selection. Node changes go through the undo manager, while slot markers are set
 * directly through the entity commands.
 */
#include "tavrel/mouse_interaction/mouse_interaction.hpp"

#include <memory>
#include <optional>
#include <vector>

#include "tavrel/mouse_interaction/active.hpp"
#include "tavrel/system_phase.hpp"

namespace tavrel::mouse_interaction {
namespace {

// The hovered node entities, with what tells the topmost of them.
using HoveredNodes =
    ecs::Query<ecs::Entity, const shared::NodeIdComponent&, const ecs::GlobalTransform&, ecs::With<hoverable::Hovered>>;
using SelectedHoveredNodes = ecs::Query<ecs::Entity, ecs::With<shared::NodeIdComponent>, ecs::With<select::Selected>,
                                        ecs::With<hoverable::Hovered>>;
// The hovered slot entities, with what tells the topmost of them.
using HoveredSlots =
    ecs::Query<ecs::Entity, const ecs::GlobalTransform&, ecs::With<sync_graph::Slot>, ecs::With<hoverable::Hovered>>;
using SelectedSlots = ecs::Query<ecs::Entity, ecs::With<sync_graph::Slot>, ecs::With<select::Selected>>;

// Of overlapping hovered entities, the one drawn on top: the largest world z, and on a tie
// the later spawned (drawn after the other).
template <class Query, class Pick>
auto topmost(Query& query, Pick pick) -> std::optional<decltype(pick(*query.begin()))> {
  // The result type is whatever `pick` returns; it stays empty when the query matches nothing.
  std::optional<decltype(pick(*query.begin()))> best;
  float best_z = 0.0f;
  for (auto item : query) {
    const float z = std::get<const ecs::GlobalTransform&>(item).translation.z;
    // The first item is taken whatever its z, so the initial 0.0 does not shut out negative
    // values. With z values 1, 3 and 3, the third item wins, because an equal z replaces the
    // earlier one.
    if (!best || z >= best_z) {
      best = pick(item);
      best_z = z;
    }
  }
  return best;
}

}  // namespace

namespace {

void mouse_interaction(ecs::Commands commands, ecs::State<ToolState> tool_state,
                       ecs::ResMut<undo::UndoCommandManager> manager, ecs::Res<shell::MouseInput> mouse,
                       ecs::Res<workspace::Workspace> workspace, HoveredNodes hovered_nodes,
                       SelectedHoveredNodes selected_hovered_nodes, HoveredSlots hovered_slots,
                       SelectedSlots selected_slots) {
  using workspace::DragState;
  // The release that ends a drag has the state Dropped and must not count as a click as well.
  const bool click = mouse->just_released(shell::MouseButton::Left) && workspace->drag != DragState::Dropped;
  const bool drag_start = !click && workspace->drag == DragState::Starting;
  if (!click && !drag_start) return;

  // Slots and nodes are ranked separately, so a hovered slot wins even over a node with a larger
  // z.
  const std::optional<ecs::Entity> slot = topmost(hovered_slots, [](const auto& item) { return std::get<0>(item); });
  const std::optional<tavrel_core::NodeId> node =
      topmost(hovered_nodes, [](const auto& item) { return std::get<1>(item).id; });

  if (click) {
    undo::UndoCommandManager& m = manager.get_mut();
    if (slot) {
      commands.entity(*slot).insert(select::Selected{});
    } else if (node) {
      // ReplaceSelection leaves the active marker alone, so a second command moves it to the
      // clicked node.
      m.push_back(std::make_unique<select::ReplaceSelection>(std::vector<tavrel_core::NodeId>{*node}));
      m.push_back(std::make_unique<active::MakeNodeActive>(*node));
    } else {
      // DeselectAll clears only the selection; the active node has to be released separately.
      m.push_back(std::make_unique<select::DeselectAll>());
      m.push_back(std::make_unique<active::MakeNothingActive>());
    }
    // Closes the click as one undo step, so that its commands are undone together.
    m.push_back(std::make_unique<undo::Checkpoint>());
    return;
  }

  if (slot) {
    // Removal comes before the insert, so a grabbed slot that was already selected ends up
    // selected.
    for (auto [selected] : selected_slots) commands.entity(selected).remove<select::Selected>();
    commands.entity(*slot).insert(select::Selected{});
    (void)tool_state.replace(ToolState::Grab(GrabToolType::Slot));
  } else if (node) {
    // Grabbing an unselected node grabs it alone; the drag tool closes the undo step.
    if (selected_hovered_nodes.empty()) {
      // DeselectAll goes first; in the other order it would also deselect the grabbed node. An
      // already selected node skips this, so that the whole selection can be dragged.
      undo::UndoCommandManager& m = manager.get_mut();
      m.push_back(std::make_unique<select::DeselectAll>());
      m.push_back(std::make_unique<select::SelectNode>(*node));
    }
    (void)tool_state.replace(ToolState::Grab(GrabToolType::Node));
  } else {
    (void)tool_state.replace(ToolState::BoxSelect);
  }
}

}  // namespace

// Limited to the None state, so presses made while a tool is active are left to that tool.
void MouseInteractionPlugin::build(ecs::App& app) const {
  app.add_system_set(phase_set(SystemPhase::Setup)
                         .on_update(ToolState::None)
                         .with_system(ECS_SYSTEM(mouse_interaction::mouse_interaction)));
}

}  // namespace tavrel::mouse_interaction
