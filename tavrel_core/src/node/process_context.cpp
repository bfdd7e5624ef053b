/*
 * Forwards a node's requests to shared helpers: inputs are looked up by slot name for the node's
 * kind, and sample memory is requested with the processor's pool pointer, which may be null.
 */
#include "node/process_context.hpp"

#include "node/process_shared.hpp"
#include "sample_pool.hpp"

namespace tavrel_core::node::node_type {

SharedSlotData ProcessContext::input(const std::string& name) const {
  return process_shared::input_slot_data(inputs, node.node_type, name);
}

Samples ProcessContext::output_samples(std::size_t count) const {
  return transient_buffer::output_samples(processor.sample_pool.get(), count);
}

Samples ProcessContext::filled_samples(std::size_t count, float value) const {
  return transient_buffer::filled_samples(processor.sample_pool.get(), count, value);
}

}  // namespace tavrel_core::node::node_type
