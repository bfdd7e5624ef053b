/*
 * Checks a pool that keeps used sample buffers for later. give() hands a buffer in, take() returns
 * one of the wanted length, kept or new, and byte_count() tells how much is held. What is kept is
 * bounded by count, by bytes and by a smallest length, and the oldest buffers go first.
 */
#include "sample_pool.hpp"

#include <gtest/gtest.h>

namespace tavrel_core::transient_buffer {
namespace {

constexpr std::size_t big = SamplePool::smallest_kept;

std::vector<float> samples(std::size_t count) { return std::vector<float>(count, 0.5f); }

TEST(SamplePool, TakeReusesAKeptBufferOfTheSameLengthOnly) {
  SamplePool pool;
  std::vector<float> given = samples(big);
  // Moving a vector keeps its storage, so finding this address again after take() proves the
  // reuse.
  const float* data = given.data();
  pool.give(std::move(given));
  EXPECT_EQ(pool.byte_count(), big * sizeof(float));

  // One sample longer than the kept buffer, which therefore stays in the pool.
  const std::vector<float> other = pool.take(big + 1);
  EXPECT_EQ(other.size(), big + 1);
  EXPECT_EQ(pool.byte_count(), big * sizeof(float));

  const std::vector<float> same = pool.take(big);
  EXPECT_EQ(same.data(), data);
  EXPECT_EQ(pool.byte_count(), 0u);
}

TEST(SamplePool, KeepsNeitherSmallBuffersNorMoreThanItsBounds) {
  // Each pool has room for two buffers of `big` samples, by count or by bytes.
  const struct {
    const char* bound;
    std::size_t most;
    std::uint64_t most_bytes;
    std::size_t too_large;  // samples of a buffer it never keeps
  } cases[] = {{"count", 2, UINT64_MAX, big - 1}, {"bytes", 64, 2 * big * sizeof(float), 2 * big + 1}};
  // In the count case bytes are unlimited, so too_large is just another buffer below the smallest
  // length. In the bytes case it is one sample over the whole limit of 2 * big.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bound);
    SamplePool pool(c.most, c.most_bytes);
    pool.give(samples(big - 1));
    pool.give(samples(c.too_large));
    pool.give({});
    EXPECT_EQ(pool.byte_count(), 0u);

    std::vector<float> oldest = samples(big);
    const float* oldest_data = oldest.data();
    pool.give(std::move(oldest));
    pool.give(samples(big));
    // This third buffer goes over the bound. It is allocated while the oldest still exists, so the
    // two cannot share an address.
    pool.give(samples(big));
    EXPECT_EQ(pool.byte_count(), 2 * big * sizeof(float));
    // The oldest was let go to make room.
    for (int i = 0; i < 2; ++i) EXPECT_NE(pool.take(big).data(), oldest_data);
  }
}

TEST(SamplePool, ShrinkLetsTheOldestGoFirst) {
  SamplePool pool;
  pool.give(samples(big));
  std::vector<float> newest = samples(2 * big);
  const float* newest_data = newest.data();
  pool.give(std::move(newest));

  // 3 * big samples are held; dropping the oldest leaves exactly the 2 * big allowed.
  pool.shrink_to(2 * big * sizeof(float));
  EXPECT_EQ(pool.byte_count(), 2 * big * sizeof(float));
  EXPECT_EQ(pool.take(2 * big).data(), newest_data);
  pool.give(samples(big));
  pool.shrink_to(0);
  EXPECT_EQ(pool.byte_count(), 0u);
}

}  // namespace
}  // namespace tavrel_core::transient_buffer
