/*
 * Keeps at most one node active and makes changes of activity undoable. The commands ending in
 * Only set or clear the marker and are each other's inverse. The others read the world when they
 * run, decide what is needed and put smaller commands at the front of the manager, down to an Only
 * command. Activating a node also selects it.
 */
#include "tavrel/mouse_interaction/active.hpp"

#include <memory>
#include <optional>
#include <vector>

#include <spdlog/spdlog.h>

#include "mouse_interaction/node_marker.hpp"
#include "tavrel/fatal.hpp"
#include "tavrel/mouse_interaction/select.hpp"
#include "tavrel/undo/undo_command_manager.hpp"
#include "texts/texts.hpp"

namespace tavrel::mouse_interaction::active {

using tavrel_core::NodeId;
using undo::UndoCommandBox;
using undo::UndoCommandManager;

namespace {

// The id of the one active node, if any; a second one stops the program.
std::optional<NodeId> active_node(ecs::World& world) {
  // Stays empty when no node is active, which callers treat as a normal case.
  std::optional<NodeId> found;
  std::size_t count = 0;
  for (auto [entity, node] : world.query<ecs::Entity, const shared::NodeIdComponent&, ecs::With<Active>>()) {
    // Two active nodes would make the answer depend on iteration order, so the count is checked
    // before the id is taken.
    if (++count > 1) fatal(world, "there is more than one active node");
    found = node.id;
  }
  return found;
}

// Marks the first inactive node entity of the id; with none, warns "failed to make a node active".
void make_node_active(ecs::World& world, NodeId node_id) {
  set_node_marker<Active>(world, node_id, true, "failed to make a node active");
}

// Unmarks the first active node entity of the id; with none, warns "failed to make a node not
// active".
void make_node_not_active(ecs::World& world, NodeId node_id) {
  set_node_marker<Active>(world, node_id, false, "failed to make a node not active");
}

}  // namespace

// Forward and backward are swapped between this command and MakeNodeNotActiveOnly. Both expect the
// opposite state beforehand; otherwise the marker stays as it is and a warning is logged.
std::string MakeNodeActiveOnly::debug_text() const { return texts::debug_tuple("MakeNodeActiveOnly", node_id); }
void MakeNodeActiveOnly::forward(ecs::World& world, UndoCommandManager&) { make_node_active(world, node_id); }
void MakeNodeActiveOnly::backward(ecs::World& world, UndoCommandManager&) { make_node_not_active(world, node_id); }

std::string MakeNodeNotActiveOnly::debug_text() const { return texts::debug_tuple("MakeNodeNotActiveOnly", node_id); }
void MakeNodeNotActiveOnly::forward(ecs::World& world, UndoCommandManager&) { make_node_not_active(world, node_id); }
void MakeNodeNotActiveOnly::backward(ecs::World& world, UndoCommandManager&) { make_node_active(world, node_id); }

std::string MakeNodeActive::debug_text() const { return texts::debug_tuple("MakeNodeActive", node_id); }

void MakeNodeActive::forward(ecs::World& world, UndoCommandManager& manager) {
  const std::optional<NodeId> active = active_node(world);
  // An empty optional never equals an id, so this returns only when the node is already active,
  // and then nothing is queued.
  if (active == node_id) return;
  std::vector<UndoCommandBox> commands;
  // The old node is released first, so that two nodes are never active at once. With 3 active and
  // 5 requested, the list is MakeNodeNotActive(3), SelectNode(5), MakeNodeActiveOnly(5).
  if (active) commands.push_back(std::make_unique<MakeNodeNotActive>(*active));
  commands.push_back(std::make_unique<select::SelectNode>(node_id));
  commands.push_back(std::make_unique<MakeNodeActiveOnly>(node_id));
  manager.push_front_vec(std::move(commands));
}

std::string MakeNodeNotActive::debug_text() const { return texts::debug_tuple("MakeNodeNotActive", node_id); }

// Queues the marker change only if this very node is active. In the two warning cases nothing is
// queued and the activity stays as it is.
void MakeNodeNotActive::forward(ecs::World& world, UndoCommandManager& manager) {
  const std::optional<NodeId> active = active_node(world);
  if (!active) {
    spdlog::warn("could not find an active node to make not active");
  } else if (*active != node_id) {
    spdlog::warn("tried making a not active node not active");
  } else {
    manager.push_front(std::make_unique<MakeNodeNotActiveOnly>(node_id));
  }
}

void MakeNothingActive::forward(ecs::World& world, UndoCommandManager& manager) {
  // Having no active node is fine here and gives no warning, unlike in MakeNodeNotActive.
  if (const std::optional<NodeId> active = active_node(world)) {
    manager.push_front(std::make_unique<MakeNodeNotActive>(*active));
  }
}

}  // namespace tavrel::mouse_interaction::active
