/*
 * Reads and writes single properties of a node in the live graph, and wraps the writes in undoable
 * commands. Getters work on a copy of the node and most setters on a pointer into the graph; a
 * failed lookup becomes a PropertyError. GuiUndoCommand holds an old and a new value: forward
 * applies the new one and backward the old one, through the apply overload for the value's type.
 */
#include "tavrel/graph_edit/node_property.hpp"

#include <utility>

#include "tavrel/shared.hpp"
#include "texts/texts.hpp"

namespace tavrel::graph_edit {

using tavrel_core::LiveGraph;
using tavrel_core::Node;
using tavrel_core::NodeId;
using tavrel_core::NodeType;

namespace {

// `LiveGraph::node_mut` dirties the node and what lies below it before handing it out.
std::expected<Node*, PropertyError> dirtied_node(NodeId id, LiveGraph& graph) {
  // The pointer leads into the graph itself, so what a setter writes through it changes the stored
  // node.
  const tavrel_core::Result<Node*> node = graph.node_mut(id);
  if (!node) return std::unexpected(PropertyError{display_text(node.error())});
  return *node;
}

// Goes through the const `node`, so reading a property does not take the dirtying path of
// `node_mut`.
std::expected<Node, PropertyError> copied_node(NodeId id, const LiveGraph& graph) {
  tavrel_core::Result<Node> node = graph.node(id);
  if (!node) return std::unexpected(PropertyError{display_text(node.error())});
  return std::move(*node);
}

// Used when `as` yields null, that is, when the node holds another kind of payload than the
// accessor needs.
PropertyError wrong_kind(const NodeType& node_type) {
  return PropertyError{"wrong NodeType: " + display_text(node_type)};
}

}  // namespace

PropertyValue<tavrel_core::ResizePolicy> node_resize_policy(NodeId id, const LiveGraph& graph) {
  auto node = copied_node(id, graph);
  if (!node) return std::unexpected(node.error());
  return node->resize_policy;
}

PropertyValue<tavrel_core::ResizeFilter> node_resize_filter(NodeId id, const LiveGraph& graph) {
  auto node = copied_node(id, graph);
  if (!node) return std::unexpected(node.error());
  return node->resize_filter;
}

PropertyValue<float> node_value(NodeId id, const LiveGraph& graph) {
  auto node = copied_node(id, graph);
  if (!node) return std::unexpected(node.error());
  // The pointer leads into the local copy, so only the value itself may leave this function.
  const NodeType::Value* payload = node->node_type.as<NodeType::Value>();
  if (payload == nullptr) return std::unexpected(wrong_kind(node->node_type));
  return payload->value;
}

PropertyValue<std::string> output_node_name(NodeId id, const LiveGraph& graph) {
  auto node = copied_node(id, graph);
  if (!node) return std::unexpected(node.error());
  const NodeType::OutputRgba* payload = node->node_type.as<NodeType::OutputRgba>();
  if (payload == nullptr) return std::unexpected(wrong_kind(node->node_type));
  return payload->name;
}

// Replaces the type together with its payload. The former payload is not handed back, so a caller
// that wants to undo the change has to read it beforehand.
PropertyResult set_node_type(NodeId id, LiveGraph& graph, NodeType node_type) {
  auto node = dirtied_node(id, graph);
  if (!node) return std::unexpected(node.error());
  (*node)->node_type = std::move(node_type);
  return {};
}

// The kind is checked only after the node has been fetched: a node of another kind keeps its
// payload, but has already been dirtied.
PropertyResult set_node_value(NodeId id, LiveGraph& graph, float value) {
  auto node = dirtied_node(id, graph);
  if (!node) return std::unexpected(node.error());
  NodeType::Value* payload = (*node)->node_type.as<NodeType::Value>();
  if (payload == nullptr) return std::unexpected(wrong_kind((*node)->node_type));
  payload->value = value;
  return {};
}

// The one setter that uses `set_name` instead of `dirtied_node`. It reports failure as a plain
// false, hence the fixed message without a cause.
PropertyResult rename_node(NodeId id, LiveGraph& graph, std::string name) {
  if (!graph.set_name(id, std::move(name))) {
    return std::unexpected(PropertyError{"something went wrong when renaming node"});
  }
  return {};
}

PropertyResult set_resize_filter(NodeId id, LiveGraph& graph, tavrel_core::ResizeFilter filter) {
  auto node = dirtied_node(id, graph);
  if (!node) return std::unexpected(node.error());
  (*node)->resize_filter = filter;
  return {};
}

PropertyResult set_resize_policy(NodeId id, LiveGraph& graph, tavrel_core::ResizePolicy policy) {
  auto node = dirtied_node(id, graph);
  if (!node) return std::unexpected(node.error());
  (*node)->resize_policy = policy;
  return {};
}

namespace {

// These overloads let the template below choose the setter from the value's type. They must stay
// above it, since ordinary name lookup in a template sees only what is declared before its
// definition.
PropertyResult apply(NodeId id, LiveGraph& graph, const NodeType& value) { return set_node_type(id, graph, value); }
PropertyResult apply(NodeId id, LiveGraph& graph, const std::string& value) { return rename_node(id, graph, value); }
PropertyResult apply(NodeId id, LiveGraph& graph, float value) { return set_node_value(id, graph, value); }
PropertyResult apply(NodeId id, LiveGraph& graph, tavrel_core::ResizeFilter value) {
  return set_resize_filter(id, graph, value);
}
PropertyResult apply(NodeId id, LiveGraph& graph, const tavrel_core::ResizePolicy& value) {
  return set_resize_policy(id, graph, value);
}

template <class T>
void apply_to_main_graph(ecs::World& world, NodeId id, const T& value) {
  auto main_graph = world.resource<shared::MainLiveGraph>();
  if (!main_graph) return;
  // The shared handle is copied out of the resource. The temporary that `write()` returns lives
  // until the end of the statement below, so it spans the whole setter call.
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

// With from 0.5 and to 2.0, forward writes 2.0 and backward writes 0.5. The value now in the graph
// is not compared with either.
template <class T>
void GuiUndoCommand<T>::forward(ecs::World& world, undo::UndoCommandManager&) {
  apply_to_main_graph(world, contact_info, to);
}

template <class T>
void GuiUndoCommand<T>::backward(ecs::World& world, undo::UndoCommandManager&) {
  apply_to_main_graph(world, contact_info, from);
}

// The members are defined in this source file, so each value type has to be instantiated here. A
// further type needs a line here and an apply overload.
template class GuiUndoCommand<NodeType>;
template class GuiUndoCommand<std::string>;
template class GuiUndoCommand<float>;
template class GuiUndoCommand<tavrel_core::ResizeFilter>;
template class GuiUndoCommand<tavrel_core::ResizePolicy>;

}  // namespace tavrel::graph_edit
