/*
 * Turns the outputs of a node's parents into the node's own outputs. Edges are first sorted by
 * input slot, the images are resized by the node's policy and filter, and each is then re-labelled
 * from its producer to the input slot it feeds. Only then does the node's kind compute, on a
 * context that borrows these locals, and its output count is checked last.
 */
#include "node/process_node.hpp"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "broken_invariant.hpp"
#include "node/process_shared.hpp"
#include "shared/resize_inputs.hpp"

namespace tavrel_core::node::node_type {

namespace {

using process_shared::slot_data;

std::vector<SharedSlotData> relabel(std::span<const SharedSlotData> resized, std::span<const Edge> sorted_edges) {
  std::vector<SharedSlotData> inputs;
  inputs.reserve(sorted_edges.size());
  for (const Edge& edge : sorted_edges) {
    // Matching goes by the producer's label, not by position, since sorting can change the order
    // of the edges against the inputs. One parent output feeding two slots is found once for each
    // edge.
    const auto input = std::ranges::find_if(resized, [&](const SharedSlotData& d) {
      return d->node_id == edge.output_id && d->slot_id == edge.output_slot;
    });
    if (input == resized.end()) broken_invariant(fmt::format("No input for the edge {:?}", edge));
    inputs.push_back(slot_data((*input)->slot_image, edge.input_id, edge.input_slot));
  }
  return inputs;
}

}  // namespace

Result<std::vector<SharedSlotData>> process_node(Node node, std::span<const SharedSlotData> inputs,
                                                 std::span<const SharedSlotData> node_datas,
                                                 std::span<const SharedSlotData> input_datas,
                                                 std::span<const Edge> edges, const Processor& processor) {
  if (inputs.size() != edges.size()) broken_invariant(fmt::format("NodeType: {}", node.node_type));

  std::vector<Edge> sorted(edges.begin(), edges.end());
  // Kinds that read `inputs.front()` get the lowest connected slot from this: slots 2, 0, 1 become
  // 0, 1, 2.
  std::ranges::stable_sort(sorted, {}, [](const Edge& e) { return e.input_slot.value; });

  auto resized = shared::resize_inputs(inputs, sorted, node.resize_policy, node.resize_filter);
  if (!resized) return std::unexpected(resized.error());
  const std::vector<SharedSlotData> slot_inputs = relabel(*resized, sorted);

  const ProcessContext context{node, slot_inputs, node_datas, input_datas, processor};
  auto outputs = std::visit([&](const auto& kind) { return kind.process(context); }, node.node_type.kind());
  if (!outputs) return outputs;

  // Output kinds declare no output slots, so a returned image would count as 1 against 0.
  if (!node.node_type.is_output()) {
    const std::size_t slots = node.node_type.output_slots().size();
    if (outputs->size() != slots) {
      fmt::print("ERROR: the number of output buffers {} does not match the number of output slots {}\n",
                 outputs->size(), slots);
      std::fflush(stdout);
      return std::unexpected(CoreError::InvalidBufferCount);
    }
  }
  return outputs;
}

}  // namespace tavrel_core::node::node_type
