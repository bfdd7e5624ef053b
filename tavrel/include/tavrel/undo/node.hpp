#pragma once
// Commands on whole nodes, adding and removing them together with their entity trees, and
// the stored command that changes one property of one node.

#include <string>

#include "ecs/math.hpp"
#include "tavrel/undo/undo_command.hpp"
#include "tavrel_core/tavrel_core.hpp"

namespace tavrel::undo::node {

// What the commands on a whole node hold: the node, and where its entity tree stands.
class PlacedNodeCommand : public UndoCommand {
 public:
  PlacedNodeCommand(tavrel_core::Node placed, ecs::Vec2 at) : node(std::move(placed)), translation(at) {}
  tavrel_core::Node node;
  ecs::Vec2 translation;
};

// Stored: adds the node (a copy; its id already chosen) to the main live graph with its
// entity tree at `translation`; undone, removes both.
class AddNode final : public PlacedNodeCommand {
 public:
  using PlacedNodeCommand::PlacedNodeCommand;
  // "AddNode { node: Node { ... }, translation: Vec2 { ... } }"
  std::string debug_text() const override;
  UndoCommandType command_type() const override { return UndoCommandType::Command; }
  void forward(ecs::World& world, UndoCommandManager& manager) override;
  void backward(ecs::World& world, UndoCommandManager& manager) override;
};

// Stored: the reverse of `AddNode`. Its edges are not its business: see `RemoveNode`.
class RemoveNodeOnly final : public PlacedNodeCommand {
 public:
  using PlacedNodeCommand::PlacedNodeCommand;
  std::string debug_text() const override;
  UndoCommandType command_type() const override { return UndoCommandType::Command; }
  void forward(ecs::World& world, UndoCommandManager& manager) override;
  void backward(ecs::World& world, UndoCommandManager& manager) override;
};

// Removes the node as one undoable whole: each of its edge sprites (`RemoveGuiEdge`), its
// selection (`DeselectNode`), the activity (`MakeNothingActive`), then `RemoveNodeOnly`.
class RemoveNode final : public PlacedNodeCommand {
 public:
  using PlacedNodeCommand::PlacedNodeCommand;
  std::string debug_text() const override;
  UndoCommandType command_type() const override { return UndoCommandType::Transient; }
  void forward(ecs::World& world, UndoCommandManager& manager) override;
  void backward(ecs::World&, UndoCommandManager&) override {}
};

// Stored: one property of the node `contact_info` goes from `from` to `to`; undone, back.
// T is one of tavrel_core::NodeType, std::string (the name of an output node), float (the
// number of a Value node), tavrel_core::ResizeFilter and tavrel_core::ResizePolicy. Failures
// (the node gone, a kind that has no such property) are dropped silently.
template <class T>
class GuiUndoCommand final : public UndoCommand {
 public:
  GuiUndoCommand(tavrel_core::NodeId node_id, T before, T after)
      : contact_info(node_id), from(std::move(before)), to(std::move(after)) {}
  // "GuiUndoCommand { contact_info: NodeId(1), from: 1, to: 0.5 }"
  std::string debug_text() const override;
  UndoCommandType command_type() const override { return UndoCommandType::Command; }
  void forward(ecs::World& world, UndoCommandManager& manager) override;
  void backward(ecs::World& world, UndoCommandManager& manager) override;
  tavrel_core::NodeId contact_info;
  T from;
  T to;
};

extern template class GuiUndoCommand<tavrel_core::NodeType>;
extern template class GuiUndoCommand<std::string>;
extern template class GuiUndoCommand<float>;
extern template class GuiUndoCommand<tavrel_core::ResizeFilter>;
extern template class GuiUndoCommand<tavrel_core::ResizePolicy>;

}  // namespace tavrel::undo::node
