/*
 * Emits an embedded image that the live graph holds, found by id, as the node's single output.
 */
#include "tavrel_core/node/node_data.hpp"

#include "node/process_context.hpp"
#include "node/process_shared.hpp"

namespace tavrel_core::node::node_data {

std::vector<SlotInfo> NodeData::input_slots() const { return {}; }
std::vector<SlotInfo> NodeData::output_slots() const { return process_shared::single_slot("output", SlotType::Rgba); }
std::string NodeData::label() const { return "NodeData"; }

Result<node_type::Outputs> NodeData::process(const node_type::ProcessContext& context) const {
  // The first entry whose node id equals `id` wins, and its image is re-labelled from that id to
  // the computing node's own; no match fails the node.
  for (const auto& data : context.node_datas) {
    if (data->node_id.value == id) {
      return node_type::Outputs{process_shared::slot_data(data->slot_image, context.node_id(), SlotId{0})};
    }
  }
  return std::unexpected(CoreError::NodeProcessing);
}

}  // namespace tavrel_core::node::node_data
