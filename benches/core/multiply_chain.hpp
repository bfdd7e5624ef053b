#pragma once
// 50 Multiply nodes in a chain at 1024² RGBA, each mixing the one before it with the same
// embedded image: the engine's work on outputs of a few megabytes each.

#include "engine_fixture.hpp"

namespace tavrel_benches {

struct MultiplyChain {
  static constexpr int count = 50;
  static constexpr Size side{1024, 1024};
  static const NodeType& mix();

  // The chain in a new graph of `engine`, not yet registered with its processor.
  MultiplyChain(const Engine& engine, const SlotImage& image);

  SharedLiveGraph graph;
  NodeId data;
  NodeId last;
};

}  // namespace tavrel_benches
