/*
 * Runs a nested node graph as a separate live graph on the caller's processor and returns its
 * images as outputs of the enclosing node. On the way in, a slot id outside becomes a node id
 * inside. On the way out, a node id inside becomes a slot id outside.
 */
#include "node/nested_graph.hpp"

#include "engine_access.hpp"
#include "tavrel_core/live_graph.hpp"
#include "tavrel_core/texture_processor.hpp"

namespace tavrel_core::node::nested_graph {

Result<std::vector<SharedSlotData>> run(const std::vector<SharedSlotData>& inputs, const node_graph::NodeGraph& nested,
                                        NodeId node_id,
                                        const std::shared_ptr<texture_processor::TextureProcessor>& processor,
                                        const CancelFlag& cancel) {
  SharedLiveGraph live = LiveGraph::make_shared(processor->add_buffer_queue());
  std::vector<NodeId> output_ids;
  {
    auto graph = live->write();
    graph->set_node_graph(nested);
    for (const auto& input : inputs) {
      // A nested input node finds its image by its own id, which is the slot it arrives at.
      auto entry = std::make_shared<slot_image::SlotData>(
          slot_image::SlotData{input->slot_image, NodeId{input->slot_id.value}, SlotId{0}});
      processor->add_buffer_queue()->add_slot_data(*entry);
      EngineAccess::input_datas(*graph).push_back(std::move(entry));
    }
    output_ids = graph->output_ids();
  }
  // Handed over only after the block above has ended its write access, with the inputs already in
  // place.
  if (auto added = processor->add_graph(live); !added) return std::unexpected(added.error());

  std::vector<SharedSlotData> outputs;
  for (NodeId output : output_ids) {
    // Outputs are awaited one after another, and the first failure drops the images gathered so
    // far. Nested output node 7 becomes slot 7 of `node_id`.
    auto read = LiveGraph::await_clean_read(live, output, cancel.get());
    if (!read) return std::unexpected(read.error());
    for (const auto& data : (*read)->node_slot_datas(output)) {
      outputs.push_back(std::make_shared<slot_image::SlotData>(
          slot_image::SlotData{data->slot_image, node_id, SlotId{output.value}}));
    }
  }
  return outputs;
}

}  // namespace tavrel_core::node::nested_graph
