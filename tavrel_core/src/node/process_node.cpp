#include "tavrel_core/node/process_node.hpp"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "broken_invariant.hpp"
#include "tavrel_core/node/combine_rgba.hpp"
#include "tavrel_core/node/height_to_normal.hpp"
#include "tavrel_core/node/input_rgba.hpp"
#include "tavrel_core/node/mix.hpp"
#include "tavrel_core/node/output.hpp"
#include "tavrel_core/node/process_shared.hpp"
#include "tavrel_core/node/separate_rgba.hpp"
#include "tavrel_core/node/write.hpp"
#include "tavrel_core/shared/read_image.hpp"
#include "tavrel_core/shared/resize_inputs.hpp"

namespace tavrel_core::node::node_type {

namespace {

using Outputs = std::vector<SharedSlotData>;
using process_shared::slot_data;
using process_shared::value_buffer;

std::vector<SharedSlotData> relabel(std::span<const SharedSlotData> resized, std::span<const Edge> sorted_edges) {
  std::vector<SharedSlotData> inputs;
  inputs.reserve(sorted_edges.size());
  for (const Edge& edge : sorted_edges) {
    const auto input = std::ranges::find_if(resized, [&](const SharedSlotData& d) {
      return d->node_id == edge.output_id && d->slot_id == edge.output_slot;
    });
    if (input == resized.end()) broken_invariant(fmt::format("No input for the edge {:?}", edge));
    inputs.push_back(slot_data((*input)->slot_image, edge.input_id, edge.input_slot));
  }
  return inputs;
}

Outputs image_node(const std::filesystem::path& path, NodeId node_id) {
  auto image = shared::read_image(path);
  // Any failure shows as an opaque magenta pixel; the node still succeeds.
  SlotImage out = image ? std::move(*image)
                        : SlotImage(SlotImage::Rgba{{value_buffer(1.0f), value_buffer(0.0f), value_buffer(1.0f),
                                                     value_buffer(1.0f)}});
  return {slot_data(std::move(out), node_id, SlotId{0})};
}

Result<Outputs> node_data_node(std::span<const SharedSlotData> node_datas, std::uint32_t data_id, NodeId node_id) {
  for (const auto& data : node_datas) {
    if (data->node_id.value == data_id) return Outputs{slot_data(data->slot_image, node_id, SlotId{0})};
  }
  return std::unexpected(CoreError::NodeProcessing);
}

Result<Outputs> run_kind(const Node& node, std::span<const SharedSlotData> inputs,
                         std::span<const SharedSlotData> node_datas, std::span<const SharedSlotData> input_datas,
                         const Processor& processor) {
  const NodeId id = node.node_id;
  return std::visit(
      [&](const auto& k) -> Result<Outputs> {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, NodeType::InputGray> || std::is_same_v<K, NodeType::InputRgba>) {
          return input_rgba::process(input_datas, id);
        } else if constexpr (std::is_same_v<K, NodeType::OutputGray> || std::is_same_v<K, NodeType::OutputRgba>) {
          return output::process(inputs, node.node_type, id);
        } else if constexpr (std::is_same_v<K, NodeType::Graph>) {
          if (!processor.process_graph) return std::unexpected(CoreError::NodeProcessing);
          return processor.process_graph(Outputs(inputs.begin(), inputs.end()), k.graph(), id);
        } else if constexpr (std::is_same_v<K, NodeType::Image>) {
          return image_node(k.path, id);
        } else if constexpr (std::is_same_v<K, NodeType::NodeData>) {
          return node_data_node(node_datas, k.id, id);
        } else if constexpr (std::is_same_v<K, NodeType::Write>) {
          return write::process(inputs, k.path);
        } else if constexpr (std::is_same_v<K, NodeType::Value>) {
          return Outputs{slot_data(SlotImage::Gray{value_buffer(k.value)}, id, SlotId{0})};
        } else if constexpr (std::is_same_v<K, NodeType::Mix>) {
          return mix::process(inputs, node.node_type, k.mix_type, id);
        } else if constexpr (std::is_same_v<K, NodeType::HeightToNormal>) {
          return height_to_normal::process(*processor.shutdown, inputs, node);
        } else if constexpr (std::is_same_v<K, NodeType::SeparateRgba>) {
          return separate_rgba::process(inputs, id);
        } else {
          static_assert(std::is_same_v<K, NodeType::CombineRgba>);
          return combine_rgba::process(inputs, node.node_type, id);
        }
      },
      node.node_type.kind());
}

}  // namespace

Result<std::vector<SharedSlotData>> process_node(Node node, std::span<const SharedSlotData> inputs,
                                                 std::span<const SharedSlotData> node_datas,
                                                 std::span<const SharedSlotData> input_datas,
                                                 std::span<const Edge> edges, const Processor& processor) {
  if (inputs.size() != edges.size()) broken_invariant(fmt::format("NodeType: {}", node.node_type));

  std::vector<Edge> sorted(edges.begin(), edges.end());
  std::ranges::stable_sort(sorted, {}, [](const Edge& e) { return e.input_slot.value; });

  auto resized = shared::resize_inputs(inputs, sorted, node.resize_policy, node.resize_filter);
  if (!resized) return std::unexpected(resized.error());
  const std::vector<SharedSlotData> slot_inputs = relabel(*resized, sorted);

  auto outputs = run_kind(node, slot_inputs, node_datas, input_datas, processor);
  if (!outputs) return outputs;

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
