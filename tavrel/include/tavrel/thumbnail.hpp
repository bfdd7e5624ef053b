#pragma once
// Thumbnails: for a clean node, a small graph of its own lets the core resize the node's
// first output to 128 × 128; its pixels become the image of the node's thumbnail sprite.

#include <cstdint>
#include <string>

#include "ecs/app.hpp"

namespace tavrel::thumbnail {

// How far a node's thumbnail has got.
enum class ThumbnailState : std::uint8_t {
  Waiting = 0,     // the node is not clean: nothing to show yet
  Missing = 1,     // clean, and a thumbnail is to be made
  Processing = 2,  // its thumbnail graph is registered and polled
  Present = 3,     // the image is set
};
std::string debug_text(ThumbnailState state);

// The thumbnail sprite child of a node entity.
struct Thumbnail {};

inline constexpr std::uint32_t kThumbnailSide = 128;

struct ThumbnailPlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::thumbnail
