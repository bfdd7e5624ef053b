#include "node/process_context.hpp"

#include <algorithm>

#include "node/process_shared.hpp"
#include "sample_pool.hpp"
#include "shared/parallel_rows.hpp"
#include "shared/sample_buffer.hpp"

namespace tavrel_core::node::node_type {

SharedSlotData ProcessContext::input(const std::string& name) const {
  return process_shared::input_slot_data(inputs, node.node_type, name);
}

std::vector<float> ProcessContext::output_samples(std::size_t count) const {
  if (processor.sample_pool) return processor.sample_pool->take(count);
  return shared::sample_buffer(count);
}

std::vector<float> ProcessContext::filled_samples(std::size_t count, float value) const {
  if (!processor.sample_pool) return shared::sample_buffer(count, value);
  std::vector<float> samples = processor.sample_pool->take(count);
  float* data = samples.data();
  shared::parallel_pieces(count, shared::samples_per_piece,
                          [&](std::size_t first, std::size_t last) { std::fill(data + first, data + last, value); });
  return samples;
}

}  // namespace tavrel_core::node::node_type
