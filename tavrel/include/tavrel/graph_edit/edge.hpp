#pragma once
// Commands on edges, and the world functions that change one edge in the main live graph and
// in the graph view together. An edge's view is an entity carrying `sync_graph::Edge`, laid
// out by `sync_graph::edge_geometry`.

#include <optional>
#include <string>
#include <utility>

#include "ecs/math.hpp"
#include "tavrel/sync_graph.hpp"
#include "tavrel/undo/undo_command.hpp"
#include "tavrel_core/tavrel_core.hpp"

namespace tavrel::graph_edit::edge {

// The output end's and the input end's world positions.
using EdgeEnds = std::pair<ecs::Vec2, ecs::Vec2>;

// The core edge an edge sprite shows.
tavrel_core::Edge core_edge(const sync_graph::Edge& edge);

// Connects the edge in the main live graph and spawns its sprite, at `ends` or, without
// them, between its slot entities' current positions. A refused connection logs "could not
// add the edge" at error level and spawns nothing.
void add_edge(ecs::World& world, const tavrel_core::Edge& edge, std::optional<EdgeEnds> ends);
// Disconnects the exact edge in the main live graph and despawns its sprites; an edge that is
// not there logs "Couldn't find the edge to remove: " and the edge.
void remove_edge(ecs::World& world, const tavrel_core::Edge& edge);
// Despawns the edge's sprites only (the graph stays as it is); the input node's thumbnail is
// to be made again.
void remove_gui_edge(ecs::World& world, const tavrel_core::Edge& edge);

// Stored: removes the edge a sprite shows; undone, adds it back at the sprite's old ends.
class RemoveGuiEdge final : public undo::StoredCommand {
 public:
  explicit RemoveGuiEdge(sync_graph::Edge removed) : edge(removed) {}
  // "RemoveGuiEdge(Edge { start: ..., end: ..., output_slot: ..., input_slot: ... })"
  std::string debug_text() const override;
  void forward(ecs::World& world, undo::UndoCommandManager& manager) override;
  void backward(ecs::World& world, undo::UndoCommandManager& manager) override;
  sync_graph::Edge edge;
};

// Stored: adds the edge between its slots' current positions; undone, removes it.
class AddEdgeOnly final : public undo::StoredCommand {
 public:
  explicit AddEdgeOnly(tavrel_core::Edge added) : edge(added) {}
  // "AddEdgeOnly(Edge { output_id: NodeId(0), ... })"
  std::string debug_text() const override;
  void forward(ecs::World& world, undo::UndoCommandManager& manager) override;
  void backward(ecs::World& world, undo::UndoCommandManager& manager) override;
  tavrel_core::Edge edge;
};

// Connects as one stored step: the sprites in the edge's input slot go, then the edge comes.
// An edge the graph would refuse (a node or slot missing, slot types that do not connect, a
// cycle) logs "tried creating invalid connection" at warn level and queues nothing, so the
// edge already in the slot stays.
class AddEdge final : public undo::TransientCommand {
 public:
  explicit AddEdge(tavrel_core::Edge added) : edge(added) {}
  std::string debug_text() const override;
  void forward(ecs::World& world, undo::UndoCommandManager& manager) override;
  tavrel_core::Edge edge;
};

}  // namespace tavrel::graph_edit::edge
