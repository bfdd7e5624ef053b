/*
 * Defines the RGBA output kind, which takes one RGBA input and supplies a fallback image of its
 * own.
 */
#include "tavrel_core/node/output_rgba.hpp"

#include "node/graph_ports.hpp"
#include "node/process_shared.hpp"

namespace tavrel_core::node::output_rgba {

std::vector<SlotInfo> OutputRgba::input_slots() const { return process_shared::single_slot("input", SlotType::Rgba); }
std::vector<SlotInfo> OutputRgba::output_slots() const { return {}; }
std::string OutputRgba::label() const { return "OutputRgba: " + name; }

Result<node_type::Outputs> OutputRgba::process(const node_type::ProcessContext& context) const {
  return graph_ports::first_input_or(context, [] {
    using process_shared::value_buffer;
    // Four separate 1 × 1 channels make opaque black: alpha is 1 where the colours are 0.
    return SlotImage(SlotImage::Rgba{{value_buffer(0.0f), value_buffer(0.0f), value_buffer(0.0f), value_buffer(1.0f)}});
  });
}

}  // namespace tavrel_core::node::output_rgba
