#pragma once
// Splitting a loop over the shared oneTBB pool, so that one node alone uses every core and
// many nodes at once share the cores instead of each starting threads of its own.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <span>
#include <thread>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

namespace tavrel_core::shared {

// Samples a piece of a simple per-sample loop holds at least: large enough that handing
// it to another thread costs little next to the work.
inline constexpr std::size_t samples_per_piece = std::size_t{1} << 15;

// ThreadSanitizer cannot see the synchronisation inside the uninstrumented oneTBB library
// and takes its hand-over of a piece to another thread for a race; under it the pieces run
// on the calling thread, so that what it reports is about our own threads.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool parallel_pieces_allowed = false;
#else
inline constexpr bool parallel_pieces_allowed = true;
#endif

// Has the pool start its threads, which it otherwise does for the first loop that needs
// them, on that loop's time: one short task for each of them, left to run without waiting.
inline void start_pool_threads() {
  if (!parallel_pieces_allowed) return;
  for (int i = tbb::this_task_arena::max_concurrency(); i > 0; --i) {
    tbb::this_task_arena::enqueue([] { std::this_thread::sleep_for(std::chrono::microseconds(200)); });
  }
}

// Calls body(first, last) on pieces covering [0, count), each at least `grain` long, on
// any threads of the pool; a count not above `grain` runs on the calling thread alone.
template <class Body>
void parallel_pieces(std::size_t count, std::size_t grain, const Body& body) {
  if (count == 0) return;
  if (count <= grain || !parallel_pieces_allowed) {
    body(std::size_t{0}, count);
    return;
  }
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, grain),
                    [&body](const tbb::blocked_range<std::size_t>& r) { body(r.begin(), r.end()); });
}

// Rows of `width` samples split so that each piece holds about samples_per_piece samples.
template <class Body>
void parallel_rows(std::size_t rows, std::size_t width, const Body& body) {
  const std::size_t grain = width == 0 ? rows : (samples_per_piece + width - 1) / width;
  parallel_pieces(rows, grain == 0 ? 1 : grain, body);
}

// Calls body(channel, first, last) on pieces covering [0, count) of each of `channels`
// channels, on any threads of the pool: one loop for all of them.
template <class Body>
void parallel_channel_pieces(std::size_t channels, std::size_t count, const Body& body) {
  if (count == 0) return;
  constexpr std::size_t piece = samples_per_piece;
  const std::size_t per_channel = (count + piece - 1) / piece;
  const auto run = [&](std::size_t first, std::size_t last) {
    for (std::size_t t = first; t < last; ++t) {
      const std::size_t start = t % per_channel * piece;
      body(t / per_channel, start, std::min(count, start + piece));
    }
  };
  if (channels * count <= samples_per_piece) return run(0, channels * per_channel);
  parallel_pieces(channels * per_channel, 1, run);
}

// Every sample set to `value`, on any threads of the pool.
inline void parallel_fill(std::span<float> samples, float value) {
  float* data = samples.data();
  parallel_pieces(samples.size(), samples_per_piece,
                  [&](std::size_t first, std::size_t last) { std::fill(data + first, data + last, value); });
}

}  // namespace tavrel_core::shared
