#include "sample_pool.hpp"

#include <algorithm>
#include <utility>

#include "shared/parallel_rows.hpp"
#include "shared/sample_buffer.hpp"

namespace tavrel_core::transient_buffer {

namespace {

std::uint64_t bytes_of(const std::vector<float>& samples) { return samples.size() * sizeof(float); }

}  // namespace

std::vector<float> SamplePool::take(std::size_t count) {
  {
    std::lock_guard lock(mutex_);
    // The newest first: the most likely to be in the caches still.
    const auto found = std::find_if(kept_.rbegin(), kept_.rend(), [&](const auto& s) { return s.size() == count; });
    if (found != kept_.rend()) {
      std::vector<float> samples = std::move(*found);
      kept_.erase(std::next(found).base());
      bytes_ -= bytes_of(samples);
      return samples;
    }
  }
  return shared::sample_buffer(count);
}

void SamplePool::give(std::vector<float> samples) {
  const std::uint64_t bytes = bytes_of(samples);
  if (samples.size() < smallest_kept || samples.capacity() != samples.size() || bytes > most_bytes_) return;
  std::vector<std::vector<float>> dropped;  // freed after the lock
  std::lock_guard lock(mutex_);
  if (most_ == 0) return;
  // The oldest make room.
  auto end = kept_.begin();
  for (std::size_t count = kept_.size(); end != kept_.end() && (count >= most_ || bytes_ + bytes > most_bytes_);
       --count, ++end) {
    bytes_ -= bytes_of(*end);
  }
  dropped.assign(std::make_move_iterator(kept_.begin()), std::make_move_iterator(end));
  kept_.erase(kept_.begin(), end);
  bytes_ += bytes;
  kept_.push_back(std::move(samples));
}

void SamplePool::shrink_to(std::uint64_t bytes) {
  std::vector<std::vector<float>> dropped;
  std::lock_guard lock(mutex_);
  auto end = kept_.begin();
  while (bytes_ > bytes && end != kept_.end()) {
    bytes_ -= bytes_of(*end);
    ++end;
  }
  dropped.assign(std::make_move_iterator(kept_.begin()), std::make_move_iterator(end));
  kept_.erase(kept_.begin(), end);
}

std::uint64_t SamplePool::byte_count() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

std::vector<float> output_samples(SamplePool* pool, std::size_t count) {
  return pool ? pool->take(count) : shared::sample_buffer(count);
}

std::vector<float> filled_samples(SamplePool* pool, std::size_t count, float value) {
  if (!pool) return shared::sample_buffer(count, value);
  std::vector<float> samples = pool->take(count);
  float* data = samples.data();
  shared::parallel_pieces(count, shared::samples_per_piece,
                          [&](std::size_t first, std::size_t last) { std::fill(data + first, data + last, value); });
  return samples;
}

}  // namespace tavrel_core::transient_buffer
