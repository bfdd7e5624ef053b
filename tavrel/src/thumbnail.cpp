#include "tavrel/thumbnail.hpp"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "ecs/commands.hpp"
#include "ecs/hierarchy.hpp"
#include "ecs/query.hpp"
#include "shell/asset_server.hpp"
#include "shell/image.hpp"
#include "shell/sprite.hpp"
#include "tavrel/fatal.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/system_phase.hpp"

namespace tavrel::thumbnail {

using tavrel_core::LiveGraph;
using tavrel_core::Node;
using tavrel_core::NodeId;
using tavrel_core::NodeState;
using tavrel_core::NodeType;
using tavrel_core::SharedLiveGraph;
using tavrel_core::SlotId;

std::string debug_text(ThumbnailState state) {
  switch (state) {
    case ThumbnailState::Waiting:
      return "Waiting";
    case ThumbnailState::Missing:
      return "Missing";
    case ThumbnailState::Processing:
      return "Processing";
    case ThumbnailState::Present:
      return "Present";
  }
  return "Waiting";
}

namespace {

// The graph that makes a thumbnail of `data`: embedded data 0 through a NodeData node into
// an output "out" resized to 128 × 128 with the triangle filter. Registered by the caller.
SharedLiveGraph thumbnail_graph(const tavrel_core::SharedSlotData& data,
                                const std::shared_ptr<tavrel_core::TransientBufferQueue>& queue,
                                const FatalHandler* fatal_handler) {
  // Nobody else knows the graph yet, so its lock is free.
  SharedLiveGraph graph = LiveGraph::make_shared(queue);
  auto live = graph->write();
  // The data goes in first because the NodeData node refers to it by the id returned here.
  const tavrel_core::Result<std::uint32_t> data_id = live->add_node_data(data, 0);
  if (!data_id) fatal(fatal_handler, "Unable to embed the thumbnail's data: " + debug_text(data_id.error()));
  const NodeId source = live->add_node(Node(NodeType::NodeData{*data_id}));
  const NodeId output =
      live->add_node(Node(NodeType::OutputRgba{"out"})
                         .with_resize_policy(tavrel_core::ResizePolicy::specific_size({kThumbnailSide, kThumbnailSide}))
                         .with_resize_filter(tavrel_core::ResizeFilter::Triangle));
  const auto edge = live->connect(source, output, SlotId{0}, SlotId{0});
  if (!edge) fatal(fatal_handler, "Unable to wire the thumbnail graph: " + debug_text(edge.error()));
  // Set last, once the nodes and their edge are in place.
  live->auto_update = true;
  return graph;
}

// The thumbnail's pixels once its output is clean and readable; nothing otherwise.
std::optional<shell::Image> finished_thumbnail(const SharedLiveGraph& graph) {
  NodeId output;
  tavrel_core::Size size;
  {
    // The read guard ends with this block, before try_buffer_rgba_linear is handed the graph
    // itself.
    auto live = graph->read();
    const std::vector<NodeId> outputs = live->output_ids();
    if (outputs.empty()) return std::nullopt;
    output = outputs.front();
    const tavrel_core::Result<NodeState> state = live->node_state(output);
    if (!state || *state != NodeState::Clean) return std::nullopt;
    const tavrel_core::Result<tavrel_core::Size> stored = live->slot_size(output, SlotId{0});
    if (!stored) return std::nullopt;
    // The image takes its width and height from the stored slot and not from kThumbnailSide, so
    // they describe the pixels that are really there.
    size = *stored;
  }
  tavrel_core::Result<std::vector<std::uint8_t>> bytes = LiveGraph::try_buffer_rgba_linear(graph, output, SlotId{0});
  if (!bytes) return std::nullopt;
  // The bytes stay linear as the core gives them; the renderer encodes them for the screen.
  auto image = shell::Image::from_rgba8(size.width, size.height, std::move(*bytes), shell::ColorSpace::Linear);
  if (!image) return std::nullopt;
  return std::move(*image);
}

}  // namespace

namespace {

// Polls the nodes' thumbnail graphs; a finished one sets the image, `Present`, and goes.
void get_thumbnail_loop(ecs::ResMut<shell::AssetServer> assets, ecs::Commands commands,
                        ecs::Query<ecs::Mut<shell::Sprite>, ecs::With<Thumbnail>> thumbnails,
                        ecs::Query<ecs::Entity, const shared::NodeIdComponent&, ecs::Mut<ThumbnailState>,
                                   const shared::LiveGraphComponent&, ecs::Option<const ecs::Children&>>
                            nodes) {
  for (auto [entity, node_id, state, component, children] : nodes) {
    std::optional<shell::Image> image = finished_thumbnail(component.graph);
    // Not ready and not readable look the same here: the component stays on the node and the next
    // frame tries again.
    if (!image) continue;
    shell::Handle<shell::Image> handle = assets.get_mut().images().add(std::move(*image));
    // The node's own thumbnail child: its parent is this node.
    std::optional<ecs::Mut<shell::Sprite>> sprite;
    if (children != nullptr) {
      // A node's children also include its label, slots and state image. The thumbnails query
      // matches only entities with a Thumbnail, so the others are passed over.
      for (const ecs::Entity child : children->entities) {
        if (auto found = thumbnails.get(child)) {
          sprite = std::get<0>(*found);
          break;
        }
      }
    }
    if (sprite) {
      spdlog::info("Got new thumbnail for {}", node_id.id.value);
      sprite->get_mut().image = std::move(handle);
    } else {
      spdlog::error("Couldn't find a thumbnail entity for the GUI node");
    }
    // A node reported clean again this frame already asks for a newer thumbnail: marking this
    // older picture present would swallow that request and leave it stale for good.
    if (*state != ThumbnailState::Missing) state.set(ThumbnailState::Present);
    // Removed whether or not a sprite was found. Otherwise the same finished graph would be read
    // again, and a new image added, every frame.
    commands.entity(entity).remove<shared::LiveGraphComponent>();
  }
}

// Starts a thumbnail graph for every node whose thumbnail state changed to `Missing`.
void thumbnail_state_changed(
    ecs::Commands commands,
    ecs::Query<ecs::Entity, const shared::NodeIdComponent&, ecs::Mut<ThumbnailState>, ecs::Changed<ThumbnailState>>
        nodes,
    ecs::Res<shared::SharedTextureProcessor> processor, ecs::Res<shared::MainLiveGraph> main_graph,
    std::optional<ecs::Res<FatalHandler>> fatal_handler) {
  // The handler is an optional resource; without it a null pointer is passed on.
  const FatalHandler* handler = fatal_handler ? &fatal_handler->get() : nullptr;
  for (auto [entity, node_id, state] : nodes) {
    if (*state != ThumbnailState::Missing) continue;
    const NodeId id = node_id.id;
    SharedLiveGraph graph;
    {
      // The main graph stays read-locked while the slot data is fetched and the small graph built
      // from it. The lock is released before add_graph is called.
      auto live = main_graph->graph->read();
      const tavrel_core::Result<tavrel_core::SharedSlotData> data = live->slot_data(id, SlotId{0});
      if (!data) {
        spdlog::info("Failed to create thumbnail processor for {}", id.value);
        continue;
      }
      // Each thumbnail graph gets a buffer queue of its own from the processor.
      graph = thumbnail_graph(*data, processor->processor->add_buffer_queue(), handler);
      spdlog::info("Created thumbnail processor for {}", id.value);
    }
    const tavrel_core::Result<void> added = processor->processor->add_graph(graph);
    if (!added) fatal(handler, "Unable to add graph: " + debug_text(added.error()));
    commands.entity(entity).insert(shared::LiveGraphComponent{std::move(graph)});
    // Leaving Missing marks the request as taken, so that get_thumbnail_loop may later set
    // Present.
    state.set(ThumbnailState::Processing);
  }
}

}  // namespace

void ThumbnailPlugin::build(ecs::App& app) const {
  // The poll first: a graph made this frame is inserted by a deferred command and polled from
  // the next frame on.
  app.add_system_set(phase_set(SystemPhase::Apply)
                         .with_system(ECS_SYSTEM(thumbnail::get_thumbnail_loop)
                                          .chain(ECS_SYSTEM(thumbnail::thumbnail_state_changed))));
}

}  // namespace tavrel::thumbnail
