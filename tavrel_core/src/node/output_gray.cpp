/*
 * Defines the gray output kind, which takes one gray input and supplies a 1 × 1 zero image as its
 * fallback.
 */
#include "tavrel_core/node/output_gray.hpp"

#include "node/graph_ports.hpp"
#include "node/process_shared.hpp"

namespace tavrel_core::node::output_gray {

std::vector<SlotInfo> OutputGray::input_slots() const { return process_shared::single_slot("input", SlotType::Gray); }
// None, which is why process_node leaves the output kinds out of its check of outputs against
// slots.
std::vector<SlotInfo> OutputGray::output_slots() const { return {}; }
std::string OutputGray::label() const { return "OutputGray: " + name; }

Result<node_type::Outputs> OutputGray::process(const node_type::ProcessContext& context) const {
  return graph_ports::first_input_or(context,
                                     [] { return SlotImage(SlotImage::Gray{process_shared::value_buffer(0.0f)}); });
}

}  // namespace tavrel_core::node::output_gray
