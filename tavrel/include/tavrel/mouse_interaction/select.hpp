#pragma once
// Which nodes are selected: the `Selected` marker, and the commands through which every tool
// changes the selection, so that undo restores it with the rest of a step.

#include <string>
#include <vector>

#include "ecs/world.hpp"
#include "tavrel/undo/undo_command.hpp"
#include "tavrel_core/tavrel_core.hpp"

namespace tavrel::mouse_interaction::select {

// A selected node, or the selected slot.
struct Selected {};

// Stored: selects the node, and deselects it when undone.
class SelectNodeOnly final : public undo::StoredCommand {
 public:
  explicit SelectNodeOnly(tavrel_core::NodeId id) : node_id(id) {}
  // "SelectNodeOnly(NodeId(3))"
  std::string debug_text() const override;
  void forward(ecs::World& world, undo::UndoCommandManager& manager) override;
  void backward(ecs::World& world, undo::UndoCommandManager& manager) override;
  tavrel_core::NodeId node_id;
};

// Stored: deselects the node, and selects it when undone.
class DeselectNodeOnly final : public undo::StoredCommand {
 public:
  explicit DeselectNodeOnly(tavrel_core::NodeId id) : node_id(id) {}
  std::string debug_text() const override;
  void forward(ecs::World& world, undo::UndoCommandManager& manager) override;
  void backward(ecs::World& world, undo::UndoCommandManager& manager) override;
  tavrel_core::NodeId node_id;
};

// Queues `SelectNodeOnly` when a node entity of the id is not selected.
class SelectNode final : public undo::TransientCommand {
 public:
  explicit SelectNode(tavrel_core::NodeId id) : node_id(id) {}
  std::string debug_text() const override;
  void forward(ecs::World& world, undo::UndoCommandManager& manager) override;
  tavrel_core::NodeId node_id;
};

// When a selected node entity has the id: queues `MakeNodeNotActive` and `DeselectNodeOnly`.
class DeselectNode final : public undo::TransientCommand {
 public:
  explicit DeselectNode(tavrel_core::NodeId id) : node_id(id) {}
  std::string debug_text() const override;
  void forward(ecs::World& world, undo::UndoCommandManager& manager) override;
  tavrel_core::NodeId node_id;
};

// Queues `DeselectNodeOnly` for every selected node; the active node stays active.
class DeselectAll final : public undo::TransientCommand {
 public:
  std::string debug_text() const override { return "DeselectAll"; }
  void forward(ecs::World& world, undo::UndoCommandManager& manager) override;
};

// Makes exactly the listed nodes selected (ids without an entity are ignored); activity is
// not touched.
class ReplaceSelection final : public undo::TransientCommand {
 public:
  explicit ReplaceSelection(std::vector<tavrel_core::NodeId> ids) : node_ids(std::move(ids)) {}
  // "ReplaceSelection([NodeId(1), NodeId(2)])"
  std::string debug_text() const override;
  void forward(ecs::World& world, undo::UndoCommandManager& manager) override;
  std::vector<tavrel_core::NodeId> node_ids;
};

}  // namespace tavrel::mouse_interaction::select
