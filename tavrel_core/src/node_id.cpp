/*
 * Renders a node id as its bare number or as a named debug tuple.
 */
#include "tavrel_core/node_id.hpp"

namespace tavrel_core::node_graph {

std::string display_text(NodeId id) { return std::to_string(id.value); }
std::string debug_text(NodeId id) { return debug_tuple("NodeId", id.value); }

}  // namespace tavrel_core::node_graph
