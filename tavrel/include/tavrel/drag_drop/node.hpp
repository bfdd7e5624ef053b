#pragma once
// Dragging the selected nodes: they hang under the `Cursor` entity while the tool lasts, the
// edges touching them are re-laid every frame, and the release records every move as one
// undo step. Leaving the tool any other way puts them back.

#include <string>

#include "ecs/app.hpp"
#include "ecs/math.hpp"
#include "tavrel/undo/undo_command.hpp"
#include "tavrel_core/tavrel_core.hpp"

namespace tavrel::drag_drop {

// The node-drag and edge-drag systems, each tool's set gated on its grab state.
struct DragDropPlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::drag_drop

namespace tavrel::drag_drop::node {

// Stored: the node goes to `to`, and back to `from` when undone, its edges with it. A node
// that is gone is left alone.
class MoveNodeUndo final : public undo::StoredCommand {
 public:
  MoveNodeUndo(tavrel_core::NodeId id, ecs::Vec2 before, ecs::Vec2 after) : node_id(id), from(before), to(after) {}
  // "MoveNodeUndo { node_id: NodeId(1), from: Vec2 { ... }, to: Vec2 { ... } }"
  std::string debug_text() const override;
  void forward(ecs::World& world, undo::UndoCommandManager& manager) override;
  void backward(ecs::World& world, undo::UndoCommandManager& manager) override;
  tavrel_core::NodeId node_id;
  ecs::Vec2 from;
  ecs::Vec2 to;
};

}  // namespace tavrel::drag_drop::node
