#pragma once
// Reading and changing one property of one node of a live graph: the readers the node editor
// shows and starts its commands from, the setters, and `GuiUndoCommand`, the stored command
// through which the node editor changes a property. Each setter takes the graph under its write
// lock; every one but the rename marks the node and its descendants dirty, even when it then
// refuses the value. Failures come back as a text, which callers show or drop.

#include <expected>
#include <string>
#include <utility>

#include "tavrel/undo/undo_command.hpp"
#include "tavrel_core/tavrel_core.hpp"

namespace tavrel::graph_edit {

struct PropertyError {
  std::string message;
  bool operator==(const PropertyError&) const = default;
};
using PropertyResult = std::expected<void, PropertyError>;
template <class T>
using PropertyValue = std::expected<T, PropertyError>;

// The readers copy the node out (`LiveGraph::node`); a missing node gives the core's error.
PropertyValue<tavrel_core::ResizePolicy> node_resize_policy(tavrel_core::NodeId id,
                                                            const tavrel_core::LiveGraph& graph);
PropertyValue<tavrel_core::ResizeFilter> node_resize_filter(tavrel_core::NodeId id,
                                                            const tavrel_core::LiveGraph& graph);
// The number of a Value node; any other kind: "wrong NodeType: {}" with the kind.
PropertyValue<float> node_value(tavrel_core::NodeId id, const tavrel_core::LiveGraph& graph);
// The name of an OutputRgba node; any other kind (OutputGray too): "wrong NodeType: {}".
PropertyValue<std::string> output_node_name(tavrel_core::NodeId id, const tavrel_core::LiveGraph& graph);

// The node's kind, payload included, is replaced.
PropertyResult set_node_type(tavrel_core::NodeId id, tavrel_core::LiveGraph& graph, tavrel_core::NodeType node_type);
// A Value node gets the number; any other kind: "wrong NodeType: {}" with the kind.
PropertyResult set_node_value(tavrel_core::NodeId id, tavrel_core::LiveGraph& graph, float value);
// Renames an output node (the core keeps output names unique); any core error becomes
// "something went wrong when renaming node".
PropertyResult rename_node(tavrel_core::NodeId id, tavrel_core::LiveGraph& graph, std::string name);
PropertyResult set_resize_filter(tavrel_core::NodeId id, tavrel_core::LiveGraph& graph,
                                 tavrel_core::ResizeFilter filter);
PropertyResult set_resize_policy(tavrel_core::NodeId id, tavrel_core::LiveGraph& graph,
                                 tavrel_core::ResizePolicy policy);

// Stored: one property of the node `contact_info` goes from `from` to `to`; undone, back.
// T is one of tavrel_core::NodeType, std::string (the name of an output node), float (the
// number of a Value node), tavrel_core::ResizeFilter and tavrel_core::ResizePolicy. Failures
// (the node gone, a kind that has no such property) are dropped silently.
template <class T>
class GuiUndoCommand final : public undo::StoredCommand {
 public:
  GuiUndoCommand(tavrel_core::NodeId node_id, T before, T after)
      : contact_info(node_id), from(std::move(before)), to(std::move(after)) {}
  // "GuiUndoCommand { contact_info: NodeId(1), from: 1, to: 0.5 }"
  std::string debug_text() const override;
  void forward(ecs::World& world, undo::UndoCommandManager& manager) override;
  void backward(ecs::World& world, undo::UndoCommandManager& manager) override;
  tavrel_core::NodeId contact_info;
  T from;
  T to;
};

extern template class GuiUndoCommand<tavrel_core::NodeType>;
extern template class GuiUndoCommand<std::string>;
extern template class GuiUndoCommand<float>;
extern template class GuiUndoCommand<tavrel_core::ResizeFilter>;
extern template class GuiUndoCommand<tavrel_core::ResizePolicy>;

}  // namespace tavrel::graph_edit
