#pragma once
// Splitting a loop over the shared oneTBB pool, so that one node alone uses every core and
// many nodes at once share the cores instead of each starting threads of its own.

#include <cstddef>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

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

}  // namespace tavrel_core::shared
