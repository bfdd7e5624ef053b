/*
 * Undoable commands for nodes. AddNode and RemoveNodeOnly mirror each other: one's forward does
 * what the other's backward does, through spawn_gui_node and remove_gui_node. RemoveNode is the
 * full removal and only queues smaller commands, which carry their own undo. GuiUndoCommand
 * changes one property of a node, writing the new value on forward and the old one on backward.
 */
#include "tavrel/undo/node.hpp"

#include <memory>
#include <vector>

#include "ecs/query.hpp"
#include "tavrel/edit_node/node_property.hpp"
#include "tavrel/mouse_interaction/active.hpp"
#include "tavrel/mouse_interaction/select.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/sync_graph.hpp"
#include "tavrel/undo/edge.hpp"
#include "tavrel/undo/undo_command_manager.hpp"
#include "texts/texts.hpp"

namespace tavrel::undo::node {

using tavrel_core::LiveGraph;
using tavrel_core::NodeId;

namespace {

std::string node_command_text(std::string_view name, const tavrel_core::Node& node, ecs::Vec2 translation) {
  return texts::DebugStruct(name).field("node", node).field("translation", translation).finish();
}

// Passes a copy of the node, so the command keeps its own for the next undo or redo. The copy has
// the same id, which keeps other commands that refer to the node by id valid.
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
// Restores the node without its edges. Those come back through the RemoveGuiEdge commands that
// RemoveNode queued.
void RemoveNodeOnly::backward(ecs::World& world, UndoCommandManager&) { spawn(world, node, translation); }

std::string RemoveNode::debug_text() const { return node_command_text("RemoveNode", node, translation); }

void RemoveNode::forward(ecs::World& world, UndoCommandManager& manager) {
  const NodeId id = node.node_id;
  std::vector<UndoCommandBox> commands;
  for (auto [edge] : world.query<const sync_graph::Edge&>()) {
    // Edges on either side of the node count. An edge is added once even if both of its ends
    // match.
    if (edge.output_slot.node_id == id || edge.input_slot.node_id == id) {
      commands.push_back(std::make_unique<edge::RemoveGuiEdge>(edge));
    }
  }
  commands.push_back(std::make_unique<mouse_interaction::select::DeselectNode>(id));
  commands.push_back(std::make_unique<mouse_interaction::active::MakeNothingActive>());
  // Listed after the edge removals, which still need the node in the graph to disconnect it
  // properly.
  commands.push_back(std::make_unique<RemoveNodeOnly>(node, translation));
  manager.push_front_vec(std::move(commands));
}

namespace {

// These overloads pick the setter by the type of the value. This lets the template below serve
// every property with the same code.
edit_node::PropertyResult apply(NodeId id, LiveGraph& graph, const tavrel_core::NodeType& value) {
  return edit_node::set_node_type(id, graph, value);
}
edit_node::PropertyResult apply(NodeId id, LiveGraph& graph, const std::string& value) {
  return edit_node::rename_node(id, graph, value);
}
edit_node::PropertyResult apply(NodeId id, LiveGraph& graph, float value) {
  return edit_node::set_node_value(id, graph, value);
}
edit_node::PropertyResult apply(NodeId id, LiveGraph& graph, tavrel_core::ResizeFilter value) {
  return edit_node::set_resize_filter(id, graph, value);
}
edit_node::PropertyResult apply(NodeId id, LiveGraph& graph, const tavrel_core::ResizePolicy& value) {
  return edit_node::set_resize_policy(id, graph, value);
}

// Does nothing if there is no main graph. The write lock is held just for the call to the setter.
template <class T>
void apply_to_main_graph(ecs::World& world, NodeId id, const T& value) {
  auto main_graph = world.resource<shared::MainLiveGraph>();
  if (!main_graph) return;
  const tavrel_core::SharedLiveGraph graph = main_graph->get().graph;
  // The command is silent by design: a refused value leaves the node as the setter left it.
  (void)apply(id, *graph->write(), value);
}

}  // namespace

template <class T>
std::string GuiUndoCommand<T>::debug_text() const {
  return texts::DebugStruct("GuiUndoCommand")
      .field("contact_info", contact_info)
      .field("from", from)
      .field("to", to)
      .finish();
}

// Writes a stored value and not a difference, so repeating it gives the same result. If a value
// went from 0.25 to 0.75, forward writes 0.75 and backward 0.25.
template <class T>
void GuiUndoCommand<T>::forward(ecs::World& world, UndoCommandManager&) {
  apply_to_main_graph(world, contact_info, to);
}

template <class T>
void GuiUndoCommand<T>::backward(ecs::World& world, UndoCommandManager&) {
  apply_to_main_graph(world, contact_info, from);
}

// The member bodies are in this source file, so each T used elsewhere must be instantiated here. A
// new T also needs an apply overload above.
template class GuiUndoCommand<tavrel_core::NodeType>;
template class GuiUndoCommand<std::string>;
template class GuiUndoCommand<float>;
template class GuiUndoCommand<tavrel_core::ResizeFilter>;
template class GuiUndoCommand<tavrel_core::ResizePolicy>;

}  // namespace tavrel::undo::node
