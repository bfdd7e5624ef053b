#pragma once
// The graph view: one node entity per core node of the main live graph, with its label,
// thumbnail and slot children, and edge sprites between slots. The core never calls the
// editor: `sync_graph` drains the graph's changed ids once a frame and mirrors them.

#include <optional>
#include <string>
#include <unordered_map>

#include "ecs/app.hpp"
#include "ecs/commands.hpp"
#include "ecs/math.hpp"
#include "ecs/query.hpp"
#include "ecs/transform.hpp"
#include "shell/vec2.hpp"
#include "tavrel/fatal.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/thumbnail.hpp"

namespace tavrel::sync_graph {

// One slot of one node.
struct Slot {
  tavrel_core::NodeId node_id;
  tavrel_core::Side side = tavrel_core::Side::Input;
  tavrel_core::SlotId slot_id;
  bool operator==(const Slot&) const = default;
};
// "Slot { node_id: NodeId(3), side: Output, slot_id: SlotId(0) }"
std::string debug_text(const Slot& slot);

// An edge sprite: the world positions of its output and input ends, and their slots.
struct Edge {
  ecs::Vec2 start;
  ecs::Vec2 end;
  Slot output_slot;
  Slot input_slot;
  bool operator==(const Edge&) const = default;
};
std::string debug_text(const Edge& edge);

// Geometry of the node tree.
inline constexpr float kNodeSide = 192.0f;
inline constexpr float kSlotSide = 30.0f;
inline constexpr float kSlotX = 81.0f;
inline constexpr float kLabelY = 81.0f;
inline constexpr float kLabelZ = 0.0001f;
// Exactly 1000 × 2^-24.
inline constexpr float kChildZ = 5.9604645e-05f;
inline constexpr float kEdgeZ = 9.0f;
inline constexpr float kEdgeThickness = 5.0f;
inline constexpr float kMaxNodeZ = 9.0f;
inline constexpr const char* kFont = "fonts/FiraSans-Regular.ttf";
inline constexpr float kLabelFontSize = 30.0f;

// The y of the i-th slot on its side: 49, 15, -19, -53.
float slot_y(std::size_t index);
// The word a node's label shows: "Value", "Combine", ..., "Unnamed".
std::string label_word(const tavrel_core::NodeType& node_type);

// Where an edge sprite from `start` (output end) to `end` (input end) lies: at the midpoint,
// turned from +x towards start - end, `length` × 5 big. A zero length (also one whose square
// underflows) keeps the identity rotation and draws nothing.
struct EdgeGeometry {
  ecs::Transform transform;
  shell::Vec2 size;
};
EdgeGeometry edge_geometry(ecs::Vec2 start, ecs::Vec2 end);

// Which entity shows each node of the main live graph: kept by `spawn_gui_node`,
// `remove_gui_node` and `sync_graph`, so that no lookup scans the node entities.
struct NodeEntities {
  std::unordered_map<tavrel_core::NodeId, ecs::Entity> entities;
};

// The entity that shows the node, if it is still there.
std::optional<ecs::Entity> node_entity(const ecs::World& world, tavrel_core::NodeId node_id);

// Adds the node to the main live graph under its own id and spawns its entity tree at (x, y)
// with a random depth; returns the node entity. Broken invariants stop the program.
ecs::Entity spawn_gui_node(ecs::World& world, tavrel_core::Node node, float x, float y);
// Removes the node from the main live graph (its core edges are dropped; their sprites are
// the edge commands' business) and despawns its entity tree at once.
void remove_gui_node(ecs::World& world, tavrel_core::NodeId node_id);

struct SyncGraphPlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::sync_graph
