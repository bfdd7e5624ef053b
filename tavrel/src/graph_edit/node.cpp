/*
 * Adds and removes the entities of graph nodes through undoable commands. AddNode and
 * RemoveNodeOnly act on the world and mirror each other: both carry the node and its position, so
 * the entity can be rebuilt from the command alone. RemoveNode changes nothing itself; it works
 * out the smaller commands a removal needs and puts them at the front of the manager.
 */
#include "tavrel/graph_edit/node.hpp"

#include <memory>
#include <vector>

#include "ecs/query.hpp"
#include "tavrel/mouse_interaction/active.hpp"
#include "tavrel/mouse_interaction/select.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/sync_graph.hpp"
#include "tavrel/graph_edit/edge.hpp"
#include "tavrel/undo/undo_command_manager.hpp"
#include "texts/texts.hpp"

namespace tavrel::graph_edit::node {

using undo::UndoBatch;
using undo::UndoCommandBox;
using undo::UndoCommandManager;

using tavrel_core::NodeId;

namespace {

std::string node_command_text(std::string_view name, const tavrel_core::Node& node, ecs::Vec2 translation) {
  return texts::DebugStruct(name).field("node", node).field("translation", translation).finish();
}

void spawn(ecs::World& world, const tavrel_core::Node& node, ecs::Vec2 at) {
  sync_graph::spawn_gui_node(world, node, at.x, at.y);
}

}  // namespace

std::string AddNode::debug_text() const { return node_command_text("AddNode", node, translation); }
void AddNode::forward(ecs::World& world, UndoCommandManager&) { spawn(world, node, translation); }
void AddNode::backward(ecs::World& world, UndoCommandManager&) { sync_graph::remove_gui_node(world, node.node_id); }

std::string RemoveNodeOnly::debug_text() const { return node_command_text("RemoveNodeOnly", node, translation); }
void RemoveNodeOnly::forward(ecs::World& world, UndoCommandManager&) {
  sync_graph::remove_gui_node(world, node.node_id);
}
void RemoveNodeOnly::backward(ecs::World& world, UndoCommandManager&) { spawn(world, node, translation); }

std::string RemoveNode::debug_text() const { return node_command_text("RemoveNode", node, translation); }

void RemoveNode::forward(ecs::World& world, UndoCommandManager& manager) {
  const NodeId id = node.node_id;
  std::vector<UndoCommandBox> commands;
  // The loop only collects commands, so the edges stay unchanged while they are iterated. An edge
  // with both ends on the node still yields one command.
  for (auto [edge] : world.query<const sync_graph::Edge&>()) {
    if (edge.output_slot.node_id == id || edge.input_slot.node_id == id) {
      commands.push_back(std::make_unique<edge::RemoveGuiEdge>(edge));
    }
  }
  // DeselectNode queues nothing for an unselected node, so MakeNothingActive follows for a node
  // that is active without being selected.
  commands.push_back(std::make_unique<mouse_interaction::select::DeselectNode>(id));
  commands.push_back(std::make_unique<mouse_interaction::active::MakeNothingActive>());
  // Comes last because the marker commands before it look up the node's entity.
  commands.push_back(std::make_unique<RemoveNodeOnly>(node, translation));
  manager.push_front_vec(std::move(commands));
}

}  // namespace tavrel::graph_edit::node
