/*
 * Produces one constant number as a 1 × 1 gray image on slot 0, with no input to wait for.
 */
#include "tavrel_core/node/value.hpp"

#include "node/process_context.hpp"
#include "node/process_shared.hpp"

namespace tavrel_core::node::value {

std::vector<SlotInfo> Value::input_slots() const { return {}; }
std::vector<SlotInfo> Value::output_slots() const { return process_shared::single_slot("output", SlotType::Gray); }
std::string Value::label() const { return "Value: " + float_text(value); }

Result<node_type::Outputs> Value::process(const node_type::ProcessContext& context) const {
  // The context serves only to label the output with the node's id.
  return node_type::Outputs{
      process_shared::slot_data(SlotImage::Gray{process_shared::value_buffer(value)}, context.node_id(), SlotId{0})};
}

}  // namespace tavrel_core::node::value
