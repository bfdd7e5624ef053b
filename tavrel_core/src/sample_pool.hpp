#pragma once
// Channel samples kept for reuse. A result nobody holds any more gives its samples back
// here (the storage does that as it releases the buffer), and the next output of the same
// size takes them: already in memory, so the kernel writes them with no page faults. The
// storage counts what the pool keeps against its memory threshold and lets it go before it
// swaps anything out.
//
// A pool held by a shared pointer also keeps a small reserve of the large sizes asked for: a
// graph's nodes mostly share one size, so the next outputs are likely to be of it, and new
// memory costs its page faults (the system zeroing every page) on top of the kernel that
// writes it. When a take leaves few buffers of its size, more are made on the shared
// threads while the kernel that took it runs, their memory faulted in a huge page a task so
// that as many threads share the zeroing, and the next outputs take them ready: a first
// computation, whose outputs are all new memory, then pays for the faults mostly on threads
// that would otherwise wait.
//
//   auto pool = std::make_shared<SamplePool>();
//   Samples out = pool->take(count);  // old values: the kernel writes every one
//   ...
//   pool->give(std::move(out));        // when nobody reads them any more

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "tavrel_core/samples.hpp"

namespace tavrel_core::transient_buffer {

class SamplePool : public std::enable_shared_from_this<SamplePool> {
 public:
  // Buffers smaller than this cost little to make anew and are not kept.
  static constexpr std::size_t smallest_kept = std::size_t{1} << 16;
  // The reserve of a size of at least `smallest_reserved` samples (a huge page): up to
  // `reserve_count` buffers of it in at most `reserve_bytes`, made again once a take leaves
  // fewer than half of them. A size of which `reserve_bytes` holds fewer than
  // `fewest_reserved` buffers (the four channels of one output) has none: one or two large
  // buffers would mostly cost memory, and their faults would slow the kernel running beside.
  static constexpr std::size_t smallest_reserved = std::size_t{1} << 19;
  static constexpr std::uint64_t reserve_bytes = std::uint64_t{64} << 20;
  static constexpr std::size_t reserve_count = 16;
  static constexpr std::size_t fewest_reserved = 4;

  // Keeps at most `most` buffers of at most `most_bytes` in all.
  explicit SamplePool(std::size_t most = 64, std::uint64_t most_bytes = UINT64_MAX)
      : most_(most), most_bytes_(most_bytes) {}

  // `count` samples with unspecified values: a kept buffer of that length, or a new one
  // left unwritten; the reserve of that size is topped up.
  Samples take(std::size_t count);
  // A kept buffer of `count` samples, or nothing.
  std::optional<Samples> take_kept(std::size_t count);
  // Keeps the samples for a later `take`, or lets them go when they are small or the pool
  // is full.
  void give(Samples samples);
  // Lets kept buffers go, oldest first, until at most `bytes` are kept.
  void shrink_to(std::uint64_t bytes);
  std::uint64_t byte_count() const;

 private:
  // Under the lock: lets the oldest go until at most `count` buffers and `bytes` are kept;
  // returns them, to be freed after the lock.
  std::vector<Samples> let_oldest_go(std::size_t count, std::uint64_t bytes);
  // Under the lock: how many buffers of `count` samples are kept.
  std::size_t kept_of(std::size_t count) const;
  // Under the lock: the newest kept buffer of `count` samples, taken out.
  std::optional<Samples> take_locked(std::size_t count);
  // Has the reserve of `count` samples topped up, unless it is being made or the pool has no
  // room for it.
  void make_reserve(std::size_t count);

  mutable std::mutex mutex_;
  std::size_t most_;
  std::uint64_t most_bytes_;
  // Oldest first.
  std::vector<Samples> kept_;
  std::uint64_t bytes_ = 0;
  // Sizes whose reserve is being made.
  std::vector<std::size_t> reserving_;
};

// `count` samples with unspecified values, from `pool` or, without one, new.
Samples output_samples(SamplePool* pool, std::size_t count);
// `count` samples of `value`, from `pool` or, without one, new; filled on every core.
Samples filled_samples(SamplePool* pool, std::size_t count, float value);

}  // namespace tavrel_core::transient_buffer
