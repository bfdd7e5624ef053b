/*
 * Keeps the node entities on screen in step with the main live graph. Spawning and removing a node
 * change the graph first and the world second, while a system in the Apply phase carries the
 * graph's own changes over to the entities. Both paths share the NodeEntities index from node id
 * to root entity, and they check an entry against the entity's id component before trusting it.
 * The startup system has to provide the main live graph before nodes can be spawned or removed.
 */
#include "tavrel/sync_graph.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "ecs/hierarchy.hpp"
#include "shell/asset_server.hpp"
#include "shell/sprite.hpp"
#include "shell/text.hpp"
#include "tavrel/drag_drop.hpp"
#include "tavrel/hoverable.hpp"
#include "tavrel/random_source.hpp"
#include "tavrel/system_phase.hpp"
#include "texts/texts.hpp"

namespace tavrel::sync_graph {

using shared::MainLiveGraph;
using shared::NodeIdComponent;
using shared::NodeStateComponent;
using shared::SlotTypeComponent;
using tavrel_core::NodeId;
using tavrel_core::NodeState;
using tavrel_core::NodeType;
using thumbnail::Thumbnail;
using thumbnail::ThumbnailState;

std::string debug_text(const Slot& slot) {
  return texts::DebugStruct("Slot")
      .field("node_id", slot.node_id)
      .field("side", slot.side)
      .field("slot_id", slot.slot_id)
      .finish();
}

std::string debug_text(const Edge& edge) {
  return texts::DebugStruct("Edge")
      .field("start", edge.start)
      .field("end", edge.end)
      .field("output_slot", edge.output_slot)
      .field("input_slot", edge.input_slot)
      .finish();
}

// Slots run downwards from the top in steps of 34: index 0 gives 49, index 1 gives 15, index 2
// gives -19.
float slot_y(std::size_t index) { return 49.0f - 34.0f * static_cast<float>(index); }

std::string label_word(const NodeType& node_type) {
  if (node_type.is<NodeType::OutputRgba>()) return "Output";
  if (node_type.is<NodeType::Image>()) return "Image";
  if (node_type.is<NodeType::Value>()) return "Value";
  if (node_type.is<NodeType::SeparateRgba>()) return "Separate";
  if (node_type.is<NodeType::CombineRgba>()) return "Combine";
  // A type without a case above, such as NodeData, gets this label.
  return "Unnamed";
}

// An edge is a flat bar centred between its ends and turned to their direction. For start (30, 40)
// and end (0, 0) the difference is (30, 40), so the length is 50, the centre (15, 20), the cosine
// 0.6 and the angle about 0.93 radians.
EdgeGeometry edge_geometry(ecs::Vec2 start, ecs::Vec2 end) {
  const ecs::Vec2 d = start - end;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  EdgeGeometry geometry;
  geometry.transform.translation = {start.x - d.x / 2.0f, start.y - d.y / 2.0f, kEdgeZ};
  geometry.size = {length, kEdgeThickness};
  // A length of 0 (or one whose square underflowed) has no direction: the rotation stays the
  // identity rather than a division by zero. Rounding can put the cosine just outside [-1, 1].
  if (length > 0.0f) {
    const float cosine = std::clamp(d.x / length, -1.0f, 1.0f);
    // An infinite x difference gives infinity divided by infinity, a NaN that the clamp lets
    // through. The rotation then stays the identity too.
    if (!std::isnan(cosine)) {
      const float angle = std::acos(cosine);
      // The arc cosine covers only 0 to pi, so the sign of d.y picks the half-turn. With d = (30,
      // -40) the angle is about -0.93.
      geometry.transform.rotation = ecs::Quat::from_rotation_z(d.y < 0.0f ? -angle : angle);
    }
  }
  return geometry;
}

namespace {

// The parent's global transform is passed in, so the child's can be computed at spawn. The child
// has nothing to draw yet; the caller inserts its text or sprite.
ecs::Entity spawn_child(ecs::World& world, ecs::Entity parent, const ecs::GlobalTransform& parent_global,
                        ecs::Transform local) {
  const ecs::Entity child = world.spawn(local, parent_global.mul_transform(local), shell::Visibility{});
  world.set_parent(child, parent);
  return child;
}

}  // namespace

std::optional<ecs::Entity> node_entity(const ecs::World& world, NodeId node_id) {
  auto index = world.resource<NodeEntities>();
  if (!index) return std::nullopt;
  const auto found = index->get().entities.find(node_id);
  if (found == index->get().entities.end()) return std::nullopt;
  // An entry outlives an entity despawned behind the graph view's back; the id says it is gone.
  const NodeIdComponent* shown = world.get<NodeIdComponent>(found->second);
  // Comparing the id as well as testing for null also rejects an entity that now shows another
  // node.
  if (shown == nullptr || shown->id != node_id) return std::nullopt;
  return found->second;
}

namespace {

// The bundles: each spawns its components at once. The sprite part is a transform, its global
// transform, the sprite and its visibility; `parent` is applied to the global transform so
// that it is right before the next propagation.
ecs::Entity gui_node_bundle(ecs::World& world, NodeId node_id, ecs::Transform transform) {
  // The node is spawned without a parent, so its global transform is simply its own. Dirty and
  // Waiting are starting values; the first Clean report from the graph then moves the thumbnail
  // state to Missing, which requests a picture.
  return world.spawn(transform, ecs::GlobalTransform::from(transform),
                     shell::Sprite{{}, shell::Color::rgb(0.5f, 0.5f, 1.0f), shell::Vec2{kNodeSide, kNodeSide}},
                     shell::Visibility{}, hoverable::Hoverable{}, hoverable::Hovered{}, drag_drop::Draggable{},
                     NodeIdComponent{node_id}, NodeStateComponent{NodeState::Dirty}, ThumbnailState::Waiting);
}

ecs::Entity slot_bundle(ecs::World& world, const Slot& slot, tavrel_core::SlotType slot_type, ecs::Transform transform,
                        const ecs::GlobalTransform& parent) {
  return world.spawn(transform, parent.mul_transform(transform),
                     shell::Sprite{{}, shell::Color::rgb(0.5f, 0.5f, 0.5f), shell::Vec2{kSlotSide, kSlotSide}},
                     shell::Visibility{}, hoverable::Hoverable{}, drag_drop::Draggable{}, slot,
                     SlotTypeComponent{slot_type});
}

}  // namespace

// Adds the node to the main live graph, then builds its entity tree: the root with a label, a
// thumbnail and one child per slot. The main live graph and the random source must exist, and the
// graph must accept the id. The code after a fatal call relies on that call not returning.
ecs::Entity spawn_gui_node(ecs::World& world, tavrel_core::Node node, float x, float y) {
  auto main_graph = world.resource<MainLiveGraph>();
  if (!main_graph) fatal(world, "The main live graph is missing");
  const tavrel_core::SharedLiveGraph graph = main_graph->get().graph;
  // The id, label word and slot lists are taken now because the node is moved into the graph
  // below.
  const NodeId node_id = node.node_id;
  const std::string word = label_word(node.node_type);
  const std::vector<tavrel_core::SlotInfo> inputs = node.node_type.input_slots();
  const std::vector<tavrel_core::SlotInfo> outputs = node.node_type.output_slots();
  // The write lock is a temporary that ends with this statement, so it is not held while the
  // entities are built.
  const tavrel_core::Result<void> added = graph->write()->add_node_with_id(std::move(node));
  if (!added) {
    fatal(world, fmt::format("Unable to add the node {}: {}", debug_text(node_id), debug_text(added.error())));
  }

  shell::Handle<shell::Font> font;
  // Without an asset server the font handle stays at its default and the label is still spawned.
  if (auto assets = world.resource_mut<shell::AssetServer>()) font = assets->get_mut().load_font(kFont);
  auto random = world.resource_mut<RandomSource>();
  if (!random) fatal(world, "The random source is missing");
  // A random depth makes it unlikely that two overlapping nodes share the same z. The range
  // excludes kMaxNodeZ itself.
  const float z = random->get_mut().uniform(0.0f, kMaxNodeZ);

  const ecs::Transform at = ecs::Transform::from_xyz(x, y, z);
  const ecs::GlobalTransform global = ecs::GlobalTransform::from(at);
  const ecs::Entity entity = gui_node_bundle(world, node_id, at);

  const ecs::Entity label = spawn_child(world, entity, global, ecs::Transform::from_xyz(0.0f, kLabelY, kLabelZ));
  world.insert(label, shell::Text2d{{{word, {font, kLabelFontSize, shell::Color::white()}}}});

  const ecs::Entity thumbnail = spawn_child(world, entity, global, ecs::Transform::from_xyz(0.0f, 0.0f, kChildZ));
  world.insert(thumbnail, shell::Sprite{{}, shell::Color::white(), shell::Vec2{128.0f, 128.0f}});
  // The thumbnail poll searches the node's children for this marker to find the sprite that
  // receives the finished picture.
  world.insert(thumbnail, Thumbnail{});

  // The position in the list sets the height, so inputs and outputs both count from the top. The
  // second input, for example, sits at (-kSlotX, 15).
  auto add_slots = [&](const std::vector<tavrel_core::SlotInfo>& slots, tavrel_core::Side side, float slot_x) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
      const ecs::Entity slot = slot_bundle(world, Slot{node_id, side, slots[i].slot_id}, slots[i].slot_type,
                                           ecs::Transform::from_xyz(slot_x, slot_y(i), kChildZ), global);
      world.set_parent(slot, entity);
    }
  };
  add_slots(inputs, tavrel_core::Side::Input, -kSlotX);
  add_slots(outputs, tavrel_core::Side::Output, kSlotX);
  // This entry is how removal and the sync system find the entity. If the id already has one, the
  // newer entity replaces it.
  if (auto index = world.resource_mut<NodeEntities>()) index->get_mut().entities.insert_or_assign(node_id, entity);
  return entity;
}

