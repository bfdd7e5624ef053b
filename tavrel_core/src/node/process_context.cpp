#include "node/process_context.hpp"

#include "node/process_shared.hpp"

namespace tavrel_core::node::node_type {

SharedSlotData ProcessContext::input(const std::string& name) const {
  return process_shared::input_slot_data(inputs, node.node_type, name);
}

}  // namespace tavrel_core::node::node_type
