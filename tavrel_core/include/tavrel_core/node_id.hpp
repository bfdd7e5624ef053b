#pragma once
// The id of a node, unique within one graph.

#include <cstdint>
#include <functional>
#include <string>

#include "tavrel_core/text.hpp"

namespace tavrel_core::node_graph {

struct NodeId {
  std::uint32_t value = 0;
  auto operator<=>(const NodeId&) const = default;
};
std::string display_text(NodeId id);
std::string debug_text(NodeId id);

}  // namespace tavrel_core::node_graph

namespace tavrel_core {
using node_graph::NodeId;
}

template <>
struct std::hash<tavrel_core::NodeId> {
  std::size_t operator()(tavrel_core::NodeId id) const noexcept { return std::hash<std::uint32_t>{}(id.value); }
};