// Undoes spawn_gui_node: the graph loses the node first, then the index and the world. An id that
// is unknown to the graph, or that no live entity shows, is fatal.
void remove_gui_node(ecs::World& world, NodeId node_id) {
  auto main_graph = world.resource<MainLiveGraph>();
  if (!main_graph) fatal(world, "The main live graph is missing");
  const tavrel_core::SharedLiveGraph graph = main_graph->get().graph;
  const bool removed = graph->write()->remove_node(node_id).has_value();
  if (!removed) fatal(world, fmt::format("Unable to remove the node {}", debug_text(node_id)));
  const std::optional<ecs::Entity> entity = node_entity(world, node_id);
  if (!entity) fatal(world, fmt::format("No entity shows the node {}", debug_text(node_id)));
  // node_entity found the id through this resource, so it exists here and needs no check.
  world.resource_mut<NodeEntities>()->get_mut().entities.erase(node_id);
  world.despawn_recursive(*entity);
}

namespace {

// Start-up: the main live graph, auto-updating and keeping outputs, registered with the
// processor and inserted as a resource.
void setup(ecs::Commands commands, ecs::Res<shared::SharedTextureProcessor> processor,
           std::optional<ecs::Res<FatalHandler>> fatal_handler) {
  const tavrel_core::SharedLiveGraph graph =
      tavrel_core::LiveGraph::make_shared(processor->processor->add_buffer_queue());
  {
    // Both flags are set before the processor receives the graph. The block ends the write lock
    // before add_graph is called.
    auto live = graph->write();
    live->auto_update = true;
    live->keep_outputs = true;
  }
  const tavrel_core::Result<void> added = processor->processor->add_graph(graph);
  if (!added) fatal(fatal_handler, "Unable to add graph: " + debug_text(added.error()));
  commands.insert_resource(MainLiveGraph{graph});
}

// Every frame: the graph's warnings logged, the changed ids' states onto their entities,
// thumbnail states with them, and the trees of nodes gone from the graph despawned.
void sync_graph(
    ecs::Commands commands, ecs::Res<MainLiveGraph> main_graph, ecs::ResMut<NodeEntities> index,
    ecs::Query<ecs::Entity, const NodeIdComponent&, ecs::Mut<NodeStateComponent>, ecs::Mut<ThumbnailState>> nodes) {
  const tavrel_core::SharedLiveGraph& graph = main_graph->graph;
  // Each changed node as it was when its change was taken. Read later, under another lock, a
  // node the engine has finished meanwhile would be shown clean now and reported again, clean
  // to clean, next frame, asking for its thumbnail twice.
  struct Changed {
    NodeId id;
    bool present;
    tavrel_core::Result<NodeState> state;
  };
  std::vector<Changed> changed;
  std::vector<std::string> warnings;
  {
    // Ids, states and warnings are read under one lock, so they belong to the same moment. Logging
    // and entity work wait until the lock is released.
    auto live = graph->write();
    for (const NodeId id : live->take_changed_ids()) {
      changed.push_back({id, live->has_node(id).has_value(), live->node_state(id)});
    }
    warnings = live->take_warnings();
  }
  for (const std::string& warning : warnings) spdlog::warn("{}", warning);

  for (const auto& [id, present, state] : changed) {
    spdlog::info("{} changed {{", debug_text(id));
    std::optional<ecs::Entity> shown;
    // An id with no live entity, such as one already taken out by remove_gui_node, is only logged.
    if (const auto found = index->entities.find(id); found != index->entities.end()) {
      if (auto item = nodes.get(found->second); item && std::get<1>(*item).id == id) shown = found->second;
    }
    if (shown) {
      const ecs::Entity entity = *shown;
      if (!present) {
        spdlog::info("Removing the node");
        // The index changes at once while the despawn is a deferred command, so later lookups in
        // this frame already miss the entity.
        index.get_mut().entities.erase(id);
        commands.entity(entity).despawn_recursive();
      } else if (!state) {
        spdlog::error("Tried updating the state of a node that doesn't exist in the graph: {}", id.value);
      } else if (auto item = nodes.get(entity)) {
        auto& [e, node_id, state_component, thumbnail_state] = *item;
        const NodeState old_state = state_component->state;
        spdlog::info("State changed from {} to {}", debug_text(old_state), debug_text(*state));
        // The order of these two checks matters. Going from clean to clean sets Waiting and then
        // Missing, so a new thumbnail is requested; the other way round it would end at Waiting.
        // Leaving Clean ends at Waiting, and a change between two states that are not Clean leaves
        // the thumbnail state alone.
        if (old_state == NodeState::Clean) thumbnail_state.set(ThumbnailState::Waiting);
        if (*state == NodeState::Clean) thumbnail_state.set(ThumbnailState::Missing);
        state_component.set(NodeStateComponent{*state});
      }
    }
    spdlog::info("}");
  }
}

}  // namespace

void SyncGraphPlugin::build(ecs::App& app) const {
  app.init_resource<NodeEntities>();
  app.add_startup_system(ECS_SYSTEM(sync_graph::setup));
  // The badge systems for node and thumbnail states are ordered after the Apply phase, so they see
  // the states written here in the same frame.
  app.add_system_set(
      phase_set(SystemPhase::Apply).with_system(ECS_SYSTEM(sync_graph::sync_graph)));
}

}  // namespace tavrel::sync_graph
