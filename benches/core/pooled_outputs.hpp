#pragma once
// Kernels in the engine's steady state: their outputs take samples from a pool, and a result
// nobody holds any more gives them back, as the storage does when it releases the buffers.

#include <memory>

#include "node/process_context.hpp"
#include "sample_pool.hpp"

namespace tavrel_benches {

inline tavrel_core::node::node_type::Processor pooled_processor() {
  tavrel_core::node::node_type::Processor processor;
  processor.sample_pool = std::make_shared<tavrel_core::transient_buffer::SamplePool>();
  return processor;
}

// Hands every channel of `outputs` back to the processor's pool.
inline void release(tavrel_core::node::node_type::Outputs& outputs,
                    const tavrel_core::node::node_type::Processor& processor) {
  for (const auto& output : outputs) {
    for (const auto& channel : output->slot_image.buffers()) {
      processor.sample_pool->give(channel->transient_buffer->write()->take_samples());
    }
  }
  outputs.clear();
}

}  // namespace tavrel_benches
