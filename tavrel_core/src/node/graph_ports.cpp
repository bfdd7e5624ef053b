/*
 * Builds the single output of a port node at slot 0, either from data handed in under the node's
 * own id or by passing on its first input, with a fallback image made only when there is no input.
 */
#include "node/graph_ports.hpp"

#include "node/process_shared.hpp"

namespace tavrel_core::node::graph_ports {

node_type::Outputs handed_input(const node_type::ProcessContext& context) {
  for (const auto& data : context.input_datas) {
    if (data->node_id == context.node_id()) {
      return {process_shared::slot_data(data->slot_image, context.node_id(), SlotId{0})};
    }
  }
  return {};
}

node_type::Outputs first_input_or(const node_type::ProcessContext& context, SlotImage (*fallback)()) {
  const SlotImage image = context.inputs.empty() ? fallback() : context.inputs.front()->slot_image;
  return {process_shared::slot_data(image, context.node_id(), SlotId{0})};
}

}  // namespace tavrel_core::node::graph_ports
