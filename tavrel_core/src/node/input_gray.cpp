/*
 * Outputs at slot 0 the image handed in under this node's id, and nothing when there is none; the
 * gray slot type is declared but not checked against the image here.
 */
#include "tavrel_core/node/input_gray.hpp"

#include "node/graph_ports.hpp"
#include "node/process_shared.hpp"

namespace tavrel_core::node::input_gray {

std::vector<SlotInfo> InputGray::input_slots() const { return {}; }
std::vector<SlotInfo> InputGray::output_slots() const { return process_shared::single_slot("output", SlotType::Gray); }
std::string InputGray::label() const { return "InputGray: " + name; }

Result<node_type::Outputs> InputGray::process(const node_type::ProcessContext& context) const {
  return graph_ports::handed_input(context);
}

}  // namespace tavrel_core::node::input_gray
