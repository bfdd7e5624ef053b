#pragma once
// The image laid over every node's thumbnail that shows how far the thumbnail has got.

#include <array>

#include "ecs/app.hpp"
#include "ecs/commands.hpp"
#include "ecs/hierarchy.hpp"
#include "ecs/query.hpp"
#include "ecs/resource.hpp"
#include "ecs/transform.hpp"
#include "shell/asset_server.hpp"
#include "shell/sprite.hpp"
#include "tavrel/thumbnail.hpp"

namespace tavrel::thumbnail_state {

// One image per `ThumbnailState`, in value order.
struct StateImages {
  std::array<shell::Handle<shell::Image>, 4> images;
  const shell::Handle<shell::Image>& of(thumbnail::ThumbnailState state) const;
};

// The thumbnail-state child of a node.
struct StateImage {};

inline constexpr const char* kImagePaths[4] = {
    "image/thumbnail_states/waiting.png",
    "image/thumbnail_states/missing.png",
    "image/thumbnail_states/processing.png",
    "image/thumbnail_states/present.png",
};
inline constexpr float kImageZ = 0.1f;

struct ThumbnailStatePlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::thumbnail_state
