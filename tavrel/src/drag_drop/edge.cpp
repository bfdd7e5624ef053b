/*
 * Drags edges between slots. The setup spawns a line for each new or picked-up edge, the update
 * stretches the lines to the cursor, and the release turns them into remove and add commands
 * closed by a `Checkpoint`. A line with a `SourceSlot` stands for an existing edge taken off that
 * slot; one without it is a new edge. The graph stays unchanged during the drag: picked-up edges
 * are only hidden, and the cleanup shows those that remain.
 */
#include "tavrel/drag_drop/edge.hpp"

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "drag_drop/edge_layout.hpp"
#include "drag_drop/grab_edge_systems.hpp"
#include "tavrel/graph_edit/edge.hpp"

namespace tavrel::drag_drop::edge {

using sync_graph::Slot;
using tavrel_core::Side;

namespace {

// Empty when no entity carries the wanted slot.
std::optional<ecs::Vec2> slot_position(ecs::Query<const Slot&, const ecs::GlobalTransform&>& slots,
                                       const Slot& wanted) {
  for (auto [slot, global] : slots) {
    if (slot == wanted) return global.translation.truncate();
  }
  return std::nullopt;
}

// `start` and `slot` are the end that stays fixed; `source` is the slot a picked-up edge was taken
// from.
void spawn_line(ecs::Commands& commands, ecs::Vec2 start, const Slot& slot, std::optional<Slot> source) {
  auto line = commands.spawn(ecs::Transform{}, ecs::GlobalTransform{},
                             shell::Sprite{{}, shell::Color::black(), shell::Vec2{kLineSide, kLineSide}},
                             shell::Visibility{}, GrabbedEdge{start, slot});
  if (source) line.insert(SourceSlot{*source});
}

// Tests both directions, because a line does not record which of its ends is the output.
bool joins(const sync_graph::Edge& edge, const Slot& a, const Slot& b) {
  return (edge.output_slot == a && edge.input_slot == b) || (edge.output_slot == b && edge.input_slot == a);
}

}  // namespace

// A plain drag starts one new line at each selected slot. With Ctrl held the slot's existing edges
// are picked up instead: an output with three edges gives three lines, each fixed at its input
// slot and loose at the cursor.
void grab_tool_slot_setup(ecs::Commands commands, ecs::State<ToolState> tool_state, ecs::Res<ScanCodeInput> keys,
                          SelectedSlots selected, ecs::Query<const Slot&, const ecs::GlobalTransform&> slots,
                          ecs::Query<const sync_graph::Edge&, ecs::Mut<shell::Visibility>> edges) {
  if (selected.empty()) {
    (void)tool_state.replace(ToolState::None);
    return;
  }
  const bool ctrl = keys->is_pressed(scan_codes::kLeftCtrl) || keys->is_pressed(scan_codes::kRightCtrl);
  for (auto [entity, s, global] : selected) {
    const ecs::Vec2 p = global.translation.truncate();
    // Keeps the hover test off the pressed slot.
    commands.entity(entity).insert(Dragged{p});
    if (!ctrl) {
      spawn_line(commands, p, s, std::nullopt);
      continue;
    }
    for (auto [edge, visibility] : edges) {
      const bool picked = s.side == Side::Output ? edge.output_slot == s : edge.input_slot == s;
      if (!picked) continue;
      visibility.get_mut().visible = false;
      const Slot other = s.side == Side::Output ? edge.input_slot : edge.output_slot;
      // If the far slot has no entity there is no line, so the release leaves that edge as it is.
      if (const std::optional<ecs::Vec2> at = slot_position(slots, other)) spawn_line(commands, *at, other, s);
      // An input slot holds one edge.
      if (s.side == Side::Input) break;
    }
  }
}

void grab_edge_update(ecs::State<ToolState> tool_state, ecs::ResMut<undo::UndoCommandManager> manager,
                      ecs::ResMut<shell::MouseInput> mouse,
                      ecs::Query<const ecs::Transform&, ecs::With<camera::Cursor>> cursors, GrabbedLines lines,
                      ecs::Query<const Slot&, const ecs::GlobalTransform&, const shell::Sprite&> slots,
                      ecs::Query<const sync_graph::Edge&> edges) {
  // The cursor has no parent: its own translation is its world translation, and this frame's.
  ecs::Vec2 c{};
  for (auto [transform] : cursors) {
    c = transform.translation.truncate();
    break;
  }

  // Until the button is released the lines are only laid out anew; nothing is queued.
  if (!mouse->just_released(shell::MouseButton::Left)) {
    for (auto [line, source, transform, sprite] : lines) lay_edge(transform, sprite, line.start, c);
    return;
  }

  // The release ended the drag: the return to no tool later this frame takes it for no click.
  mouse.get_mut().clear();
  undo::UndoCommandManager& m = manager.get_mut();
  std::vector<tavrel_core::Edge> added;
  for (auto [line, source, transform, sprite] : lines) {
    std::optional<Slot> target;
    for (auto [slot, global, slot_sprite] : slots) {
      if (!slot_sprite.custom_size) continue;
      const ecs::Vec2 size{slot_sprite.custom_size->x, slot_sprite.custom_size->y};
      // The cursor must be strictly inside: a slot 20 wide at x = 100 takes 90 < x < 110. The
      // first match wins.
      if (std::fabs(c.x - global.translation.x) < size.x / 2.0f &&
          std::fabs(c.y - global.translation.y) < size.y / 2.0f) {
        target = slot;
        break;
      }
    }
    if (target) {
      // Dropped back on the slot it came from: no command is queued, and the cleanup shows the
      // hidden edge again.
      if (source != nullptr && source->slot == *target) continue;
      const tavrel_core::Result<tavrel_core::Edge> edge = tavrel_core::Edge::from_arbitrary_slots(
          target->node_id, target->side, target->slot_id, line.slot.node_id, line.slot.side, line.slot.slot_id);
      // A pair that cannot form an edge adds nothing, yet a picked-up line still goes on to the
      // removal below.
      if (edge) added.push_back(*edge);
    }
    // Reached on a drop over empty space too, which is how an edge is disconnected.
    if (source != nullptr) {
      for (auto [edge] : edges) {
        if (joins(edge, source->slot, line.slot)) m.push_back(std::make_unique<graph_edit::edge::RemoveGuiEdge>(edge));
      }
    }
  }
  // Added after all removals, so an input slot that holds one edge is free before its new edge
  // arrives; undo runs backwards and takes the new edges out first.
  for (const tavrel_core::Edge& edge : added) m.push_back(std::make_unique<graph_edit::edge::AddEdge>(edge));
  m.push_back(std::make_unique<undo::Checkpoint>());
  (void)tool_state.replace(ToolState::None);
}

// Undoes the setup's marks however the tool was left: the lines go, the pressed slots are open to
// the hover test again, and hidden edges reappear.
void grab_edge_cleanup(ecs::Commands commands, ecs::Query<ecs::Entity, ecs::With<GrabbedEdge>> lines,
                       ecs::Query<ecs::Entity, ecs::With<Dragged>> dragged,
                       ecs::Query<ecs::Mut<shell::Visibility>, ecs::With<sync_graph::Edge>> edges) {
  for (auto [line] : lines) commands.entity(line).despawn_recursive();
  for (auto [entity] : dragged) commands.entity(entity).remove<Dragged>();
  for (auto [visibility] : edges) {
    if (!visibility->visible) visibility.get_mut().visible = true;
  }
}

}  // namespace tavrel::drag_drop::edge
