/*
 * Outputs at slot 0 the image handed in under this node's id, and nothing when there is none; the
 * RGBA slot type is declared but not checked against the image here.
 */
#include "tavrel_core/node/input_rgba.hpp"

#include "node/graph_ports.hpp"
#include "node/process_shared.hpp"

namespace tavrel_core::node::input_rgba {

std::vector<SlotInfo> InputRgba::input_slots() const { return {}; }
std::vector<SlotInfo> InputRgba::output_slots() const { return process_shared::single_slot("output", SlotType::Rgba); }
std::string InputRgba::label() const { return "InputRgba: " + name; }

Result<node_type::Outputs> InputRgba::process(const node_type::ProcessContext& context) const {
  return graph_ports::handed_input(context);
}

}  // namespace tavrel_core::node::input_rgba
