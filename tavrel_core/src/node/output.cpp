/*
 * Computes the result of an output node: the image of its first input under the node's own label,
 * or a 1 × 1 default when nothing is connected.
 */
#include "tavrel_core/node/output.hpp"

#include "broken_invariant.hpp"
#include "tavrel_core/node/process_shared.hpp"

namespace tavrel_core::node::output {

std::vector<SharedSlotData> process(std::span<const SharedSlotData> inputs, const NodeType& kind, NodeId node_id) {
  if (!kind.is_output()) broken_invariant("it should only be able to be `OutputRgba` or `OutputGray`");
  using process_shared::value_buffer;
  if (!inputs.empty()) return {process_shared::slot_data(inputs.front()->slot_image, node_id, SlotId{0})};
  // The default is 0 for gray and (0, 0, 0, 1), opaque black, for RGBA.
  SlotImage image = kind.is<NodeType::OutputGray>()
                        ? SlotImage(SlotImage::Gray{value_buffer(0.0f)})
                        : SlotImage(SlotImage::Rgba{{value_buffer(0.0f), value_buffer(0.0f), value_buffer(0.0f),
                                                     value_buffer(1.0f)}});
  return {process_shared::slot_data(std::move(image), node_id, SlotId{0})};
}

}  // namespace tavrel_core::node::output
