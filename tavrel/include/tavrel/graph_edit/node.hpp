#pragma once
// Commands on whole nodes, adding and removing them together with their entity trees.

#include <string>
#include <utility>

#include "ecs/math.hpp"
#include "tavrel/undo/undo_command.hpp"
#include "tavrel_core/tavrel_core.hpp"

namespace tavrel::graph_edit::node {

// What the commands on a whole node hold: the node, and where its entity tree stands.
template <class Base>
class PlacedNodeCommand : public Base {
 public:
  PlacedNodeCommand(tavrel_core::Node placed, ecs::Vec2 at) : node(std::move(placed)), translation(at) {}
  tavrel_core::Node node;
  ecs::Vec2 translation;
};

// Stored: adds the node (a copy; its id already chosen) to the main live graph with its
// entity tree at `translation`; undone, removes both.
class AddNode final : public PlacedNodeCommand<undo::StoredCommand> {
 public:
  using PlacedNodeCommand::PlacedNodeCommand;
  // "AddNode { node: Node { ... }, translation: Vec2 { ... } }"
  std::string debug_text() const override;
  void forward(ecs::World& world, undo::UndoCommandManager& manager) override;
  void backward(ecs::World& world, undo::UndoCommandManager& manager) override;
};

// Stored: the reverse of `AddNode`. Its edges are not its business: see `RemoveNode`.
class RemoveNodeOnly final : public PlacedNodeCommand<undo::StoredCommand> {
 public:
  using PlacedNodeCommand::PlacedNodeCommand;
  std::string debug_text() const override;
  void forward(ecs::World& world, undo::UndoCommandManager& manager) override;
  void backward(ecs::World& world, undo::UndoCommandManager& manager) override;
};

// Removes the node as one undoable whole: each of its edge sprites (`RemoveGuiEdge`), its
// selection (`DeselectNode`), the activity (`MakeNothingActive`), then `RemoveNodeOnly`.
class RemoveNode final : public PlacedNodeCommand<undo::TransientCommand> {
 public:
  using PlacedNodeCommand::PlacedNodeCommand;
  std::string debug_text() const override;
  void forward(ecs::World& world, undo::UndoCommandManager& manager) override;
};

}  // namespace tavrel::graph_edit::node
