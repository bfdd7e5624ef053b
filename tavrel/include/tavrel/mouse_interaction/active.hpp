#pragma once
// The one active node: the `Active` marker, and the commands that keep at most one node
// active. A second active node is a broken invariant that stops the program.

#include <string>

#include "ecs/world.hpp"
#include "tavrel/undo/undo_command.hpp"
#include "tavrel_core/tavrel_core.hpp"

namespace tavrel::mouse_interaction::active {

// The one active node.
struct Active {};

// Stored: activates the node, and deactivates it when undone.
class MakeNodeActiveOnly final : public undo::StoredCommand {
 public:
  explicit MakeNodeActiveOnly(tavrel_core::NodeId id) : node_id(id) {}
  // "MakeNodeActiveOnly(NodeId(3))"
  std::string debug_text() const override;
  void forward(ecs::World& world, undo::UndoCommandManager& manager) override;
  void backward(ecs::World& world, undo::UndoCommandManager& manager) override;
  tavrel_core::NodeId node_id;
};

// Stored: deactivates the node, and activates it when undone.
class MakeNodeNotActiveOnly final : public undo::StoredCommand {
 public:
  explicit MakeNodeNotActiveOnly(tavrel_core::NodeId id) : node_id(id) {}
  std::string debug_text() const override;
  void forward(ecs::World& world, undo::UndoCommandManager& manager) override;
  void backward(ecs::World& world, undo::UndoCommandManager& manager) override;
  tavrel_core::NodeId node_id;
};

// Makes the node the active one, and selects it: the previous active node is made not active
// first (and stays selected). Nothing when the node is already active.
class MakeNodeActive final : public undo::TransientCommand {
 public:
  explicit MakeNodeActive(tavrel_core::NodeId id) : node_id(id) {}
  std::string debug_text() const override;
  void forward(ecs::World& world, undo::UndoCommandManager& manager) override;
  tavrel_core::NodeId node_id;
};

// Makes the node not active when it is the active one; warns otherwise.
class MakeNodeNotActive final : public undo::TransientCommand {
 public:
  explicit MakeNodeNotActive(tavrel_core::NodeId id) : node_id(id) {}
  std::string debug_text() const override;
  void forward(ecs::World& world, undo::UndoCommandManager& manager) override;
  tavrel_core::NodeId node_id;
};

// Makes the active node, if any, not active.
class MakeNothingActive final : public undo::TransientCommand {
 public:
  std::string debug_text() const override { return "MakeNothingActive"; }
  void forward(ecs::World& world, undo::UndoCommandManager& manager) override;
};

}  // namespace tavrel::mouse_interaction::active
