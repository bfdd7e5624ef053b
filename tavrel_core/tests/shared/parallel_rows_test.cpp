/*
 * Checks that the parallel helpers cover their data completely: the channel walk by counting
 * visits to each sample, the fill by comparing the result. Lengths are set relative to
 * `samples_per_piece`, so that short last pieces occur whatever its value.
 */
#include "shared/parallel_rows.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace tavrel_core::shared {
namespace {

TEST(ParallelChannelPieces, VisitsEverySampleOfEveryChannelOnce) {
  const struct {
    const char* what;
    std::size_t channels;
    std::size_t count;
  } cases[] = {{"pieces with a short last one", 3, samples_per_piece * 5 / 2},
               {"less than a piece in all", 4, 7},
               {"whole pieces", 2, samples_per_piece * 2},
               {"nothing", 4, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Counters are atomic because the callback may run on several threads at once. They lie
    // channel after channel: with 7 samples each, sample 3 of channel 2 is counter 17.
    std::vector<std::atomic<int>> visits(c.channels * c.count);
    std::atomic<bool> outside{false};
    parallel_channel_pieces(c.channels, c.count, [&](std::size_t channel, std::size_t first, std::size_t last) {
      // A bad range stops the counting loop before it can index past `visits`. With a count of 0
      // no range passes this check, so any call at all fails the case.
      if (channel >= c.channels || first >= last || last > c.count) outside = true;
      for (std::size_t i = first; i < last && !outside; ++i) ++visits[channel * c.count + i];
    });
    EXPECT_FALSE(outside);
    std::size_t wrong = 0;
    for (const auto& v : visits) wrong += v.load() != 1;
    EXPECT_EQ(wrong, 0u);
  }
}

TEST(ParallelFill, SetsEverySample) {
  std::vector<float> samples(samples_per_piece * 3 + 1, 0.0f);
  parallel_fill(samples, 2.5f);
  EXPECT_EQ(samples, std::vector<float>(samples.size(), 2.5f));
}

}  // namespace
}  // namespace tavrel_core::shared
