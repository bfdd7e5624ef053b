/*
 * Makes the selection of nodes undoable. SelectNodeOnly and DeselectNodeOnly change the marker and
 * undo each other; the other commands compare the wish with the world as it is when they run and
 * queue just the changes needed. Since they queue rather than act, the queries they loop over are
 * not altered meanwhile. Slots carry no node id and are not touched here.
 */
#include "tavrel/mouse_interaction/select.hpp"

#include <memory>
#include <unordered_set>

#include "mouse_interaction/node_marker.hpp"
#include "tavrel/mouse_interaction/active.hpp"
#include "tavrel/undo/undo_command_manager.hpp"
#include "texts/texts.hpp"

namespace tavrel::mouse_interaction::select {

using tavrel_core::NodeId;
using undo::UndoCommandBox;
using undo::UndoCommandManager;

namespace {

// Marks the first unselected node entity of the id; with none, warns "failed to select a node".
void select_node(ecs::World& world, NodeId node_id) {
  set_node_marker<Selected>(world, node_id, true, "failed to select a node");
}

// Unmarks the first selected node entity of the id; with none, warns "failed to deselect a node".
void deselect_node(ecs::World& world, NodeId node_id) {
  set_node_marker<Selected>(world, node_id, false, "failed to deselect a node");
}

}  // namespace

// Expects an unselected node going forward and a selected one going backward; otherwise it only
// logs a warning.
std::string SelectNodeOnly::debug_text() const { return texts::debug_tuple("SelectNodeOnly", node_id); }
void SelectNodeOnly::forward(ecs::World& world, UndoCommandManager&) { select_node(world, node_id); }
void SelectNodeOnly::backward(ecs::World& world, UndoCommandManager&) { deselect_node(world, node_id); }

std::string DeselectNodeOnly::debug_text() const { return texts::debug_tuple("DeselectNodeOnly", node_id); }
void DeselectNodeOnly::forward(ecs::World& world, UndoCommandManager&) { deselect_node(world, node_id); }
void DeselectNodeOnly::backward(ecs::World& world, UndoCommandManager&) { select_node(world, node_id); }

std::string SelectNode::debug_text() const { return texts::debug_tuple("SelectNode", node_id); }

void SelectNode::forward(ecs::World& world, UndoCommandManager& manager) {
  // A node that is already selected, or has no entity, is skipped quietly. Without this check
  // SelectNodeOnly would log a warning.
  if (!first_node<Selected>(world, node_id, false)) return;
  manager.push_front(std::make_unique<SelectNodeOnly>(node_id));
}

std::string DeselectNode::debug_text() const { return texts::debug_tuple("DeselectNode", node_id); }

void DeselectNode::forward(ecs::World& world, UndoCommandManager& manager) {
  if (!first_node<Selected>(world, node_id, true)) return;
  // An active node gives up its activity along with its selection. If the node is selected but not
  // active, MakeNodeNotActive changes nothing.
  manager.push_front(std::make_unique<active::MakeNodeNotActive>(node_id), std::make_unique<DeselectNodeOnly>(node_id));
}

void DeselectAll::forward(ecs::World& world, UndoCommandManager& manager) {
  // Each queued command concerns a different node, so their order does not matter. The active
  // marker is not changed.
  for (auto [entity, node] : world.query<ecs::Entity, const shared::NodeIdComponent&, ecs::With<Selected>>()) {
    manager.push_front(std::make_unique<DeselectNodeOnly>(node.id));
  }
}

std::string ReplaceSelection::debug_text() const {
  std::string list = "[";
  for (std::size_t i = 0; i < node_ids.size(); ++i) {
    // The separator goes before each id but the first, so an empty list reads
    // ReplaceSelection([]).
    if (i > 0) list += ", ";
    list += texts::debug_field(node_ids[i]);
  }
  return "ReplaceSelection(" + list + "])";
}

void ReplaceSelection::forward(ecs::World& world, UndoCommandManager& manager) {
  // The set makes repeated ids harmless and keeps the lookup for each node cheap.
  const std::unordered_set<NodeId> listed_ids(node_ids.begin(), node_ids.end());
  for (auto [entity, node] : world.query<ecs::Entity, const shared::NodeIdComponent&>()) {
    const bool listed = listed_ids.contains(node.id);
    const bool selected = world.has<Selected>(entity);
    // Only differences are queued: with 1 and 2 selected and 2 and 3 listed, 3 is selected, 1 is
    // deselected and 2 is left alone. An empty list deselects every node, and a listed id without
    // an entity has no effect.
    if (listed && !selected) {
      manager.push_front(std::make_unique<SelectNodeOnly>(node.id));
    } else if (!listed && selected) {
      manager.push_front(std::make_unique<DeselectNodeOnly>(node.id));
    }
  }
}

}  // namespace tavrel::mouse_interaction::select
