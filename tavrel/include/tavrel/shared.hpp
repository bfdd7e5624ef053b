#pragma once
// Components and resources that several editor modules share: the core's ids, states and
// slot types on entities, a node's thumbnail graph, and the one texture processor.

#include <memory>

#include "tavrel_core/tavrel_core.hpp"

namespace tavrel::shared {

// The core node a node entity shows.
struct NodeIdComponent {
  tavrel_core::NodeId id;
  bool operator==(const NodeIdComponent&) const = default;
};

// The node's processing state as the core last reported it.
struct NodeStateComponent {
  tavrel_core::NodeState state = tavrel_core::NodeState::Dirty;
  bool operator==(const NodeStateComponent&) const = default;
};

// What a slot entity carries.
struct SlotTypeComponent {
  tavrel_core::SlotType slot_type = tavrel_core::SlotType::Gray;
  bool operator==(const SlotTypeComponent&) const = default;
};

// The graph that is making a node's thumbnail, while it runs; the processor holds the other
// reference and drops the graph once this component is gone.
struct LiveGraphComponent {
  tavrel_core::SharedLiveGraph graph;
};

// The editor's one live graph, which every view of the graph and every command reads; the
// processor holds the other reference.
struct MainLiveGraph {
  tavrel_core::SharedLiveGraph graph;
};

// The one texture processor, shared with the core's threads.
struct SharedTextureProcessor {
  std::shared_ptr<tavrel_core::TextureProcessor> processor;
};

}  // namespace tavrel::shared
