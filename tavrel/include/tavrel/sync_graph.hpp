#pragma once
// The graph view: one node entity per core node of the main live graph, with its label,
// thumbnail and slot children, and edge sprites between slots. The core never calls the
// editor: `sync_graph` drains the graph's changed ids once a frame and mirrors them.

#include <string>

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

// The bundles: each spawns its components at once. The sprite part is a transform, its global
// transform, the sprite and its visibility; `parent` is applied to the global transform so
// that it is right before the next propagation.
ecs::Entity gui_node_bundle(ecs::World& world, tavrel_core::NodeId node_id, ecs::Transform transform);
ecs::Entity slot_bundle(ecs::World& world, const Slot& slot, tavrel_core::SlotType slot_type, ecs::Transform transform,
                        const ecs::GlobalTransform& parent);

// Adds the node to the main live graph under its own id and spawns its entity tree at (x, y)
// with a random depth; returns the node entity. Broken invariants stop the program.
ecs::Entity spawn_gui_node(ecs::World& world, tavrel_core::Node node, float x, float y);
// Removes the node from the main live graph (its core edges are dropped; their sprites are
// the edge commands' business) and despawns its entity tree at once.
void remove_gui_node(ecs::World& world, tavrel_core::NodeId node_id);

// Start-up: the main live graph, auto-updating and keeping outputs, registered with the
// processor and inserted as a resource.
void setup(ecs::Commands commands, ecs::Res<shared::SharedTextureProcessor> processor,
           std::optional<ecs::Res<FatalHandler>> fatal_handler);

// Every frame: the graph's warnings logged, the changed ids' states onto their entities,
// thumbnail states with them, and the trees of nodes gone from the graph despawned.
void sync_graph(ecs::Commands commands, ecs::Res<shared::MainLiveGraph> main_graph,
                ecs::Query<ecs::Entity, const shared::NodeIdComponent&, ecs::Mut<shared::NodeStateComponent>,
                           ecs::Mut<thumbnail::ThumbnailState>>
                    nodes);

struct SyncGraphPlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::sync_graph
