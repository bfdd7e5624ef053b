/*
 * Adds and removes graph edges, keeping the live graph and the edge sprites in step, and wraps
 * both as undo commands. The graph is changed first and the sprites follow if it accepted the
 * change. AddEdge changes neither: it checks the connection and queues a batch of RemoveGuiEdge
 * and AddEdgeOnly commands, which do the work through remove_edge and add_edge. Edges come in two
 * forms, the core edge of ids and the sync_graph edge that also carries the sprite's end
 * positions.
 */
#include "tavrel/graph_edit/edge.hpp"

#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include <spdlog/spdlog.h>

#include "ecs/query.hpp"
#include "ecs/transform.hpp"
#include "shell/sprite.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/thumbnail.hpp"
#include "tavrel/undo/undo_command_manager.hpp"
#include "texts/texts.hpp"

namespace tavrel::graph_edit::edge {

using undo::UndoBatch;
using undo::UndoCommandBox;
using undo::UndoCommandManager;

using tavrel_core::Edge;
using tavrel_core::Side;

// The positions and the slots' sides are dropped; output_end and input_end put the sides back when
// a sprite is spawned.
tavrel_core::Edge core_edge(const sync_graph::Edge& edge) {
  return Edge{edge.output_slot.node_id, edge.input_slot.node_id, edge.output_slot.slot_id, edge.input_slot.slot_id};
}

namespace {

sync_graph::Slot output_end(const Edge& edge) { return {edge.output_id, Side::Output, edge.output_slot}; }
sync_graph::Slot input_end(const Edge& edge) { return {edge.input_id, Side::Input, edge.input_slot}; }

// Where the edge's slot entities are now; the last match wins, an end without one stays at 0.
EdgeEnds slot_positions(ecs::World& world, const Edge& edge) {
  const sync_graph::Slot output = output_end(edge);
  const sync_graph::Slot input = input_end(edge);
  EdgeEnds ends{};
  for (auto [slot, global] : world.query<const sync_graph::Slot&, const ecs::GlobalTransform&>()) {
    if (slot == output) ends.first = {global.translation.x, global.translation.y};
    if (slot == input) ends.second = {global.translation.x, global.translation.y};
  }
  return ends;
}

// The sprite entity carries its own sync_graph::Edge, which is how remove_gui_edge and
// AddEdge::forward find it later.
void spawn_edge_sprite(ecs::World& world, const Edge& edge, EdgeEnds ends) {
  const sync_graph::EdgeGeometry geometry = sync_graph::edge_geometry(ends.first, ends.second);
  world.spawn(geometry.transform, ecs::GlobalTransform::from(geometry.transform),
              shell::Sprite{{}, shell::Color::black(), geometry.size}, shell::Visibility{},
              sync_graph::Edge{ends.first, ends.second, output_end(edge), input_end(edge)});
}

}  // namespace

// Given ends are used as they are; without them the positions are looked up from the slot
// entities. If the graph refuses the edge, no sprite is spawned.
void add_edge(ecs::World& world, const Edge& edge, std::optional<EdgeEnds> ends) {
  auto main_graph = world.resource<shared::MainLiveGraph>();
  if (!main_graph) return;
  const tavrel_core::SharedLiveGraph graph = main_graph->get().graph;
  // Held while the sprite is spawned.
  auto live = graph->write();
  // The order matters: connect runs just when can_connect has passed, and can_connect also refuses
  // an input slot that is already occupied.
  if (!live->can_connect(edge.output_id, edge.input_id, edge.output_slot, edge.input_slot) ||
      !live->connect(edge.output_id, edge.input_id, edge.output_slot, edge.input_slot)) {
    spdlog::error("could not add the edge");
    return;
  }
  spawn_edge_sprite(world, edge, ends ? *ends : slot_positions(world, edge));
}

void remove_edge(ecs::World& world, const Edge& edge) {
  auto main_graph = world.resource<shared::MainLiveGraph>();
  if (!main_graph) return;
  const tavrel_core::SharedLiveGraph graph = main_graph->get().graph;
  auto live = graph->write();
  const tavrel_core::Result<Edge> removed = live->remove_edge(edge);
  if (!removed) {
    spdlog::error("Couldn't find the edge to remove: {}", debug_text(edge));
    return;
  }
  spdlog::info("removed edge: {}", debug_text(*removed));
  // The graph's write guard is still held during this call, so remove_gui_edge should not lock the
  // graph itself.
  remove_gui_edge(world, *removed);
}

// Touches the world but not the graph. Matching sprites are collected before the first despawn, so
// that the query is not iterated while its entities disappear.
void remove_gui_edge(ecs::World& world, const Edge& edge) {
  std::vector<ecs::Entity> sprites;
  for (auto [entity, shown] : world.query<ecs::Entity, const sync_graph::Edge&>()) {
    // The sides are not compared: the ends' nodes and slots decide.
    if (shown.output_slot.node_id == edge.output_id && shown.output_slot.slot_id == edge.output_slot &&
        shown.input_slot.node_id == edge.input_id && shown.input_slot.slot_id == edge.input_slot) {
      sprites.push_back(entity);
    }
  }
  for (const ecs::Entity sprite : sprites) {
    world.despawn_recursive(sprite);
    if (const std::optional<ecs::Entity> input = sync_graph::node_entity(world, edge.input_id)) {
      // The node that lost its input no longer matches its thumbnail, so the thumbnail is marked
      // Missing. This sits inside the sprite loop: when no sprite matched, the state stays as it
      // is.
      if (auto node = world.query<ecs::Mut<thumbnail::ThumbnailState>>().get(*input)) {
        std::get<0>(*node).set(thumbnail::ThumbnailState::Missing);
      }
    }
    spdlog::info("removed gui edge: {}", ecs::debug_text(sprite));
  }
}

std::string RemoveGuiEdge::debug_text() const { return texts::debug_tuple("RemoveGuiEdge", edge); }
// Despite the name, this takes the edge out of the graph as well as its sprite.
void RemoveGuiEdge::forward(ecs::World& world, UndoCommandManager&) { remove_edge(world, core_edge(edge)); }
void RemoveGuiEdge::backward(ecs::World& world, UndoCommandManager&) {
  // The sprite comes back at the end positions stored in the command, not at where the slots are
  // now.
  add_edge(world, core_edge(edge), EdgeEnds{edge.start, edge.end});
}

std::string AddEdgeOnly::debug_text() const { return texts::debug_tuple("AddEdgeOnly", edge); }
void AddEdgeOnly::forward(ecs::World& world, UndoCommandManager&) { add_edge(world, edge, std::nullopt); }
void AddEdgeOnly::backward(ecs::World& world, UndoCommandManager&) { remove_edge(world, edge); }

std::string AddEdge::debug_text() const { return texts::debug_tuple("AddEdge", edge); }

void AddEdge::forward(ecs::World& world, UndoCommandManager& manager) {
  auto main_graph = world.resource<shared::MainLiveGraph>();
  if (!main_graph) return;
  bool accepted = false;
  {
    auto live = main_graph->get().graph->read();
    const tavrel_core::Result<void> free =
        live->can_connect(edge.output_id, edge.input_id, edge.output_slot, edge.input_slot);
    // Asked too whether the connect itself would take it (slot types, cycles): a refused edge
    // must not take the place of the one in its slot.
    accepted = (free || free.error() == tavrel_core::CoreError::SlotOccupied) &&
               live->check_connect(edge.output_id, edge.input_id, edge.output_slot, edge.input_slot);
  }
  if (!accepted) {
    spdlog::warn("tried creating invalid connection");
    return;
  }
  std::vector<UndoCommandBox> step;
  for (auto [shown] : world.query<const sync_graph::Edge&>()) {
    const sync_graph::Slot& slot = shown.input_slot;
    // Finds the shown edges that end in the wanted input slot. They are copied into the commands,
    // positions included, so that undoing can restore them.
    if (slot.node_id == edge.input_id && slot.side == Side::Input && slot.slot_id == edge.input_slot) {
      step.push_back(std::make_unique<RemoveGuiEdge>(shown));
    }
  }
  // The removals must come before the add: with one edge in the slot the batch is RemoveGuiEdge,
  // then AddEdgeOnly. The other way round, add_edge would find the slot occupied and refuse. With
  // a free slot the batch holds just the add.
  step.push_back(std::make_unique<AddEdgeOnly>(edge));
  // Pushed to the front, so the batch goes ahead of commands already in the manager's queue.
  manager.push_front(std::make_unique<UndoBatch>(std::move(step)));
}

}  // namespace tavrel::graph_edit::edge
