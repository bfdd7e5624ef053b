/*
 * Hands out and takes back sample buffers, holding mutex_ for each change to kept_ and bytes_,
 * which change together. A take removes a kept buffer under the lock and, when few of its size
 * remain, has make_reserve queue a task for more. That task returns its buffers through give, so
 * they obey the same limits as any others. Freeing is left until the lock is gone, as
 * let_oldest_go only hands the buffers out.
 */
#include "sample_pool.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include <tbb/task_arena.h>

#include "shared/parallel_rows.hpp"

namespace tavrel_core::transient_buffer {

namespace {

std::uint64_t bytes_of(const Samples& samples) { return samples.size() * sizeof(float); }

}  // namespace

std::size_t SamplePool::kept_of(std::size_t count) const {
  return static_cast<std::size_t>(
      std::count_if(kept_.begin(), kept_.end(), [&](const auto& s) { return s.size() == count; }));
}

std::optional<Samples> SamplePool::take_locked(std::size_t count) {
  // The newest first: the most likely to be in the caches still.
  const auto found = std::find_if(kept_.rbegin(), kept_.rend(), [&](const auto& s) { return s.size() == count; });
  if (found == kept_.rend()) return std::nullopt;
  Samples samples = std::move(*found);
  // A reverse iterator's base() is one past its element, so the step with next comes first: with
  // the match last of three, next(found).base() is index 2.
  kept_.erase(std::next(found).base());
  bytes_ -= bytes_of(samples);
  return samples;
}

std::optional<Samples> SamplePool::take_kept(std::size_t count) {
  std::lock_guard lock(mutex_);
  return take_locked(count);
}

Samples SamplePool::take(std::size_t count) {
  std::optional<Samples> kept;
  bool low = false;
  {
    std::lock_guard lock(mutex_);
    kept = take_locked(count);
    // Counted after the removal: with a reserve of 16, seven left is low and eight is not.
    low = kept_of(count) < reserve_count / 2;
  }
  // Runs after the lock is released, because make_reserve locks the same non-recursive mutex.
  if (low) make_reserve(count);
  return kept ? std::move(*kept) : Samples::for_overwrite(count);
}

void SamplePool::make_reserve(std::size_t count) {
  if (!shared::parallel_pieces_allowed || count < smallest_reserved) return;
  // Empty unless a shared pointer owns the pool; the queued task needs that ownership to keep the
  // pool alive.
  std::shared_ptr<SamplePool> self = weak_from_this().lock();
  if (!self) return;
  const std::uint64_t bytes = count * sizeof(float);
  // For 2^20 samples, 4 MiB each, this is 16; for 2^22 it is 4, the fewest accepted.
  const std::size_t wanted = std::min<std::size_t>(reserve_count, static_cast<std::size_t>(reserve_bytes / bytes));
  if (wanted < fewest_reserved) return;
  std::size_t made = 0;
  {
    std::lock_guard lock(mutex_);
    if (std::find(reserving_.begin(), reserving_.end(), count) != reserving_.end()) return;
    const std::size_t kept = kept_of(count);
    const std::uint64_t room = most_bytes_ - std::min(most_bytes_, bytes_);
    // Each min before a subtraction stops the unsigned result from wrapping. With 16 wanted and 7
    // kept, at most 9 are made.
    made = std::min({wanted - std::min(wanted, kept), static_cast<std::size_t>(room / bytes),
                     most_ - std::min(most_, kept_.size())});
    if (made == 0) return;
    reserving_.push_back(count);
  }
  tbb::this_task_arena::enqueue([self = std::move(self), count, made] {
    std::vector<Samples> reserve;
    for (std::size_t i = 0; i < made; ++i) reserve.push_back(Samples::for_overwrite(count));
    // Not zero, as made is at least one and count at least smallest_reserved. Task i faults piece
    // i % pieces of buffer i / pieces.
    const std::size_t pieces = reserve.front().fault_pieces();
    shared::parallel_pieces(made * pieces, 1, [&](std::size_t first, std::size_t last) {
      for (std::size_t i = first; i < last; ++i) reserve[i / pieces].fault_in(i % pieces, i % pieces + 1);
    });
    for (Samples& samples : reserve) self->give(std::move(samples));
    // Taken only after the loop, since give locks the mutex itself.
    std::lock_guard lock(self->mutex_);
    std::erase(self->reserving_, count);
  });
}

std::vector<Samples> SamplePool::let_oldest_go(std::size_t count, std::uint64_t bytes) {
  auto end = kept_.begin();
  for (std::size_t left = kept_.size(); end != kept_.end() && (left > count || bytes_ > bytes); --left, ++end) {
    bytes_ -= bytes_of(*end);
  }
  std::vector<Samples> gone(std::make_move_iterator(kept_.begin()), std::make_move_iterator(end));
  kept_.erase(kept_.begin(), end);
  return gone;
}

void SamplePool::give(Samples samples) {
  const std::uint64_t bytes = bytes_of(samples);
  // These tests also keep both subtractions below from wrapping. Spare capacity is refused because
  // bytes_ counts only the size.
  if (samples.size() < smallest_kept || samples.capacity() != samples.size() || bytes > most_bytes_ || most_ == 0) {
    return;
  }
  std::vector<Samples> dropped;  // freed after the lock
  std::lock_guard lock(mutex_);
  // Both limits are lowered by the incoming buffer, so they hold again once it is added.
  dropped = let_oldest_go(most_ - 1, most_bytes_ - bytes);
  bytes_ += bytes;
  kept_.push_back(std::move(samples));
}

void SamplePool::shrink_to(std::uint64_t bytes) {
  std::vector<Samples> dropped;  // freed after the lock
  std::lock_guard lock(mutex_);
  // The current count as limit leaves only the bytes to decide.
  dropped = let_oldest_go(kept_.size(), bytes);
}

std::uint64_t SamplePool::byte_count() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

Samples output_samples(SamplePool* pool, std::size_t count) {
  return pool ? pool->take(count) : Samples::for_overwrite(count);
}

Samples filled_samples(SamplePool* pool, std::size_t count, float value) {
  // Unlike take, this does not top up the reserve.
  auto kept = pool ? pool->take_kept(count) : std::nullopt;
  if (!kept) return Samples(count, value);
  shared::parallel_fill(*kept, value);
  return std::move(*kept);
}

}  // namespace tavrel_core::transient_buffer
