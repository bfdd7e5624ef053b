#pragma once
// The badge under every node that shows its processing state.

#include <array>

#include "ecs/app.hpp"
#include "ecs/commands.hpp"
#include "ecs/hierarchy.hpp"
#include "ecs/query.hpp"
#include "ecs/resource.hpp"
#include "ecs/transform.hpp"
#include "shell/asset_server.hpp"
#include "shell/sprite.hpp"
#include "tavrel/shared.hpp"

namespace tavrel::node_state {

// One image per `NodeState`, in the enumeration's order.
struct StateImages {
  std::array<shell::Handle<shell::Image>, 6> images;
  const shell::Handle<shell::Image>& of(tavrel_core::NodeState state) const;
};

// The badge child of a node.
struct StateImage {};

inline constexpr const char* kImagePaths[6] = {
    "image/node_states/clean.png",       "image/node_states/dirty.png",      "image/node_states/requested.png",
    "image/node_states/prioritised.png", "image/node_states/processing.png", "image/node_states/processing_dirty.png",
};
inline constexpr float kBadgeSide = 30.0f;
inline constexpr float kBadgeX = 49.0f;
inline constexpr float kBadgeY = -79.0f;
inline constexpr float kBadgeZ = 0.1f;

struct NodeStatePlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::node_state
